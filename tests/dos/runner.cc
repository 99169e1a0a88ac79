// SPDX-License-Identifier: MIT
// The DOS side of the dosbox tests. dosbox's shell cannot send standard error
// to a file, so this program runs each case itself:
//
//   DOSRUN PLAN [/C]
//
// PLAN holds one case per line: "ID MODE PROGRAM TAIL", where TAIL is the
// rest of the line, passed to PROGRAM as its command tail. Standard error goes
// to ID.ERR; standard output to ID.OUT (MODE f), stays on the console (MODE
// c), goes to NUL (MODE n) or is closed (MODE x). "ID STATUS" is appended to RESULT.TXT, STATUS
// being the exit status, or "E" and DOS's error code when the program could
// not be started.
//
// With /C every case's standard output and error stay on the console, and
// "#=# ID STATUS" is written there after each case instead of RESULT.TXT: an
// emulator that traps when a program ending closes output files inherited
// from here (DOSBox-X) can still run the plan.
#include <stdint.h>
#include <string.h>

#include "platform/dos/dos.h"

extern "C" int dos_exec(const char* path, void* parameters);

namespace {

struct [[gnu::packed]] exec_parameters {
  uint16_t environment;  // 0: a copy of ours
  uint16_t tail_offset, tail_segment;
  uint16_t fcb1_offset, fcb1_segment;
  uint16_t fcb2_offset, fcb2_segment;
};

int create_file(const char* name) {
  dos_registers r{};
  r.ax = 0x3C00;
  r.dx = dos_offset(name);
  return dos_ok(&r) ? static_cast<int>(r.ax & 0xFFFF) : -1;
}

int open_write(const char* name) {
  dos_registers r{};
  r.ax = 0x3D01;
  r.dx = dos_offset(name);
  return dos_ok(&r) ? static_cast<int>(r.ax & 0xFFFF) : -1;
}

int duplicate(int handle) {
  dos_registers r{};
  r.ax = 0x4500;
  r.bx = static_cast<uint32_t>(handle);
  return dos_ok(&r) ? static_cast<int>(r.ax & 0xFFFF) : -1;
}

void redirect(int from, int to) {
  dos_registers r{};
  r.ax = 0x4600;
  r.bx = static_cast<uint32_t>(from);
  r.cx = static_cast<uint32_t>(to);
  dos_call(&r);
}

void write_text(int handle, const char* text) {
  dos_write(handle, text, static_cast<unsigned>(strlen(text)));
}

void write_number(int handle, unsigned value) {
  char digits[8];
  char* p = digits + sizeof digits;
  *--p = '\0';
  do {
    *--p = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  write_text(handle, p);
}

// The word at *text, cut off with a NUL; *text moves past one blank after it.
char* take_word(char** text) {
  char* word = *text;
  char* end = strchr(word, ' ');
  if (end == nullptr) {
    *text = word + strlen(word);
  } else {
    *end = '\0';
    *text = end + 1;
  }
  return word;
}

void run_case(char* line, int results, bool console, int printer) {
  char* id = take_word(&line);
  const char* mode = take_word(&line);
  const char* program = take_word(&line);
  if (id[0] == '\0' || program[0] == '\0') return;

  static char tail[128];
  size_t length = strlen(line);
  if (length > 126) length = 126;
  tail[0] = static_cast<char>(length);
  memcpy(tail + 1, line, length);
  tail[length + 1] = '\r';

  static char fcb[16] = {0, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  const unsigned segment = dos_segment();
  exec_parameters parameters = {0,
                                static_cast<uint16_t>(dos_offset(tail)),
                                static_cast<uint16_t>(segment),
                                static_cast<uint16_t>(dos_offset(fcb)),
                                static_cast<uint16_t>(segment),
                                static_cast<uint16_t>(dos_offset(fcb)),
                                static_cast<uint16_t>(segment)};

  char name[16];
  const size_t id_length = strlen(id) > 8 ? 8 : strlen(id);
  memcpy(name, id, id_length);
  memcpy(name + id_length, ".ERR", 5);
  const int err_file = console ? -1 : create_file(name);
  int out_file = -1;
  if (console) {
    if (mode[0] == 'n' || mode[0] == 'f') out_file = dos_open_read("NUL");
  } else if (mode[0] == 'f') {
    memcpy(name + id_length, ".OUT", 5);
    out_file = create_file(name);
  } else if (mode[0] == 'n') {
    out_file = dos_open_read("NUL");
  }

  const int saved_out = duplicate(1);
  const int saved_err = duplicate(2);
  if (out_file >= 0) redirect(out_file, 1);
  if (mode[0] == 'x') dos_close(1);
  if (err_file >= 0) redirect(err_file, 2);
  if (console) {
    write_text(printer, "#=# ");
    write_text(printer, id);
    write_text(printer, "\r\n");
    redirect(printer, 2);
  }
  const int error = dos_exec(program, &parameters);
  redirect(saved_out, 1);
  redirect(saved_err, 2);
  dos_close(saved_out);
  dos_close(saved_err);
  if (out_file >= 0) dos_close(out_file);
  if (err_file >= 0) dos_close(err_file);

  if (console) write_text(results, "#=# ");
  write_text(results, id);
  write_text(results, " ");
  if (error != 0) {
    write_text(results, "E");
    write_number(results, static_cast<unsigned>(error));
  } else {
    dos_registers r{};
    r.ax = 0x4D00;
    dos_call(&r);
    write_number(results, r.ax & 0xFF);
  }
  write_text(results, "\r\n");
}

}  // namespace

int main(int argc, char** argv) {
  const bool console = argc == 3 && strcmp(argv[2], "/C") == 0;
  if (argc != 2 && !console) {
    write_text(2, "usage: DOSRUN PLAN [/C]\r\n");
    return 2;
  }
  // Keep this one segment and give the rest back, for the programs run.
  dos_registers r{};
  r.ax = 0x4A00;
  r.bx = 0x1000;
  dos_call(&r);

  const int plan = dos_open_read(argv[1]);
  const int results = console ? 1 : create_file("RESULT.TXT");
  const int printer = console ? open_write("LPT1") : -1;
  if (plan < 0 || results < 0) {
    write_text(2, "DOSRUN: cannot open the plan or the results\r\n");
    return 2;
  }
  static char chunk[512];
  static char line[512];
  size_t used = 0;
  for (;;) {
    const unsigned got = dos_read(plan, chunk, sizeof chunk);
    for (unsigned i = 0; i < got; ++i) {
      const char c = chunk[i];
      if (c == '\n') {
        line[used] = '\0';
        run_case(line, results, console, printer);
        used = 0;
      } else if (c != '\r' && used + 1 < sizeof line) {
        line[used++] = c;
      }
    }
    if (got == 0) break;
  }
  if (!console) dos_close(results);
  dos_close(plan);
  return 0;
}
