// SPDX-License-Identifier: MIT
#include "fake_dos.h"

#include <cstring>

#include "platform/dos/dos.h"

fake_dos fake_dos_state;
dos_entry dos_found;

namespace {

constexpr int first_handle = 5;  // after the five DOS opens for every program

struct open_file {
  const fake_dos_file* file;
  size_t position;
  bool open;
};
std::vector<open_file> handles;
size_t next_entry;
std::string search_directory;
std::string search_name;

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_name(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

size_t directory_length(const std::string& name) {
  size_t length = 0;
  for (size_t i = 0; i < name.size(); ++i)
    if (name[i] == '\\' || name[i] == '/' || name[i] == ':') length = i + 1;
  return length;
}

// "*" any run of characters, "?" any one; enough for a stand-in. Greedy with
// one point to return to, so that no pattern takes exponential time.
bool matches(const char* pattern, const char* name) {
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name != '\0') {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern != '\0' && (*pattern == '?' || upper(*pattern) == upper(*name))) {
      ++pattern;
      ++name;
    } else if (star != nullptr) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

// The 8.3 search: the pattern's name part and extension each match the
// name's ("*" matches the rest of its part), so "*" finds no name with an
// extension and "*.*" finds every name.
bool matches_8_3(const std::string& pattern, const std::string& name) {
  auto parts = [](const std::string& text) {
    const size_t dot = text.find('.');
    return std::vector<std::string>{text.substr(0, dot),
                                    dot == std::string::npos ? "" : text.substr(dot + 1)};
  };
  const std::vector<std::string> pattern_part = parts(pattern), name_part = parts(name);
  for (size_t i = 0; i < 2; ++i) {
    const std::string& p = pattern_part[i];
    const size_t star = p.find('*');
    const std::string fixed = p.substr(0, star);
    const std::string& n = name_part[i];
    const bool fits = star == std::string::npos ? n.size() == fixed.size()
                                                : n.size() >= fixed.size();
    if (!fits) return false;
    for (size_t k = 0; k < fixed.size(); ++k)
      if (fixed[k] != '?' && upper(fixed[k]) != upper(n[k])) return false;
  }
  return true;
}

// The next entry the pattern matches, its name put into dos_found as DOS
// reports it (a long name where long names are in use).
bool find() {
  const auto& entries = fake_dos_state.entries;
  for (; next_entry < entries.size(); ++next_entry) {
    const std::string& entry = entries[next_entry];
    const size_t split = directory_length(entry);
    if (!same_name(entry.substr(0, split), search_directory)) continue;
    const std::string name = entry.substr(split);
    if (fake_dos_state.long_names ? !matches(search_name.c_str(), name.c_str())
                                  : !matches_8_3(search_name, name))
      continue;
    dos_found = dos_entry{};
    std::memcpy(dos_found.name, name.data(),
                name.size() < sizeof dos_found.name - 1 ? name.size() : sizeof dos_found.name - 1);
    ++next_entry;
    return true;
  }
  return false;
}

}  // namespace

std::string fake_dos_environment(const std::string& path) {
  std::string block("PATH=Z:\\");
  block += '\0';
  block += "COMSPEC=Z:\\COMMAND.COM";
  block += '\0';
  block += '\0';  // the end of the strings
  block += '\1';
  block += '\0';  // one more string: the program's path
  block += path;
  block += '\0';
  return block;
}

void fake_dos_reset() {
  fake_dos_state = fake_dos{};
  fake_dos_state.environment = fake_dos_environment("C:\\TEST.EXE");
  handles.clear();
  next_entry = 0;
}

int dos_open_read(const char* name) {
  for (const fake_dos_file& file : fake_dos_state.files) {
    if (!same_name(file.name, name)) continue;
    handles.push_back(open_file{&file, 0, true});
    ++fake_dos_state.open_handles;
    return first_handle + static_cast<int>(handles.size()) - 1;
  }
  return -1;
}

unsigned dos_read(int handle, void* buffer, unsigned count) {
  const size_t index = static_cast<size_t>(handle - first_handle);
  if (handle < first_handle || index >= handles.size() || !handles[index].open) return 0;
  open_file& file = handles[index];
  const std::string& bytes = file.file->bytes;
  size_t got = file.file->endless ? count : bytes.size() - file.position;
  if (got > count) got = count;
  if (got > fake_dos_state.read_limit) got = fake_dos_state.read_limit;
  // Only an endless file wraps; an empty one gives zero bytes, as dosbox's NUL.
  for (size_t i = 0; i < got; ++i, ++file.position)
    static_cast<char*>(buffer)[i] = bytes.empty() ? '\0' : bytes[file.position % bytes.size()];
  return static_cast<unsigned>(got);
}

void dos_close(int handle) {
  const size_t index = static_cast<size_t>(handle - first_handle);
  if (handle < first_handle || index >= handles.size() || !handles[index].open) return;
  handles[index].open = false;
  --fake_dos_state.open_handles;
}

bool dos_find_first(const char* pattern, unsigned) {
  const std::string whole(pattern);
  const size_t split = directory_length(whole);
  search_directory = whole.substr(0, split);
  search_name = whole.substr(split);
  next_entry = 0;
  return find();
}

bool dos_find_next() { return find(); }

bool dos_long_names(const char*) { return fake_dos_state.long_names; }

void dos_find_close() {}

void dos_write(int handle, const void* bytes, unsigned count) {
  if (handle == 2) fake_dos_state.standard_error.append(static_cast<const char*>(bytes), count);
}

void dos_exit(int status) { throw fake_dos_exit{status}; }

extern "C" unsigned char dos_far_byte(unsigned segment, unsigned offset) {
  const std::string& block = fake_dos_state.environment;
  if (segment == 0 || offset >= block.size()) return 0;
  return static_cast<unsigned char>(block[offset]);
}
