// SPDX-License-Identifier: MIT
// Start-up and the one way into DOS (dos_call) for a program laid out like a
// .COM file: code, data, heap and stack share one 64 KiB segment that begins
// with the PSP, and CS = DS = ES = SS on entry (the .EXE header asks the loader
// for exactly that).
// The compiler's code uses 32-bit registers and addresses inside the segment,
// so the upper halves of ESP and of every address must stay zero.
#include "dos.h"

        .code16

        .section .text.start, "ax"
        .globl  _start
_start:
        movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %es
        cli
        movw    %ax, %ss
        movl    $__stack_top, %esp
        sti
        cld
        // Zero .bss.
        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb
        // No static constructors to run: the linker script makes sure.
        calll   dos_start
        // dos_start ends the program through dos_exit and never comes back;
        // the one INT 21h instruction is dos_call's, below.
1:      hlt
        jmp     1b

// void dos_call(dos_registers* r): loads AX, BX, CX, DX, SI, DI from the block,
// calls INT 21h and stores them back with the flags. DS and ES are this
// segment throughout, and are restored in case DOS changed ES.
        .text
        .globl  dos_call
dos_call:
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        pushw   %ds
        pushw   %es
        movl    24(%esp), %ebp
        movl    %ebp, call_block
        movl    DOS_REGISTER_AX(%ebp), %eax
        movl    DOS_REGISTER_BX(%ebp), %ebx
        movl    DOS_REGISTER_CX(%ebp), %ecx
        movl    DOS_REGISTER_DX(%ebp), %edx
        movl    DOS_REGISTER_SI(%ebp), %esi
        movl    DOS_REGISTER_DI(%ebp), %edi
        int     $0x21
        // Back to this program's segment and stack, whatever DOS left.
        pushw   %cs
        popw    %ds
        movl    call_block, %ebp
        movl    %eax, DOS_REGISTER_AX(%ebp)
        movl    %ebx, DOS_REGISTER_BX(%ebp)
        movl    %ecx, DOS_REGISTER_CX(%ebp)
        movl    %edx, DOS_REGISTER_DX(%ebp)
        movl    %esi, DOS_REGISTER_SI(%ebp)
        movl    %edi, DOS_REGISTER_DI(%ebp)
        pushfl
        popl    %eax
        movl    %eax, DOS_REGISTER_FLAGS(%ebp)
        popw    %es
        popw    %ds
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        retl

// unsigned char dos_far_byte(unsigned segment, unsigned offset): one byte from
// outside this program's segment (the environment block).
        .globl  dos_far_byte
dos_far_byte:
        pushw   %fs
        movw    6(%esp), %ax
        movw    %ax, %fs
        movzwl  10(%esp), %eax
        movzbl  %fs:(%eax), %eax
        popw    %fs
        retl

        .bss
        .p2align 2
call_block:
        .long   0

// INT 24h while this program runs: a drive that is not ready (no floppy in
// it) makes the call fail instead of asking the user. DOS puts back the
// previous handler when the program ends.
        .text
        .globl  dos_critical_error
dos_critical_error:
        movb    $3, %al
        iret

        .section .note.GNU-stack, "", @progbits
