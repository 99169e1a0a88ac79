// SPDX-License-Identifier: MIT
// Starts a program with a UTF-16 command line of our choosing, as another
// Windows program would, so that words the narrow C library cannot carry
// (unpaired surrogates) reach it.
//
//   run_wide PROGRAM WORD...    runs PROGRAM with the words and ends with its
//                               exit status (standard handles passed on);
//   run_wide --line PROGRAM TEXT
//                               the same, with TEXT as the rest of the
//                               command line exactly as given;
//   run_wide --create WORD      creates an empty file named WORD.
//
// In a WORD or TEXT, "\uXXXX" stands for the UTF-16 unit XXXX (hexadecimal);
// every other byte is taken as a unit of its own. Words holding a blank are
// quoted.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::wstring widen(const char* word) {
  std::wstring units;
  for (const char* c = word; *c != '\0'; ++c) {
    if (c[0] == '\\' && c[1] == 'u') {
      int value = 0;
      bool valid = true;
      for (int i = 2; i < 6; ++i) {
        int digit = hex_digit(c[i]);
        if (digit < 0) valid = false;
        else value = value * 16 + digit;
        if (!valid) break;
      }
      if (valid) {
        units += static_cast<wchar_t>(value);
        c += 5;
        continue;
      }
    }
    units += static_cast<wchar_t>(static_cast<unsigned char>(*c));
  }
  return units;
}

std::wstring quoted(const std::wstring& word) {
  if (!word.empty() && word.find(L' ') == std::wstring::npos) return word;
  return L"\"" + word + L"\"";
}

HANDLE inheritable(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE)
    SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  return handle;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && strcmp(argv[1], "--create") == 0) {
    HANDLE file = CreateFileW(widen(argv[2]).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 2;
    CloseHandle(file);
    return 0;
  }
  const bool raw = argc == 4 && strcmp(argv[1], "--line") == 0;
  if (argc < 2 || (!raw && strcmp(argv[1], "--line") == 0)) {
    fputs("usage: run_wide PROGRAM WORD... | run_wide --line PROGRAM TEXT |"
          " run_wide --create WORD\n", stderr);
    return 2;
  }
  std::wstring line;
  if (raw) {
    line = quoted(widen(argv[2])) + L" " + widen(argv[3]);
  } else {
    line = quoted(widen(argv[1]));
    for (int i = 2; i < argc; ++i) line += L" " + quoted(widen(argv[i]));
  }
  STARTUPINFOW start;
  memset(&start, 0, sizeof start);
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = inheritable(STD_INPUT_HANDLE);
  start.hStdOutput = inheritable(STD_OUTPUT_HANDLE);
  start.hStdError = inheritable(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process;
  if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                      &process))
    return 2;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 2;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return static_cast<int>(status);
}
