// SPDX-License-Identifier: MIT
// The Windows host, through the wide-character Win32 API. Windows, like DOS,
// has one owner for every file as far as this program can tell, no sticky
// bit, and decides executability by the name's extension; file identity comes
// from the volume serial number and the file index of an open handle.
//
// Every query first resolves the name as Windows would open it, without
// opening anything: the argument (in the ANSI code page, which is UTF-8 where
// the manifest is honoured) becomes UTF-16, and GetFullPathNameW applies the
// DOS-family rules (drive letters, either slash, trailing dots and blanks,
// device names such as "C:\dir\nul.txt"). What comes out is one of:
//  - a path on a volume, asked with GetFileAttributesExW and then opened with
//    no access at all for its identity (that reads nothing and shares
//    nothing with other openers);
//  - a DOS device (NUL, CON, COM1 ...): a character device, which exists when
//    Windows defines it; it is never opened, as opening a serial port or a
//    printer is seen by whoever else uses it;
//  - a named pipe: asked with WaitNamedPipeW, which tells whether the pipe
//    exists without connecting to its server;
//  - any other name in the device namespace (\\.\COM10, \\.\C:): it exists
//    when Windows defines the device, and is of no type the operators test.
#include "platform.h"

#include <errno.h>
#include <io.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "dos_rules.h"

// The start-up code must hand over "*" and "?" as written: the words are
// strings of an expression, not file patterns.
extern "C" {
int _dowildcard = 0;
}

namespace {

// The longest name the wide API takes, in UTF-16 units with the terminator,
// and room in front of a resolved name for the "\\?\UNC\" that a long one
// needs on systems where the manifest's long-path setting is not enabled.
constexpr DWORD wide_limit = 32768;
constexpr DWORD prefix_room = 8;

// One name at a time is resolved (one thread; no query holds two names), so
// the buffers are static rather than 128 KiB of stack. Only the pages a name
// reaches are ever touched.
wchar_t given_text[wide_limit];
wchar_t full_text[prefix_room + wide_limit];

enum class name_kind : unsigned char {
  disk,          // a path on a volume (which may or may not exist)
  device,        // one of dos_device_names
  pipe,          // \\.\pipe\NAME or \\server\pipe\NAME
  device_other,  // another device in the device namespace, by its name
};

struct resolved_name {
  name_kind kind;
  wchar_t* path;  // disk: the path to ask; pipe: the pipe; device_other: the device
  int device;     // device: the position in dos_device_names
};

void set_errno_from(DWORD error) {
  switch (error) {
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

int fail_with(DWORD error) {
  set_errno_from(error);
  return -1;
}

wchar_t fold(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// Does text begin with prefix (lower-case ASCII), in any letter case?
bool starts_with_folded(const wchar_t* text, const wchar_t* prefix) {
  for (; *prefix != L'\0'; ++text, ++prefix)
    if (fold(*text) != *prefix) return false;
  return true;
}

bool is_drive(const wchar_t* text) {
  return ((text[0] >= L'a' && text[0] <= L'z') || (text[0] >= L'A' && text[0] <= L'Z')) &&
         text[1] == L':';
}

// text as plain ASCII in out (out_size bytes with the terminator); false when
// it is longer or holds anything else, as no DOS device name does.
bool narrow_ascii(const wchar_t* text, size_t length, char* out, size_t out_size) {
  if (length >= out_size) return false;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] == L'\0' || text[i] > 0x7f) return false;
    out[i] = static_cast<char>(text[i]);
  }
  out[length] = '\0';
  return true;
}

// Is share (the text after "\\" of a UNC name) "SERVER\pipe\..."? The pipes of
// that server.
bool is_pipe_share(const wchar_t* share) {
  const wchar_t* server_end = wcschr(share, L'\\');
  return server_end != nullptr && server_end != share &&
         starts_with_folded(server_end + 1, L"pipe\\");
}

// A name in the device namespace: text begins with "\\.\" or "\\?\". Drives,
// shares and volumes there are paths on a volume like any other; "pipe\" is
// the pipes' file system; the rest are devices, named by one component.
DWORD resolve_device_namespace(wchar_t* text, resolved_name* out) {
  wchar_t* rest = text + 4;
  if (starts_with_folded(rest, L"unc\\") && is_pipe_share(rest + 4)) {
    wchar_t* share = rest + 2;  // "\\?\UNC\SERVER\pipe\NAME" as "\\SERVER\pipe\NAME"
    share[0] = L'\\';
    share[1] = L'\\';
    *out = {name_kind::pipe, share, -1};
    return 0;
  }
  if ((is_drive(rest) && rest[2] == L'\\') || starts_with_folded(rest, L"unc\\") ||
      starts_with_folded(rest, L"volume{")) {
    text[2] = L'?';  // the same object, without another round of rewriting
    *out = {name_kind::disk, text, -1};
    return 0;
  }
  if (starts_with_folded(rest, L"pipe\\")) {
    text[2] = L'.';  // the spelling WaitNamedPipeW takes
    *out = {name_kind::pipe, text, -1};
    return 0;
  }
  size_t length = wcslen(rest);
  // Beneath a device (\\.\GLOBALROOT\...) only the device could tell what is
  // there, and it is not asked.
  if (length == 0 || wcschr(rest, L'\\') != nullptr) return ERROR_FILE_NOT_FOUND;
  char ascii[8];
  int device = narrow_ascii(rest, length, ascii, sizeof ascii) ? dos_device_index(ascii) : -1;
  *out = {device >= 0 ? name_kind::device : name_kind::device_other, rest, device};
  return 0;
}

// Where name leads, as Windows resolves it; 0, or the error that makes it no
// file. Nothing is opened.
DWORD resolve(const char* name, resolved_name* out) {
  if (name[0] == '\0') return ERROR_FILE_NOT_FOUND;
  if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name, -1, given_text,
                          static_cast<int>(wide_limit)) == 0)
    return GetLastError() == ERROR_INSUFFICIENT_BUFFER ? ERROR_FILENAME_EXCED_RANGE
                                                       : ERROR_INVALID_NAME;
  // "\\?\" asks for the name exactly as written: no slashes turned, no dots
  // or blanks dropped, no device names picked out of a path.
  if (wcsncmp(given_text, L"\\\\?\\", 4) == 0) {
    if (given_text[4] == L'\0') return ERROR_FILE_NOT_FOUND;
    return resolve_device_namespace(given_text, out);
  }

  wchar_t* full = full_text + prefix_room;
  DWORD length = GetFullPathNameW(given_text, wide_limit, full, nullptr);
  if (length == 0) return GetLastError();
  if (length >= wide_limit) return ERROR_FILENAME_EXCED_RANGE;
  if (full[0] == L'\\' && full[1] == L'\\' && (full[2] == L'.' || full[2] == L'?') &&
      full[3] == L'\\')
    return resolve_device_namespace(full, out);

  bool share = full[0] == L'\\' && full[1] == L'\\';
  if (share && is_pipe_share(full + 2)) {
    *out = {name_kind::pipe, full, -1};
    return 0;
  }
  // A long name is given the "\\?\" form itself: already resolved, it means
  // the same, and it works whether or not long paths are enabled.
  if (length >= MAX_PATH) {
    if (share) {
      full -= 6;
      memcpy(full, L"\\\\?\\UNC\\", 8 * sizeof(wchar_t));
    } else {
      full -= 4;
      memcpy(full, L"\\\\?\\", 4 * sizeof(wchar_t));
    }
  }
  *out = {name_kind::disk, full, -1};
  return 0;
}

// Seconds and nanoseconds since 1970 from 100-nanosecond ticks since 1601.
file_time time_of(FILETIME when) {
  constexpr int64_t ticks_per_second = 10000000;
  constexpr int64_t epoch_offset = 11644473600LL * ticks_per_second;
  uint64_t raw = (static_cast<uint64_t>(when.dwHighDateTime) << 32) | when.dwLowDateTime;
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
  memset(status, 0, sizeof *status);
  status->type = file_type::other;
}

// Which object a name is: the volume serial and the file index.
struct file_identity {
  uint64_t volume;
  uint64_t index;
};

// Identity that matches no other: used when Windows will not tell which
// object a name is, so that -ef answers "not the same" instead of guessing.
void give_unknown_identity(file_identity* identity) {
  static uint64_t next_unknown = 0;
  identity->volume = ~uint64_t{0};
  identity->index = next_unknown++;
}

// The DOS devices share one made-up volume (volume serials have 32 bits), with
// their place in the list as the file index.
constexpr uint64_t dos_device_volume = ~uint64_t{0} - 1;

file_type type_of_attributes(DWORD attributes) {
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? file_type::directory : file_type::regular;
}

// Does Windows define the device? Its target goes to target (empty when it
// does not fit: only a short one is ever looked at).
bool device_defined(const wchar_t* device, wchar_t* target, DWORD size) {
  target[0] = L'\0';
  if (QueryDosDeviceW(device, target, size) != 0) return true;
  target[0] = L'\0';
  return GetLastError() == ERROR_INSUFFICIENT_BUFFER;
}

bool console_attached() {
  DWORD process;
  return GetConsoleProcessList(&process, 1) != 0;
}

// Is the device defined here? The console's names exist while the process
// has a console, NUL always, the rest when Windows maps them to a device.
// Which listed device it is goes to *same_as: an alias (AUX for COM1, PRN for
// LPT1) is the device it names.
bool device_exists(int index, int* same_as) {
  *same_as = index;
  if (index == dos_device_index("nul")) return true;
  if (index == dos_device_index("con") || index == dos_device_index("conin$") ||
      index == dos_device_index("conout$"))
    return console_attached();
  wchar_t device[8];
  const char* ascii = dos_device_names[index];
  size_t i = 0;
  for (; ascii[i] != '\0'; ++i) device[i] = static_cast<wchar_t>(ascii[i]);
  device[i] = L'\0';
  wchar_t target[MAX_PATH];
  if (!device_defined(device, target, MAX_PATH)) return false;
  static const wchar_t* const links[] = {L"\\dosdevices\\", L"\\??\\"};
  for (const wchar_t* link : links) {
    if (!starts_with_folded(target, link)) continue;
    const wchar_t* aliased = target + wcslen(link);
    char text[8];
    if (narrow_ascii(aliased, wcslen(aliased), text, sizeof text)) {
      int other = dos_device_index(text);
      if (other >= 0) *same_as = other;
    }
  }
  return true;
}

// A path on a volume. The attributes tell whether it exists without opening
// it; the open for the identity asks for no access (so it reads nothing and
// stands in no one's way) and follows links to their target.
int disk_status(const wchar_t* path, file_status* status, DWORD* attributes,
                file_identity* identity) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return fail_with(GetLastError());
  HANDLE handle = CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    BY_HANDLE_FILE_INFORMATION info;
    bool known = GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info);
    CloseHandle(handle);
    if (known) {
      *attributes = info.dwFileAttributes;
      status->type = type_of_attributes(info.dwFileAttributes);
      status->size = size_of(info.nFileSizeHigh, info.nFileSizeLow);
      status->modified = time_of(info.ftLastWriteTime);
      identity->volume = info.dwVolumeSerialNumber;
      identity->index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
      return 0;
    }
  } else if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    return fail_with(GetLastError());  // a link whose target is not there
  }
  // A file that cannot be opened even so (a page file): what its directory
  // entry tells, without an identity.
  *attributes = data.dwFileAttributes;
  status->type = type_of_attributes(data.dwFileAttributes);
  status->size = size_of(data.nFileSizeHigh, data.nFileSizeLow);
  status->modified = time_of(data.ftLastWriteTime);
  give_unknown_identity(identity);
  return 0;
}

// The status behind every query: 0 with *status, *attributes, *where and
// *identity filled, or -1 with errno set.
int query(const char* name, file_status* status, DWORD* attributes, resolved_name* where,
          file_identity* identity) {
  clear(status);
  *attributes = 0;
  DWORD error = resolve(name, where);
  if (error != 0) return fail_with(error);
  switch (where->kind) {
    case name_kind::disk:
      return disk_status(where->path, status, attributes, identity);
    case name_kind::device: {
      int same_as;
      if (!device_exists(where->device, &same_as)) return fail_with(ERROR_FILE_NOT_FOUND);
      status->type = file_type::character_device;
      identity->volume = dos_device_volume;
      identity->index = static_cast<uint64_t>(same_as);
      return 0;
    }
    case name_kind::pipe:
      // True for a pipe with a free instance, a timeout for one whose
      // instances are all in use; the server sees neither.
      if (!WaitNamedPipeW(where->path, NMPWAIT_NOWAIT) && GetLastError() != ERROR_SEM_TIMEOUT)
        return fail_with(ERROR_FILE_NOT_FOUND);
      status->type = file_type::fifo;
      give_unknown_identity(identity);
      return 0;
    case name_kind::device_other: {
      wchar_t target[MAX_PATH];
      if (!device_defined(where->path, target, MAX_PATH))
        return fail_with(ERROR_FILE_NOT_FOUND);
      give_unknown_identity(identity);
      return 0;
    }
  }
  return fail_with(ERROR_FILE_NOT_FOUND);
}

// The executable rule on the name Windows resolved: its last component ends
// in an executable extension. Only the end is looked at, and the extensions
// are ASCII, so any other character stands in as a byte that matches none.
bool has_executable_ending(const wchar_t* path) {
  const wchar_t* last = path;
  for (const wchar_t* c = path; *c != L'\0'; ++c)
    if (*c == L'\\' || *c == L'/') last = c + 1;
  size_t length = wcslen(last);
  const wchar_t* tail = length > 8 ? last + (length - 8) : last;
  char ending[9];
  size_t i = 0;
  for (; tail[i] != L'\0'; ++i) ending[i] = tail[i] <= 0x7f ? static_cast<char>(tail[i]) : '\x7f';
  ending[i] = '\0';
  return dos_is_executable_name(ending);
}

// Only a regular file on a volume is a program the lookup may yield: never a
// directory, a device or a pipe.
bool is_disk_file(const char* candidate) {
  file_status status;
  DWORD attributes;
  resolved_name where;
  file_identity identity;
  return query(candidate, &status, &attributes, &where, &identity) == 0 &&
         where.kind == name_kind::disk && status.type == file_type::regular;
}

}  // namespace

int platform_stat(const char* name, file_status* status) {
  DWORD attributes;
  resolved_name where;
  file_identity identity;
  return query(name, status, &attributes, &where, &identity);
}

// Symbolic links are not reported on this host (-L and -h are false), so the
// link itself is never asked about.
int platform_lstat(const char* name, file_status* status) {
  return platform_stat(name, status);
}

int platform_same_file(const char* first, const char* second) {
  file_status status;
  DWORD attributes;
  resolved_name where;
  file_identity a, b;
  if (query(first, &status, &attributes, &where, &a) != 0 ||
      query(second, &status, &attributes, &where, &b) != 0)
    return -1;
  return a.volume == b.volume && a.index == b.index ? 1 : 0;
}

// Read: the file exists. Write: it exists and is no file marked read-only (the
// attribute does not keep anyone from writing into a directory). Execute: a
// directory on a volume, or a regular file whose resolved name has an
// executable extension; never a device or a pipe.
int platform_access(const char* name, access_mode mode) {
  file_status status;
  DWORD attributes;
  resolved_name where;
  file_identity identity;
  if (query(name, &status, &attributes, &where, &identity) != 0) return -1;
  bool allowed = true;
  if (mode == access_mode::write)
    allowed = status.type != file_type::regular || !(attributes & FILE_ATTRIBUTE_READONLY);
  else if (mode == access_mode::execute)
    allowed = where.kind == name_kind::disk &&
              (status.type == file_type::directory ||
               (status.type == file_type::regular && has_executable_ending(where.path)));
  if (allowed) return 0;
  errno = EACCES;
  return -1;
}

namespace {

// Bad descriptors must give "no terminal", not the C library's handler for
// invalid parameters, which ends the process.
void ignore_invalid_parameter(const wchar_t*, const wchar_t*, const wchar_t*, unsigned,
                              uintptr_t) {}

HANDLE handle_of(int descriptor) {
  _invalid_parameter_handler previous = _set_invalid_parameter_handler(ignore_invalid_parameter);
  intptr_t os_handle = _get_osfhandle(descriptor);
  _set_invalid_parameter_handler(previous);
  return reinterpret_cast<HANDLE>(os_handle);
}

}  // namespace

// A terminal is a console. The C library's _isatty also answers yes for NUL
// and every other character device, which are no terminals.
int platform_isatty(int descriptor) {
  if (descriptor < 0) return 0;
  HANDLE handle = handle_of(descriptor);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return 0;
  DWORD console_mode;
  return GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &console_mode) ? 1 : 0;
}

// Windows, like DOS, shows no owner that differs from the process: every
// existing file belongs to the process's own user and group.
uint64_t platform_effective_user() { return 0; }

uint64_t platform_effective_group() { return 0; }

// The name with the executable extensions, then as given, in the current
// directory or where the name points; the command search path is not used.
char* find_executable(const char* name, char* buffer) {
  return dos_find_executable(name, buffer, find_executable_buffer_size, is_disk_file);
}

bool platform_is_bracket_name(const char* name) { return dos_is_bracket_name(name); }

// Straight to the handle: the C library's text mode would turn every "\n"
// into "\r\n", and the output is meant byte for byte. Pieces go out at most
// 64 KiB at a time: older consoles refuse larger writes outright.
void platform_write(int descriptor, const output_piece* pieces, int count) {
  HANDLE handle = handle_of(descriptor);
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

// As on POSIX: nothing of ours waits in a buffer (output goes straight to the
// handle) and the program registers no exit handlers, so the C library's exit
// work is skipped.
void platform_exit(int status) { _exit(status); }
