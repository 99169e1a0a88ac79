// SPDX-License-Identifier: MIT
#include "long_names.h"

#include <iterator>

#include "file_text.h"

namespace fs = std::filesystem;

const long_name_row long_name_rows[] = {
    // A long name is found where DOS offers long names; without them DOS
    // ends the name at its first blank, or refuses a second dot.
    {"-f \"Quite Long Name.txt\"", 1, 0},
    {"-e \"quite long name.TXT\"", 1, 0},
    {"-s \"Quite Long Name.txt\"", 1, 0},
    {"-d \"Long Dir\"", 1, 0},
    {"-f \"Long Dir\\Inner File.txt\"", 1, 0},
    {"-x Run.Me.exe", 1, 0},
    {"-x Run.Me", 1, 0},
    {"-f Run.Me.exe", 1, 0},
    // The short alias names the same file.
    {"-f QUITEL~1.TXT", 0, 0},
    {"\"Quite Long Name.txt\" -ef QUITEL~1.TXT", 1, 0},
    {"\"Quite Long Name.txt\" -ef \"quite long name.txt\"", 1, 0},
    // A hit of find-first counts only for the name asked for.
    {"-f \"TOOL.EXE .EXE\"", 1, 1},
    {"-x NOTES.TXT", 1, 1},
    {"-x \"NOTES.TXT \"", 1, 1},
    // -ef ignores case, as DOS does.
    {"notes.txt -ef NOTES.TXT", 0, 0},
    {"\"Long Dir\" -ef \"LONG DIR\"", 1, 0},
    // Response files and wildcards by their long names.
    {"-l @LongWords.rsp -eq 3", 1, 0},
    {"Quite*.txt = \"Quite Long Name.txt\"", 1, 0},
    {"QUITE*.TXT = QUITEL~1.TXT", 0, 1},
};
const std::size_t long_name_row_count = std::size(long_name_rows);

namespace {

// The file whose full path is `length` characters: at the root, or in a
// directory of 100 characters.
constexpr std::size_t long_directory_length = 100;
const std::string long_directory = "P" + std::string(long_directory_length - 1, 'd');

std::string long_path_leaf(std::size_t length, bool in_directory) {
  const std::size_t leaf = length - 3 - (in_directory ? long_directory_length + 1 : 0);
  const std::string stem = "P" + std::to_string(length);
  return stem + std::string(leaf - stem.size() - 4, in_directory ? 'i' : 'r') + ".exe";
}

struct long_path {
  std::size_t length;
  bool in_directory;
};

std::vector<long_path> long_paths() {
  std::vector<long_path> paths;
  for (std::size_t length = 250; length <= 258; ++length) paths.push_back({length, false});
  for (std::size_t length = 250; length <= 259; ++length) paths.push_back({length, true});
  return paths;
}

}  // namespace

std::vector<long_path_row> long_path_rows() {
  std::vector<long_path_row> rows;
  for (const long_path& p : long_paths()) {
    const std::string leaf = long_path_leaf(p.length, p.in_directory);
    const std::string relative = p.in_directory ? long_directory + "\\" + leaf : leaf;
    const std::string full = "C:\\" + relative;
    const std::string where = "a full path of " + std::to_string(p.length) +
                              (p.in_directory ? " in a directory: " : " at the root: ");
    for (const char* test : {"-e", "-f", "-s", "-r", "-w", "-x", "-O", "-G"})
      rows.push_back({where + test, {test, full}, 1, 0, false});
    rows.push_back({where + "-d", {"-d", full}, 1, 1, false});
    rows.push_back({where + "-ef", {relative, "-ef", full}, 1, 0, false});
    rows.push_back({where + "the name of a wildcard",
                    {full.substr(0, full.size() - 8) + "*", "=", full}, 1, 0, true});
    // DOSBox-X refuses to open a file by a path this long (AX=716Ch), and
    // the start-up opens a response file by its name alone.
    if (p.in_directory && p.length == 259)
      rows.push_back({where + "a response file", {"-l", "@" + full, "-eq", "2"}, 1, 0, true});
  }
  return rows;
}

void make_long_name_fixture(const fs::path& drive_c) {
  write_file(drive_c / "Quite Long Name.txt", "long\r\n");
  write_file(drive_c / "Run.Me.exe", "MZ");
  write_file(drive_c / "LongWords.rsp", "abc\r\n");
  fs::create_directory(drive_c / "Long Dir");
  write_file(drive_c / "Long Dir" / "Inner File.txt", "inner\r\n");
  fs::create_directory(drive_c / long_directory);
  for (const long_path& p : long_paths())
    write_file((p.in_directory ? drive_c / long_directory : drive_c) /
                   long_path_leaf(p.length, p.in_directory),
               "MZ");
}
