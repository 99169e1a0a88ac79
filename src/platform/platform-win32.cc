// The Windows host, through the Win32 API. Windows, like DOS, has one owner for
// every file as far as this program can tell, no sticky bit, and decides
// executability by the name's extension; it has no inode numbers in the C
// library's status record, so file identity comes from the volume serial
// number and the file index of an open handle. Names are the argument words
// as the program received them, in the ANSI code page (UTF-8 where the
// program's manifest is honoured), and may use drive letters and either slash.
#include "platform.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <io.h>
#include <windows.h>

#include "dos_rules.h"

// The start-up code must hand over "*" and "?" as written: the words are
// strings of an expression, not file patterns.
extern "C" {
int _dowildcard = 0;
}

namespace {

constexpr DWORD no_attributes = INVALID_FILE_ATTRIBUTES;

void set_errno_from_last_error() {
  switch (GetLastError()) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      errno = EACCES;
      break;
    case ERROR_FILENAME_EXCED_RANGE:
      errno = ENAMETOOLONG;
      break;
    default:  // not found, bad name, bad drive, unreachable share, ...
      errno = ENOENT;
      break;
  }
}

// Seconds and nanoseconds since 1970 from 100-nanosecond ticks since 1601.
file_time time_of(FILETIME when) {
  constexpr int64_t ticks_per_second = 10000000;
  constexpr int64_t epoch_offset = 11644473600LL * ticks_per_second;
  uint64_t raw = (static_cast<uint64_t>(when.dwHighDateTime) << 32) |
                      when.dwLowDateTime;
  int64_t ticks = static_cast<int64_t>(raw) - epoch_offset;
  int64_t seconds = ticks / ticks_per_second;
  int64_t rest = ticks % ticks_per_second;
  if (rest < 0) {  // round towards the past, as a time_t would
    --seconds;
    rest += ticks_per_second;
  }
  return {seconds, static_cast<int32_t>(rest * 100)};
}

int64_t size_of(DWORD high, DWORD low) {
  return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
}

// Owner and group are the process's own for every file (see below); there are
// no set-id or sticky bits.
void clear(file_status* status) {
  std::memset(status, 0, sizeof *status);
  status->type = file_type::other;
}

// Identity that matches no other: used when the file system will not tell the
// volume and file index, so that -ef answers "not the same" instead of
// guessing.
void give_unknown_identity(file_status* status) {
  static uint64_t next_unknown = 0;
  status->device = ~uint64_t{0};
  status->inode = next_unknown++;
}

file_type type_of_attributes(DWORD attributes) {
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? file_type::directory
                                                 : file_type::regular;
}

// Status of a name that can be opened: a disk file or directory (with its
// identity), a character device such as NUL or CON, or a pipe. Returns false
// when the handle tells too little, so the caller falls back to the
// attributes alone.
bool status_from_handle(HANDLE handle, file_status* status) {
  switch (GetFileType(handle)) {
    case FILE_TYPE_DISK: {
      BY_HANDLE_FILE_INFORMATION info;
      if (!GetFileInformationByHandle(handle, &info)) return false;
      status->type = type_of_attributes(info.dwFileAttributes);
      status->size = size_of(info.nFileSizeHigh, info.nFileSizeLow);
      status->modified = time_of(info.ftLastWriteTime);
      status->device = info.dwVolumeSerialNumber;
      status->inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) |
                      info.nFileIndexLow;
      return true;
    }
    case FILE_TYPE_CHAR:
      status->type = file_type::character_device;
      give_unknown_identity(status);
      return true;
    case FILE_TYPE_PIPE:
      status->type = file_type::fifo;
      give_unknown_identity(status);
      return true;
    default:
      return false;
  }
}

bool is_missing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
         error == ERROR_INVALID_NAME || error == ERROR_INVALID_DRIVE ||
         error == ERROR_BAD_NETPATH || error == ERROR_BAD_PATHNAME;
}

// Is this an existing file that is not a directory? The lookup's question.
bool is_plain_file(const char* candidate) {
  DWORD attributes = GetFileAttributesA(candidate);
  return attributes != no_attributes && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

int platform_stat(const char* name, file_status* status) {
  clear(status);
  // No access asked for: only the metadata is read, which also works for
  // files that the process may not read. Directories need backup semantics
  // to be opened at all.
  HANDLE handle = CreateFileA(name, 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                              nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    bool known = status_from_handle(handle, status);
    CloseHandle(handle);
    if (known) return 0;
    clear(status);
  } else if (is_missing(GetLastError())) {
    set_errno_from_last_error();
    return -1;
  }

  // A file that exists but cannot be opened (a page file, one held
  // exclusively): what the directory entry tells, without an identity.
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(name, GetFileExInfoStandard, &data)) {
    set_errno_from_last_error();
    return -1;
  }
  status->type = type_of_attributes(data.dwFileAttributes);
  status->size = size_of(data.nFileSizeHigh, data.nFileSizeLow);
  status->modified = time_of(data.ftLastWriteTime);
  give_unknown_identity(status);
  return 0;
}

// Symbolic links are not reported on this host (-L and -h are false), so the
// link itself is never asked about.
int platform_lstat(const char* name, file_status* status) {
  return platform_stat(name, status);
}

// Read: the file exists. Write: it exists and is not marked read-only; the
// read-only attribute of a directory does not keep anyone from writing into
// it. Execute: a directory, or a file whose name has an executable extension.
int platform_access(const char* name, access_mode mode) {
  DWORD attributes = GetFileAttributesA(name);
  if (attributes == no_attributes) {
    set_errno_from_last_error();
    return -1;
  }
  bool directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  bool allowed = true;
  if (mode == access_mode::write)
    allowed = directory || !(attributes & FILE_ATTRIBUTE_READONLY);
  else if (mode == access_mode::execute)
    allowed = directory || dos_is_executable_name(name);
  if (allowed) return 0;
  errno = EACCES;
  return -1;
}

namespace {

// Bad descriptors must give "no terminal", not the C library's handler for
// invalid parameters, which ends the process.
void ignore_invalid_parameter(const wchar_t*, const wchar_t*, const wchar_t*,
                              unsigned, uintptr_t) {}

}  // namespace

// A terminal is a console. The C library's _isatty also answers yes for NUL
// and every other character device, which are no terminals.
int platform_isatty(int descriptor) {
  if (descriptor < 0) return 0;
  _invalid_parameter_handler previous =
      _set_invalid_parameter_handler(ignore_invalid_parameter);
  intptr_t os_handle = _get_osfhandle(descriptor);
  _set_invalid_parameter_handler(previous);
  HANDLE handle = reinterpret_cast<HANDLE>(os_handle);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return 0;
  DWORD console_mode;
  return GetFileType(handle) == FILE_TYPE_CHAR &&
                 GetConsoleMode(handle, &console_mode)
             ? 1
             : 0;
}

// Windows, like DOS, shows no owner that differs from the process: every
// existing file belongs to the process's own user and group.
uint64_t platform_effective_user() { return 0; }

uint64_t platform_effective_group() { return 0; }

// The name with the executable extensions, then as given, in the current
// directory or where the name points; the command search path is not used.
char* find_executable(const char* name, char* buffer) {
  return dos_find_executable(name, buffer, find_executable_buffer_size,
                             is_plain_file);
}

bool platform_is_bracket_name(const char* name) {
  return dos_is_bracket_name(name);
}

// Straight to the handle: the C library's text mode would turn every "\n"
// into "\r\n", and the output is meant byte for byte.
void platform_write(int descriptor, const output_piece* pieces, int count) {
  _invalid_parameter_handler previous =
      _set_invalid_parameter_handler(ignore_invalid_parameter);
  intptr_t os_handle = _get_osfhandle(descriptor);
  _set_invalid_parameter_handler(previous);
  HANDLE handle = reinterpret_cast<HANDLE>(os_handle);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return;
  for (int i = 0; i < count; ++i) {
    const char* next = pieces[i].text;
    size_t left = pieces[i].length;
    while (left > 0) {
      DWORD chunk = left > 0x10000 ? 0x10000 : static_cast<DWORD>(left);
      DWORD written = 0;
      if (!WriteFile(handle, next, chunk, &written, nullptr) || written == 0)
        return;  // a closed or full output: the exit status stands
      next += written;
      left -= written;
    }
  }
}

void platform_exit(int status) { std::exit(status); }
