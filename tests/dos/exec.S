// SPDX-License-Identifier: MIT
// int dos_exec(const char* path, void* parameters): INT 21h AX=4B00h. DOS may
// change every register but CS:IP while a child runs, so the stack is kept
// where the child cannot touch it. Returns 0, or DOS's error code.
        .code16
        .text
        .globl  dos_exec
dos_exec:
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        pushw   %ds
        pushw   %es
        movl    24(%esp), %edx
        movl    28(%esp), %ebx
        movw    %ss, %cs:saved_ss
        movw    %sp, %cs:saved_sp
        movw    $0x4b00, %ax
        int     $0x21
        cli
        movw    %cs:saved_ss, %ss
        movw    %cs:saved_sp, %sp
        sti
        movzwl  %sp, %esp
        jc      1f
        xorl    %eax, %eax
1:      movzwl  %ax, %eax
        popw    %es
        popw    %ds
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        retl

        .bss
saved_ss:
        .word   0
saved_sp:
        .word   0

        .section .note.GNU-stack, "", @progbits
