// SPDX-License-Identifier: MIT
// A file's bytes as a string, and back: the fixtures of the DOS tests.
#ifndef TEST_SUPPORT_FILE_TEXT_H
#define TEST_SUPPORT_FILE_TEXT_H

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Empty when the file cannot be read.
inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void write_file(const std::filesystem::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

#endif
