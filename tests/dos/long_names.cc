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

void make_long_name_fixture(const fs::path& drive_c) {
  write_file(drive_c / "Quite Long Name.txt", "long\r\n");
  write_file(drive_c / "Run.Me.exe", "MZ");
  write_file(drive_c / "LongWords.rsp", "abc\r\n");
  fs::create_directory(drive_c / "Long Dir");
  write_file(drive_c / "Long Dir" / "Inner File.txt", "inner\r\n");
}
