// SPDX-License-Identifier: MIT
#include "link_target.h"

#include <stdint.h>

#include "dos_rules.h"

namespace {

// The reparse data: a tag, the length of what follows the 8-byte header, a
// reserved word; for a link or a junction, the byte offsets and lengths of
// the substitute name (the target) and of the print name (for display only),
// counted from where the names begin: after a flags word for a link, right
// after the lengths for a junction.
constexpr uint32_t tag_symlink = 0xA000000C;      // IO_REPARSE_TAG_SYMLINK
constexpr uint32_t tag_mount_point = 0xA0000003;  // IO_REPARSE_TAG_MOUNT_POINT
constexpr uint32_t tag_name_surrogate = 0x20000000;  // the tag stands for another name
constexpr uint32_t symlink_flag_relative = 1;
constexpr size_t header_size = 8;
constexpr size_t symlink_names_at = 20;
constexpr size_t mount_point_names_at = 16;

uint32_t read_le(const unsigned char* at, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | at[i];
  return value;
}

// A run of UTF-16 units: the link's name in memory, or a name in the reparse
// data, little-endian and perhaps at an odd address.
struct units {
  const wide_unit* text;
  const unsigned char* bytes;
  size_t length;

  unsigned at(size_t i) const {
    return text != nullptr ? static_cast<unsigned>(text[i])
                           : static_cast<unsigned>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  }
  units from(size_t i) const {
    return text != nullptr ? units{text + i, nullptr, length - i}
                           : units{nullptr, bytes + 2 * i, length - i};
  }
  units first(size_t n) const { return {text, bytes, n}; }
};

units of_text(const wide_unit* text) {
  size_t length = 0;
  while (text[length] != 0) ++length;
  return {text, nullptr, length};
}

// Does name begin with prefix (lower-case ASCII), in any letter case?
bool starts_with_folded(units name, const char* prefix) {
  size_t i = 0;
  for (; prefix[i] != '\0'; ++i)
    if (i == name.length || dos_fold(name.at(i)) != static_cast<unsigned char>(prefix[i]))
      return false;
  return true;
}

// The first backslash at or after from; name.length when there is none.
size_t next_separator(units name, size_t from) {
  while (from < name.length && name.at(from) != '\\') ++from;
  return from;
}

bool is_drive(units name) {
  return name.length >= 2 && dos_is_letter(name.at(0)) && name.at(1) == ':';
}

// The length of "server\share" at the start of name; 0 when either is
// missing.
size_t share_length(units name) {
  size_t server_end = next_separator(name, 0);
  if (server_end == 0 || server_end == name.length) return 0;
  size_t share_end = next_separator(name, server_end + 1);
  return share_end == server_end + 1 ? 0 : share_end;
}

// The length of the root of a name in the form that follows "\\?\": "C:"
// before a backslash, "UNC\server\share", "Volume{...}" before a backslash;
// 0 for anything else (a device, a pipe, the volume itself as "C:").
size_t root_length(units name) {
  if (is_drive(name)) return name.length > 2 && name.at(2) == '\\' ? 2 : 0;
  if (starts_with_folded(name, "unc\\")) {
    size_t share = share_length(name.from(4));
    return share == 0 ? 0 : 4 + share;
  }
  if (starts_with_folded(name, "volume{")) {
    size_t end = next_separator(name, 7);
    return end == name.length ? 0 : end;
  }
  return 0;
}

// The name being built in out, always one unit short of out_size for the
// terminator. A component that does not fit is only counted: a ".." after it
// may yet take it away again, and the name fit after all.
struct builder {
  wide_unit* out;
  size_t size;
  size_t used;
  size_t root;     // ".." never climbs below this
  size_t unwritten;  // components past the room, at the end of the name
  bool full;

  void put(unsigned unit) {
    if (used + 1 < size)
      out[used++] = static_cast<wide_unit>(unit);
    else
      full = true;
  }
  void put(units text) {
    for (size_t i = 0; i < text.length; ++i) put(text.at(i));
  }
  void put(const char* ascii) {
    for (; *ascii != '\0'; ++ascii) put(static_cast<unsigned char>(*ascii));
  }
  bool ends_with_separator() const { return used > 0 && out[used - 1] == '\\'; }

  // The components of path (backslashes between them, one in front or none),
  // each after a backslash of its own; "." is dropped and ".." drops the last
  // one written. Empty components are kept: the file system judges them.
  void put_components(units path) {
    size_t start = path.length > 0 && path.at(0) == '\\' ? 1 : 0;
    while (start < path.length) {
      size_t end = next_separator(path, start);
      units component = path.from(start).first(end - start);
      bool dot = component.length == 1 && component.at(0) == '.';
      bool dot_dot = component.length == 2 && component.at(0) == '.' && component.at(1) == '.';
      if (dot_dot) {
        if (unwritten > 0) {
          --unwritten;
        } else {
          while (used > root && out[used - 1] != '\\') --used;
          if (used > root) --used;
        }
      } else if (dot) {
        // stays in the same folder
      } else if (unwritten > 0 || used + 1 + component.length >= size) {
        ++unwritten;
      } else {
        put('\\');
        put(component);
      }
      start = end + 1;
    }
  }
};

// The names of the DOS devices' directory by which an absolute target can
// reach a drive, a share or a volume (the second is a link to the first, the
// third the global directory the first falls back to).
struct directory {
  const char* name;
  size_t length;
};
const directory dos_device_directories[] = {
    {"\\??\\", 4}, {"\\dosdevices\\", 12}, {"\\global??\\", 10}};

// Writes the root of link ("\\?\" and its drive, share or volume) to name and
// returns what follows the root; false when the link's name has no root.
bool put_link_root(units link, builder* name, units* rest) {
  name->put("\\\\?\\");
  size_t root = 0;
  units after_prefix = link;
  if (starts_with_folded(link, "\\\\?\\")) {
    after_prefix = link.from(4);
    root = root_length(after_prefix);
  } else if (is_drive(link)) {
    root = root_length(link);
  } else if (starts_with_folded(link, "\\\\")) {
    name->put("UNC\\");
    after_prefix = link.from(2);
    root = share_length(after_prefix);
  }
  if (root == 0) return false;
  name->put(after_prefix.first(root));
  *rest = after_prefix.from(root);
  return true;
}

}  // namespace

link_result link_target(const wide_unit* link, const unsigned char* data, size_t size,
                        wide_unit* out, size_t out_size) {
  if (size < header_size) return link_result::no_file;
  uint32_t tag = read_le(data, 4);
  if (tag != tag_symlink && tag != tag_mount_point) {
    // Some other kind of link, whose target only its file-system filter
    // knows; or no link at all (a file kept in the cloud, a deduplicated
    // file, a socket), whose attributes describe the file itself.
    return (tag & tag_name_surrogate) != 0 ? link_result::no_file : link_result::not_a_link;
  }
  // Only what the header says is data counts, and only what was read.
  size_t end = header_size + read_le(data + 4, 2);
  if (end > size) return link_result::no_file;
  size_t names_at = tag == tag_symlink ? symlink_names_at : mount_point_names_at;
  // Both names, each of 16-bit units, must lie inside the data; that also
  // covers the fields in front of them.
  for (size_t field = 8; field <= 12; field += 4) {
    if (field + 4 > end) return link_result::no_file;
    size_t offset = read_le(data + field, 2);
    size_t bytes = read_le(data + field + 2, 2);
    if (offset % 2 != 0 || bytes % 2 != 0 || names_at + offset + bytes > end)
      return link_result::no_file;
  }
  size_t bytes = read_le(data + 10, 2);
  if (bytes == 0) return link_result::no_file;
  units target = {nullptr, data + names_at + read_le(data + 8, 2), bytes / 2};
  // A name holding NUL is no file's name, and no wide call could carry it:
  // cut short there, it would name another file.
  for (size_t i = 0; i < target.length; ++i)
    if (target.at(i) == 0) return link_result::no_file;
  bool relative =
      tag == tag_symlink && (read_le(data + 16, 4) & symlink_flag_relative) != 0;

  units link_name = of_text(link);
  builder name = {out, out_size, 0, 0, 0, false};
  if (relative) {
    units rest;
    if (!put_link_root(link_name, &name, &rest)) return link_result::no_file;
    name.root = name.used;
    if (target.at(0) != '\\') {
      // The folder that holds the link: its name without what ends it
      // (separators, then the link's own component).
      size_t parent = rest.length;
      while (parent > 0 && rest.at(parent - 1) == '\\') --parent;
      while (parent > 0 && rest.at(parent - 1) != '\\') --parent;
      name.put_components(rest.first(parent));
    }
    name.put_components(target);
  } else {
    // An absolute target is a name of the object manager: only the DOS
    // devices' directory leads to a drive, a share or a volume without asking
    // the system.
    size_t prefix = 0;
    for (const directory& d : dos_device_directories)
      if (starts_with_folded(target, d.name)) prefix = d.length;
    if (prefix == 0) return link_result::no_file;
    units named = target.from(prefix);
    size_t root = root_length(named);
    if (root == 0) return link_result::no_file;
    name.put("\\\\?\\");
    name.put(named.first(root));
    name.root = name.used;
    name.put_components(named.from(root));
  }
  // The root alone is its folder ("\\?\C:\"), never the volume itself.
  if (name.used == name.root) name.put('\\');
  // What followed the link's name follows its target, as when Windows opens
  // "link\": one separator, not two after a target that ends in one.
  if (link_name.length > 0 && link_name.at(link_name.length - 1) == '\\' &&
      !name.ends_with_separator())
    name.put('\\');
  if (name.full || name.unwritten > 0) return link_result::too_long;
  out[name.used] = 0;
  return link_result::target;
}
