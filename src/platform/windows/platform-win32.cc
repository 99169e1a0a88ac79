// SPDX-License-Identifier: MIT
// The Windows host, through the wide-character Win32 API. Windows, like DOS,
// has one owner for every file as far as this program can tell, no sticky
// bit, and decides executability by the name's extension.
//
// Every query first resolves the name as Windows would open it, without
// opening anything: the argument (WTF-8, as the entry made it of the wide
// command line) becomes UTF-16, and GetFullPathNameW applies the DOS-family
// rules (drive letters, either slash, trailing dots and blanks, device names
// such as "C:\dir\nul.txt"). What comes out is one of:
//  - a path on a volume, asked with GetFileAttributesExW. Where that shows a
//    symbolic link or junction, the link's own data names the target, which
//    is asked in turn; a link into a pipe or a device is not followed;
//  - a DOS device (NUL, CON, COM1 ...): a character device, which exists when
//    Windows defines it; it is never opened, as opening a serial port or a
//    printer is seen by whoever else uses it;
//  - a named pipe: asked with WaitNamedPipeW, which tells whether the pipe
//    exists without connecting to its server;
//  - any other name in the device namespace (\\.\COM10, \\.\C:): it exists
//    when Windows defines the device, and is of no type the operators test.
// Opening a file wakes virus scanners and file-system filters and can recall
// a file kept offline, so only -ef opens one: the volume serial number and the
// file index that tell which file it is come from an open handle alone.
#include "../platform.h"

#include <errno.h>
#include <io.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "../dos_family/dos_access.h"
#include "../dos_family/dos_rules.h"
#include "../dos_family/link_target.h"
#include "../dos_family/wtf8.h"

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
  wchar_t* path;   // disk: the path to ask; pipe: the pipe; device_other: the device
  int device;      // device: the position in dos_device_names
  wchar_t* final;  // disk: where its links lead (set by query)
  bool program;    // disk: the name has an executable extension (set by query)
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

// Does text begin with prefix (lower-case ASCII), in any letter case?
bool starts_with_folded(const wchar_t* text, const wchar_t* prefix) {
  for (; *prefix != L'\0'; ++text, ++prefix)
    if (dos_fold(*text) != *prefix) return false;
  return true;
}

bool is_drive(const wchar_t* text) {
  return dos_is_letter(text[0]) && text[1] == L':';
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
    *out = {name_kind::pipe, share, -1, nullptr, false};
    return 0;
  }
  if ((is_drive(rest) && rest[2] == L'\\') || starts_with_folded(rest, L"unc\\") ||
      starts_with_folded(rest, L"volume{")) {
    text[2] = L'?';  // the same object, without another round of rewriting
    *out = {name_kind::disk, text, -1, nullptr, false};
    return 0;
  }
  if (starts_with_folded(rest, L"pipe\\")) {
    text[2] = L'.';  // the spelling WaitNamedPipeW takes
    *out = {name_kind::pipe, text, -1, nullptr, false};
    return 0;
  }
  size_t length = wcslen(rest);
  // Beneath a device (\\.\GLOBALROOT\...) only the device could tell what is
  // there, and it is not asked.
  if (length == 0 || wcschr(rest, L'\\') != nullptr) return ERROR_FILE_NOT_FOUND;
  char ascii[8];
  int device = narrow_ascii(rest, length, ascii, sizeof ascii) ? dos_device_index(ascii) : -1;
  *out = {device >= 0 ? name_kind::device : name_kind::device_other, rest, device, nullptr, false};
  return 0;
}

// Where the UTF-16 name in given_text leads, as Windows resolves it; 0, or
// the error that makes it no file. Nothing is opened.
DWORD resolve_text(resolved_name* out) {
  // "\\?\" asks for the name exactly as written: no slashes turned, no dots
  // or blanks dropped, no device names picked out of a path.
  if (wcsncmp(given_text, L"\\\\?\\", 4) == 0) {
    if (given_text[4] == L'\0') return ERROR_FILE_NOT_FOUND;
    return resolve_device_namespace(given_text, out);
  }

  wchar_t* full = full_text + prefix_room;
  DWORD length = GetFullPathNameW(given_text, wide_limit, full, nullptr);
  // It may fail without saying why (wine does so for an all-blank name), and
  // the buffer then holds whatever an earlier name left there.
  if (length == 0 || full[0] == L'\0') return ERROR_INVALID_NAME;
  if (length >= wide_limit) return ERROR_FILENAME_EXCED_RANGE;
  if (full[0] == L'\\' && full[1] == L'\\' && (full[2] == L'.' || full[2] == L'?') &&
      full[3] == L'\\')
    return resolve_device_namespace(full, out);

  bool share = full[0] == L'\\' && full[1] == L'\\';
  if (share && is_pipe_share(full + 2)) {
    *out = {name_kind::pipe, full, -1, nullptr, false};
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
  *out = {name_kind::disk, full, -1, nullptr, false};
  return 0;
}

// Where name leads; see resolve_text.
DWORD resolve(const char* name, resolved_name* out) {
  if (name[0] == '\0') return ERROR_FILE_NOT_FOUND;
  switch (wtf8_to_utf16(name, given_text, wide_limit)) {
    case wtf8_result::ok:
      return resolve_text(out);
    case wtf8_result::invalid:
      return ERROR_INVALID_NAME;
    case wtf8_result::too_long:
      break;
  }
  return ERROR_FILENAME_EXCED_RANGE;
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

// The executable rule on the name Windows resolved: its last component ends
// in an executable extension. Only the end is looked at, and the extensions
// are ASCII, so any other character stands in as a byte that matches none.
bool has_executable_ending(const wchar_t* path) {
  const wchar_t* last = dos_last_component(path);
  size_t length = wcslen(last);
  const wchar_t* tail = length > 8 ? last + (length - 8) : last;
  char ending[9];
  size_t i = 0;
  for (; tail[i] != L'\0'; ++i) ending[i] = tail[i] <= 0x7f ? static_cast<char>(tail[i]) : '\x7f';
  ending[i] = '\0';
  return dos_is_executable_name(ending);
}

// Windows follows at most this many links in one name.
constexpr int link_limit = 63;

// What FSCTL_GET_REPARSE_POINT answers for the link being followed, and the
// name its target gives, before it goes to given_text (which the link's own
// name may share).
alignas(8) unsigned char reparse_data[MAXIMUM_REPARSE_DATA_BUFFER_SIZE];
wchar_t link_text[wide_limit];

// The target of the link at path, resolved like a name into *next, which
// must be a path on a volume: a link into a pipe or a device is not
// followed. *is_link is false, with 0, for a reparse point that is no link
// to another name (a file kept in the cloud, a deduplicated file): its
// attributes describe the file itself. The link itself is opened, never what
// it leads to.
DWORD follow_link(const wchar_t* path, resolved_name* next, bool* is_link) {
  *is_link = false;
  HANDLE link = CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                            nullptr);
  if (link == INVALID_HANDLE_VALUE) return ERROR_FILE_NOT_FOUND;
  DWORD got = 0;
  bool on_disk = GetFileType(link) == FILE_TYPE_DISK;
  BOOL read = on_disk && DeviceIoControl(link, FSCTL_GET_REPARSE_POINT, nullptr, 0, reparse_data,
                                         sizeof reparse_data, &got, nullptr);
  DWORD error = read ? 0 : GetLastError();
  CloseHandle(link);
  if (!read) {
    // A file system that shows the attribute but keeps no link data (wine's
    // drive roots): the attributes are the file's own.
    if (on_disk && (error == ERROR_NOT_A_REPARSE_POINT || error == ERROR_INVALID_FUNCTION ||
                    error == ERROR_NOT_SUPPORTED))
      return 0;
    return ERROR_FILE_NOT_FOUND;
  }
  switch (link_target(path, reparse_data, got, link_text, wide_limit)) {
    case link_result::not_a_link:
      return 0;
    case link_result::no_file:
      return ERROR_FILE_NOT_FOUND;
    case link_result::too_long:
      return ERROR_FILENAME_EXCED_RANGE;
    case link_result::target:
      break;
  }
  *is_link = true;
  // A "\\?\" name: asked as written, past the DOS name rules.
  memcpy(given_text, link_text, (wcslen(link_text) + 1) * sizeof(wchar_t));
  error = resolve_text(next);
  if (error != 0) return error;
  return next->kind == name_kind::disk ? 0 : ERROR_FILE_NOT_FOUND;
}

// The attributes of the file a path on a volume leads to, links followed as
// Windows follows them when the file is opened; *final is where they led.
DWORD disk_attributes(wchar_t* path, WIN32_FILE_ATTRIBUTE_DATA* data, wchar_t** final) {
  for (int links = 0;; ++links) {
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, data)) {
      DWORD error = GetLastError();
      return error != 0 ? error : ERROR_FILE_NOT_FOUND;
    }
    if (!(data->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) break;
    if (links == link_limit) return ERROR_CANT_RESOLVE_FILENAME;
    resolved_name next;
    bool is_link;
    DWORD error = follow_link(path, &next, &is_link);
    if (error != 0) return error;  // a link whose target is not there, or not a file
    if (!is_link) break;
    path = next.path;
  }
  *final = path;
  return 0;
}

// The status behind every query: 0 with *status, *attributes and *where
// filled (for a path on a volume, where->final is the file it leads to, and
// where->path holds that too once a link was followed; for a device,
// where->device is the one it stands for), or -1 with errno set. Nothing is
// opened but links on the way.
int query(const char* name, file_status* status, DWORD* attributes, resolved_name* where) {
  clear(status);
  *attributes = 0;
  DWORD error = resolve(name, where);
  if (error != 0) return fail_with(error);
  where->final = where->path;
  switch (where->kind) {
    case name_kind::disk: {
      // Judged on the name before its links overwrite the text.
      where->program = has_executable_ending(where->path);
      WIN32_FILE_ATTRIBUTE_DATA data;
      error = disk_attributes(where->path, &data, &where->final);
      if (error != 0) return fail_with(error);
      *attributes = data.dwFileAttributes;
      status->type = type_of_attributes(data.dwFileAttributes);
      status->size = size_of(data.nFileSizeHigh, data.nFileSizeLow);
      status->modified = time_of(data.ftLastWriteTime);
      return 0;
    }
    case name_kind::device: {
      int same_as;
      if (!device_exists(where->device, &same_as)) return fail_with(ERROR_FILE_NOT_FOUND);
      status->type = file_type::character_device;
      status->time_unknown = true;
      where->device = same_as;
      return 0;
    }
    case name_kind::pipe:
      // True for a pipe with a free instance, a timeout for one whose
      // instances are all in use; the server sees neither.
      if (!WaitNamedPipeW(where->path, NMPWAIT_NOWAIT) && GetLastError() != ERROR_SEM_TIMEOUT)
        return fail_with(ERROR_FILE_NOT_FOUND);
      status->type = file_type::fifo;
      status->time_unknown = true;
      return 0;
    case name_kind::device_other: {
      wchar_t target[MAX_PATH];
      if (!device_defined(where->path, target, MAX_PATH))
        return fail_with(ERROR_FILE_NOT_FOUND);
      status->time_unknown = true;
      return 0;
    }
  }
  return fail_with(ERROR_FILE_NOT_FOUND);
}

// Which object a name is: the volume serial and the file index. Unknown when
// Windows will not tell (a pipe, an unnamed device, a file that cannot be
// opened even for no access, such as a page file): such a file is the same
// as no other, so -ef answers "not the same" instead of guessing.
struct file_identity {
  bool known;
  uint64_t volume;
  uint64_t index;
};

int identify(const char* name, file_identity* identity) {
  file_status status;
  DWORD attributes;
  resolved_name where;
  *identity = {false, 0, 0};
  if (query(name, &status, &attributes, &where) != 0) return -1;
  if (where.kind == name_kind::device) {
    *identity = {true, dos_device_volume, static_cast<uint64_t>(where.device)};
  } else if (where.kind == name_kind::disk) {
    // No access asked (it reads nothing and stands in no one's way), and no
    // link followed: where.final is past every link already.
    HANDLE handle = CreateFileW(where.final, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      BY_HANDLE_FILE_INFORMATION info;
      if (GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info))
        *identity = {true, info.dwVolumeSerialNumber,
                     (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
      CloseHandle(handle);
    }
  }
  return 0;
}

// Only a regular file on a volume is a program the lookup may yield: never a
// directory, a device or a pipe.
bool is_disk_file(const char* candidate) {
  file_status status;
  DWORD attributes;
  resolved_name where;
  return query(candidate, &status, &attributes, &where) == 0 && where.kind == name_kind::disk &&
         status.type == file_type::regular;
}

}  // namespace

int platform_stat(const char* name, file_status* status) {
  DWORD attributes;
  resolved_name where;
  return query(name, status, &attributes, &where);
}

// Symbolic links are not reported on this host (-L and -h are false), so the
// link itself is never asked about.
int platform_lstat(const char* name, file_status* status) {
  return platform_stat(name, status);
}

// The only query that opens a file.
int platform_same_file(const char* first, const char* second) {
  file_identity a, b;
  if (identify(first, &a) != 0 || identify(second, &b) != 0) return -1;
  return a.known && b.known && a.volume == b.volume && a.index == b.index ? 1 : 0;
}

// The family's rule, with the extension judged on the name Windows resolved,
// before any link on the way.
int platform_access(const char* name, access_mode mode) {
  file_status status;
  DWORD attributes;
  resolved_name where;
  if (query(name, &status, &attributes, &where) != 0) return -1;
  // Only a name on a volume is a directory or a regular file: a device, a pipe
  // or another object of the device namespace is never executed.
  return dos_access(mode, status.type, (attributes & FILE_ATTRIBUTE_READONLY) != 0,
                    where.program);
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
// The limit counts UTF-16 units, as Windows does. Windows drops the trailing
// dots and blanks of the last component when it opens a name, so they go
// before an extension is appended ("tool ." looks for "tool.exe", as "tool"
// does); a last component of nothing else ("..", " ") names a directory or
// nothing, never a program. "\\?\" names are taken as written.
char* find_executable(const char* name, char* buffer) {
  size_t units = wtf8_utf16_length(name, dos_name_limit);
  if (units == 0 || units >= dos_name_limit) return nullptr;
  size_t length = strlen(name);
  if (strncmp(name, "\\\\?\\", 4) != 0) {
    const size_t component = static_cast<size_t>(dos_last_component(name) - name);
    const size_t end = dos_without_trailing_dots_and_blanks(name, component, length);
    if (end == component && end < length) return nullptr;
    length = end;
  }
  return dos_try_extensions(name, length, buffer, find_executable_buffer_size, is_disk_file);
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
