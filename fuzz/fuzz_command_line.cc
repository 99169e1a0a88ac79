// SPDX-License-Identifier: MIT
// libFuzzer target: the DOS command-line builder, run on the host behind the
// fake of the DOS calls. Whatever the tail, the response files and the names
// wildcards find, it must build a sound vector or end with "argument list
// too long", and never touch memory outside what it was given (the memory is
// an allocation of its exact size, so AddressSanitizer sees any stray byte).
//
// Input: one byte choosing the memory (24 bytes a step, 0 to 6120), one the
// most a read hands back (1 to 128; with the high bit set, B is a device
// that never ends), then parts separated by FF FF: the command tail (the
// PSP's length byte, then up to 127 bytes), the response file A, the
// response file B, and extra directory entries, one a line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fake_dos.h"
#include "platform/dos/command_line.h"

namespace {

std::vector<std::string> parts_of(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (i + 1 < size && data[i] == 0xFF && data[i + 1] == 0xFF) {
      parts.emplace_back();
      ++i;
    } else {
      parts.back().push_back(static_cast<char>(data[i]));
    }
  }
  parts.resize(parts.size() < 4 ? 4 : parts.size());
  return parts;
}

void check(bool sound) {
  if (!sound) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t memory = std::size_t{data[0]} * 24;
  fake_dos_reset();
  fake_dos_state.read_limit = 1u + (data[1] & 0x7Fu);
  const std::vector<std::string> parts = parts_of(data + 2, size - 2);
  fake_dos_state.files = {{"A", parts[1]}, {"B", parts[2], (data[1] & 0x80) != 0}};
  fake_dos_state.entries = {".", "..", "A", "B", "LONGNAME.TXT", "SUB", "SUB\\X.Y"};
  std::size_t start = 0;
  for (std::size_t end; (end = parts[3].find('\n', start)) != std::string::npos; start = end + 1)
    fake_dos_state.entries.push_back(parts[3].substr(start, end - start));
  fake_dos_state.entries.push_back(parts[3].substr(start));

  auto* tail = static_cast<unsigned char*>(std::calloc(128, 1));
  std::memcpy(tail, parts[0].data(), parts[0].size() < 128 ? parts[0].size() : 128);
  char* low = static_cast<char*>(std::malloc(memory));
  char* high = low + memory;
  try {
    const command_line line = command_line_build(low, high, 0x1234, tail);
    check(line.count >= 1 && line.words_end >= low &&
          line.words_end <= reinterpret_cast<char*>(line.vector) &&
          reinterpret_cast<char*>(line.vector + line.count + 1) <= high &&
          line.vector[line.count] == nullptr && fake_dos_state.open_handles == 0);
    for (int i = 0; i < line.count; ++i) {
      const char* word = line.vector[i];
      if (i == 0 && std::strcmp(word, "test") == 0) continue;
      check(word >= low && word < line.words_end);
      check(std::memchr(word, '\0', static_cast<std::size_t>(line.words_end - word)) != nullptr);
    }
  } catch (const fake_dos_exit& end) {
    const std::string& error = fake_dos_state.standard_error;
    check(end.status == 1 && (error == "C:\\TEST.EXE: argument list too long\r\n" ||
                              error == "test: argument list too long\r\n"));
  }
  std::free(low);
  std::free(tail);
  return 0;
}
