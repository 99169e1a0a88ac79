// SPDX-License-Identifier: MIT
// Where a Windows symbolic link or junction leads, from reparse data built
// here byte by byte in the documented layout: wine makes no reparse points,
// so this is the only place the rules run.
#include "platform/dos_family/link_target.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;

constexpr uint32_t symlink_tag = 0xA000000C;
constexpr uint32_t junction_tag = 0xA0000003;
constexpr uint32_t relative_flag = 1;

void put16(bytes& data, size_t at, unsigned value) {
  data[at] = static_cast<unsigned char>(value & 0xff);
  data[at + 1] = static_cast<unsigned char>(value >> 8);
}

void put32(bytes& data, size_t at, uint32_t value) {
  put16(data, at, value & 0xffff);
  put16(data, at + 2, value >> 16);
}

// The header (tag, length of the rest, reserved), then for a link or a
// junction the substitute and print names' offsets and lengths, a link's
// flags, and the names themselves, little-endian.
bytes link_data(uint32_t tag, const std::u16string& target, uint32_t flags,
                bool print_first = false, const std::u16string& print = u"C:\\shown") {
  size_t names_at = tag == symlink_tag ? 20 : 16;
  size_t target_bytes = 2 * target.size(), print_bytes = 2 * print.size();
  bytes data(names_at + target_bytes + print_bytes);
  put32(data, 0, tag);
  put16(data, 4, static_cast<unsigned>(data.size() - 8));
  size_t target_at = print_first ? print_bytes : 0;
  size_t print_at = print_first ? 0 : target_bytes;
  put16(data, 8, static_cast<unsigned>(target_at));
  put16(data, 10, static_cast<unsigned>(target_bytes));
  put16(data, 12, static_cast<unsigned>(print_at));
  put16(data, 14, static_cast<unsigned>(print_bytes));
  if (tag == symlink_tag) put32(data, 16, flags);
  for (size_t i = 0; i < target.size(); ++i) put16(data, names_at + target_at + 2 * i, target[i]);
  for (size_t i = 0; i < print.size(); ++i) put16(data, names_at + print_at + 2 * i, print[i]);
  return data;
}

bytes relative(const std::u16string& target) { return link_data(symlink_tag, target, relative_flag); }
bytes absolute(const std::u16string& target) { return link_data(symlink_tag, target, 0); }
bytes junction(const std::u16string& target) { return link_data(junction_tag, target, 0); }

// A reparse point of another kind, with data_bytes of data after the header.
bytes other(uint32_t tag, size_t data_bytes) {
  bytes data(8 + data_bytes);
  put32(data, 0, tag);
  put16(data, 4, static_cast<unsigned>(data_bytes));
  return data;
}

bytes with16(bytes data, size_t at, unsigned value) {
  put16(data, at, value);
  return data;
}

bytes cut(bytes data, size_t size) {
  data.resize(size);
  return data;
}

std::string shown(const std::u16string& text) {
  std::string out;
  for (char16_t unit : text) {
    if (unit >= 0x20 && unit < 0x7f) {
      out += static_cast<char>(unit);
    } else {
      out += "\\u{" + std::to_string(static_cast<unsigned>(unit)) + "}";
    }
  }
  return out;
}

struct row {
  const char* what;
  std::u16string link;
  bytes data;
  link_result expected;
  std::u16string next;  // with link_result::target
};

// Runs the row on a copy of its data in a block of exactly its size, so that
// a read past it is caught under the address sanitizer.
link_result run(const row& r, size_t out_size, std::u16string* next) {
  std::unique_ptr<unsigned char[]> data(new unsigned char[r.data.size() + (r.data.empty() ? 1 : 0)]);
  std::copy(r.data.begin(), r.data.end(), data.get());
  std::vector<char16_t> out(out_size + 1, u'#');
  link_result result = link_target(r.link.c_str(), data.get(), r.data.size(), out.data(), out_size);
  if (result == link_result::target) *next = std::u16string(out.data());
  return result;
}

void check(const std::vector<row>& rows) {
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.what) + ": link " + shown(r.link));
    std::u16string next;
    link_result result = run(r, 600, &next);
    EXPECT_EQ(result, r.expected);
    if (r.expected != link_result::target) continue;
    EXPECT_EQ(shown(next), shown(r.next));
    // Exactly the room it needs, and one unit less.
    next.clear();
    EXPECT_EQ(run(r, r.next.size() + 1, &next), link_result::target);
    EXPECT_EQ(shown(next), shown(r.next));
    EXPECT_EQ(run(r, r.next.size(), &next), link_result::too_long);
  }
}

constexpr link_result target = link_result::target;
constexpr link_result no_file = link_result::no_file;
constexpr link_result own = link_result::not_a_link;

// A relative target continues from the folder that holds the link, however
// the link's name ends.
TEST(LinkTarget, RelativeTargetJoinsTheLinksFolder) {
  check({
      {"sibling", u"C:\\fx\\s_rel_dir", relative(u"realdir"), target, u"\\\\?\\C:\\fx\\realdir"},
      {"name ending in a separator", u"C:\\fx\\s_rel_dir\\", relative(u"realdir"), target,
       u"\\\\?\\C:\\fx\\realdir\\"},
      {"long form ending in a separator", u"\\\\?\\C:\\fx\\s_rel_dir\\", relative(u"realdir"),
       target, u"\\\\?\\C:\\fx\\realdir\\"},
      {"two separators", u"\\\\?\\C:\\fx\\s_rel_dir\\\\", relative(u"realdir"), target,
       u"\\\\?\\C:\\fx\\realdir\\"},
      {"target ending in a separator", u"C:\\fx\\l\\", relative(u"realdir\\"), target,
       u"\\\\?\\C:\\fx\\realdir\\"},
      {"deeper target", u"C:\\fx\\l", relative(u"sub\\inner.txt"), target,
       u"\\\\?\\C:\\fx\\sub\\inner.txt"},
      {"link at the root", u"C:\\l", relative(u"d"), target, u"\\\\?\\C:\\d"},
      {"lower-case drive", u"c:\\fx\\l", relative(u"d"), target, u"\\\\?\\c:\\fx\\d"},
      {"share", u"\\\\srv\\sh\\d\\l", relative(u"x"), target, u"\\\\?\\UNC\\srv\\sh\\d\\x"},
      {"share root", u"\\\\srv\\sh\\l", relative(u"x"), target, u"\\\\?\\UNC\\srv\\sh\\x"},
      {"long share", u"\\\\?\\UNC\\srv\\sh\\d\\l", relative(u"x"), target,
       u"\\\\?\\UNC\\srv\\sh\\d\\x"},
      {"long share, lower case", u"\\\\?\\unc\\srv\\sh\\l", relative(u"x"), target,
       u"\\\\?\\unc\\srv\\sh\\x"},
      {"volume", u"\\\\?\\Volume{1-2}\\d\\l", relative(u"x"), target,
       u"\\\\?\\Volume{1-2}\\d\\x"},
      {"link to itself", u"C:\\fx\\self", relative(u"self"), target, u"\\\\?\\C:\\fx\\self"},
      {"no root: relative name", u"fx\\l", relative(u"x"), no_file, u""},
      {"no root: server alone", u"\\\\srv", relative(u"x"), no_file, u""},
      {"no root: server and separator", u"\\\\srv\\", relative(u"x"), no_file, u""},
      {"no root: empty share", u"\\\\?\\UNC\\srv\\\\l", relative(u"x"), no_file, u""},
      {"no root: a device", u"\\\\?\\GLOBALROOT\\Device\\l", relative(u"x"), no_file, u""},
      {"no root: drive alone", u"\\\\?\\C:", relative(u"x"), no_file, u""},
  });
}

// "." and ".." are taken out of the name, and never climb above the drive,
// the share or the volume; a target that begins with a separator starts
// there.
TEST(LinkTarget, DotsAndRootRelativeTargets) {
  check({
      {"..", u"C:\\a\\b\\l", relative(u"..\\c"), target, u"\\\\?\\C:\\a\\c"},
      {".", u"C:\\a\\b\\l", relative(u".\\c"), target, u"\\\\?\\C:\\a\\b\\c"},
      {"down and up", u"C:\\a\\b\\l", relative(u"c\\..\\d"), target, u"\\\\?\\C:\\a\\b\\d"},
      {".. last", u"C:\\a\\b\\l", relative(u".."), target, u"\\\\?\\C:\\a"},
      {"up to the root", u"C:\\a\\b\\l", relative(u"..\\.."), target, u"\\\\?\\C:\\"},
      {"past the root", u"C:\\a\\b\\l", relative(u"..\\..\\..\\..\\c"), target,
       u"\\\\?\\C:\\c"},
      {"long form", u"\\\\?\\C:\\a\\b\\l", relative(u"..\\c"), target, u"\\\\?\\C:\\a\\c"},
      {"other dotted names", u"C:\\a\\b\\l", relative(u"...\\.x\\..x"), target,
       u"\\\\?\\C:\\a\\b\\...\\.x\\..x"},
      {"past the share", u"\\\\?\\UNC\\srv\\sh\\d\\l", relative(u"..\\..\\..\\x"), target,
       u"\\\\?\\UNC\\srv\\sh\\x"},
      {"up to the share", u"\\\\srv\\sh\\l", relative(u"..\\.."), target,
       u"\\\\?\\UNC\\srv\\sh\\"},
      {"past the volume", u"\\\\?\\Volume{1-2}\\d\\l", relative(u"..\\..\\x"), target,
       u"\\\\?\\Volume{1-2}\\x"},
      {"root of the drive", u"C:\\a\\b\\l", relative(u"\\x\\y"), target, u"\\\\?\\C:\\x\\y"},
      {"root alone", u"C:\\a\\b\\l", relative(u"\\"), target, u"\\\\?\\C:\\"},
      {"root and ..", u"C:\\a\\l", relative(u"\\..\\x"), target, u"\\\\?\\C:\\x"},
      {"root of the share", u"\\\\?\\UNC\\srv\\sh\\d\\l", relative(u"\\x"), target,
       u"\\\\?\\UNC\\srv\\sh\\x"},
      {"root of a short share", u"\\\\srv\\sh\\d\\l", relative(u"\\x"), target,
       u"\\\\?\\UNC\\srv\\sh\\x"},
      {"root of the volume", u"\\\\?\\Volume{1-2}\\d\\l", relative(u"\\x"), target,
       u"\\\\?\\Volume{1-2}\\x"},
      {"absolute target's ..", u"C:\\l", absolute(u"\\??\\C:\\a\\..\\..\\b"), target,
       u"\\\\?\\C:\\b"},
  });
}

// A target is a name as the file system sees it, not one a user typed: no
// trailing dots or blanks go, a device name is a file like any other, and
// "/" is part of a name.
TEST(LinkTarget, NoDosNameRulesOnTheTarget) {
  check({
      {"trailing dot", u"C:\\fx\\l", relative(u"file.txt."), target,
       u"\\\\?\\C:\\fx\\file.txt."},
      {"trailing dots and blanks", u"C:\\fx\\l", relative(u"file.txt. . "), target,
       u"\\\\?\\C:\\fx\\file.txt. . "},
      {"device name", u"C:\\fx\\nuldir\\l", relative(u"nul"), target,
       u"\\\\?\\C:\\fx\\nuldir\\nul"},
      {"device name with an extension", u"C:\\fx\\l", relative(u"con.txt"), target,
       u"\\\\?\\C:\\fx\\con.txt"},
      {"slash", u"C:\\fx\\l", relative(u"realdir/inner.txt"), target,
       u"\\\\?\\C:\\fx\\realdir/inner.txt"},
      {"slash after ..", u"C:\\fx\\l", relative(u"../x"), target, u"\\\\?\\C:\\fx\\../x"},
      {"absolute, trailing dot", u"C:\\l", absolute(u"\\??\\C:\\fx\\file.txt."), target,
       u"\\\\?\\C:\\fx\\file.txt."},
  });
}

// Absolute targets name the DOS devices' directory by any of its names; only
// drives, shares and volumes there are files.
TEST(LinkTarget, AbsoluteTargets) {
  check({
      {"\\??\\", u"C:\\fx\\l", absolute(u"\\??\\C:\\t\\x"), target, u"\\\\?\\C:\\t\\x"},
      {"\\GLOBAL??\\", u"C:\\fx\\l", absolute(u"\\GLOBAL??\\C:\\t"), target, u"\\\\?\\C:\\t"},
      {"\\Global??\\", u"C:\\fx\\l", absolute(u"\\Global??\\C:\\t"), target, u"\\\\?\\C:\\t"},
      {"\\DosDevices\\", u"C:\\fx\\l", absolute(u"\\DosDevices\\C:\\t"), target,
       u"\\\\?\\C:\\t"},
      {"\\DOSDEVICES\\", u"C:\\fx\\l", absolute(u"\\DOSDEVICES\\c:\\t"), target,
       u"\\\\?\\c:\\t"},
      {"flags without the relative one", u"C:\\fx\\l",
       link_data(symlink_tag, u"\\??\\C:\\t", 2), target, u"\\\\?\\C:\\t"},
      {"share", u"C:\\fx\\l", absolute(u"\\??\\UNC\\srv\\sh\\x"), target,
       u"\\\\?\\UNC\\srv\\sh\\x"},
      {"share root", u"C:\\fx\\l", absolute(u"\\??\\UNC\\srv\\sh"), target,
       u"\\\\?\\UNC\\srv\\sh\\"},
      {"from a share", u"\\\\srv\\sh\\l", absolute(u"\\??\\D:\\x"), target, u"\\\\?\\D:\\x"},
      {"separator after the link", u"C:\\fx\\l\\", absolute(u"\\??\\C:\\t"), target,
       u"\\\\?\\C:\\t\\"},
      {"junction", u"C:\\fx\\j", junction(u"\\??\\C:\\t"), target, u"\\\\?\\C:\\t"},
      {"junction, \\DosDevices\\", u"C:\\fx\\j", junction(u"\\DosDevices\\D:\\t"), target,
       u"\\\\?\\D:\\t"},
      {"junction, print name first", u"C:\\fx\\j",
       link_data(junction_tag, u"\\??\\C:\\t", 0, true), target, u"\\\\?\\C:\\t"},
      {"volume mount point", u"C:\\mnt", junction(u"\\??\\Volume{1-2}\\"), target,
       u"\\\\?\\Volume{1-2}\\"},
      {"volume mount point and separator", u"C:\\mnt\\", junction(u"\\??\\Volume{1-2}\\"),
       target, u"\\\\?\\Volume{1-2}\\"},
      {"the volume itself", u"C:\\fx\\l", absolute(u"\\??\\C:"), no_file, u""},
      {"drive without separator", u"C:\\fx\\l", absolute(u"\\??\\C:x"), no_file, u""},
      {"no drive letter", u"C:\\fx\\l", absolute(u"\\??\\1:\\x"), no_file, u""},
      {"volume without separator", u"C:\\fx\\l", absolute(u"\\??\\Volume{1-2}"), no_file, u""},
      {"device", u"C:\\fx\\l", absolute(u"\\??\\nul"), no_file, u""},
      {"pipe", u"C:\\fx\\l", absolute(u"\\??\\pipe\\x"), no_file, u""},
      {"beneath a device", u"C:\\fx\\l", absolute(u"\\??\\GLOBALROOT\\Device\\X\\y"), no_file,
       u""},
      {"device path", u"C:\\fx\\l", absolute(u"\\Device\\HarddiskVolume1\\x"), no_file, u""},
      {"server without share", u"C:\\fx\\l", absolute(u"\\??\\UNC\\srv\\"), no_file, u""},
      {"share without server", u"C:\\fx\\l", absolute(u"\\??\\UNC\\\\sh\\x"), no_file, u""},
      {"prefix without separator", u"C:\\fx\\l", absolute(u"\\??C:\\x"), no_file, u""},
      {"prefix without backslash", u"C:\\fx\\l", absolute(u"??\\C:\\x"), no_file, u""},
      {"DOS name", u"C:\\fx\\l", absolute(u"C:\\x"), no_file, u""},
      {"relative name", u"C:\\fx\\l", absolute(u"realdir"), no_file, u""},
      {"junction without \\??\\", u"C:\\fx\\j", junction(u"C:\\t"), no_file, u""},
      {"junction to a relative name", u"C:\\fx\\j", junction(u"realdir"), no_file, u""},
  });
}

// A NUL is part of the name, which names no file then; cut there, it would
// name another.
TEST(LinkTarget, EmbeddedNulNamesNoFile) {
  check({
      {"relative", u"C:\\fx\\l", relative(std::u16string(u"a\0b", 3)), no_file, u""},
      {"at the end", u"C:\\fx\\l", relative(std::u16string(u"realdir\0", 8)), no_file, u""},
      {"absolute", u"C:\\fx\\l", absolute(std::u16string(u"\\??\\C:\\t\0x", 10)), no_file,
       u""},
      {"junction", u"C:\\fx\\j", junction(std::u16string(u"\\??\\C:\\t\0", 9)), no_file, u""},
  });
}

// A reparse point of another kind keeps its own attributes, however much
// data it holds; one that stands for another name, which only its filter
// knows, is no file.
TEST(LinkTarget, OtherReparsePoints) {
  bytes socket_claiming_more = other(0x80000023, 0);
  put16(socket_claiming_more, 4, 1000);
  check({
      {"socket, no data", u"C:\\fx\\s", other(0x80000023, 0), own, u""},
      {"no data", u"C:\\fx\\s", other(0x80000024, 0), own, u""},
      {"four bytes", u"C:\\fx\\s", other(0x80000025, 4), own, u""},
      {"more data", u"C:\\fx\\s", other(0x8000001B, 100), own, u""},
      {"length past the buffer", u"C:\\fx\\s", socket_claiming_more, own, u""},
      {"other name surrogate", u"C:\\fx\\s", other(0xA000001D, 0), no_file, u""},
      {"header cut short", u"C:\\fx\\s", cut(other(0x80000023, 0), 4), no_file, u""},
  });
}

// Data that does not hold what it claims is no file, and nothing past it is
// read.
TEST(LinkTarget, BrokenDataIsNoFile) {
  bytes link = relative(u"realdir");  // names at 20: "realdir", then the print name
  bytes jun = junction(u"\\??\\C:\\t");
  unsigned link_data_length = static_cast<unsigned>(link.size() - 8);
  check({
      {"the layout as built", u"C:\\fx\\l", link, target, u"\\\\?\\C:\\fx\\realdir"},
      {"no data", u"C:\\fx\\l", bytes(), no_file, u""},
      {"header cut", u"C:\\fx\\l", cut(link, 7), no_file, u""},
      {"lengths cut", u"C:\\fx\\l", cut(link, 12), no_file, u""},
      {"header alone", u"C:\\fx\\l", with16(cut(link, 8), 4, 0), no_file, u""},
      {"target's place alone", u"C:\\fx\\l", with16(cut(link, 12), 4, 4), no_file, u""},
      {"flags cut", u"C:\\fx\\l", cut(link, 18), no_file, u""},
      {"names cut", u"C:\\fx\\l", cut(link, link.size() - 2), no_file, u""},
      {"junction names cut", u"C:\\fx\\j", cut(jun, 20), no_file, u""},
      {"data length past the buffer", u"C:\\fx\\l", with16(link, 4, link_data_length + 2),
       no_file, u""},
      {"names past the data length", u"C:\\fx\\l", with16(link, 4, link_data_length - 2),
       no_file, u""},
      {"data length shorter than the fields", u"C:\\fx\\l", with16(link, 4, 2), no_file, u""},
      {"odd target offset", u"C:\\fx\\l", with16(link, 8, 1), no_file, u""},
      {"odd target length", u"C:\\fx\\l", with16(link, 10, 13), no_file, u""},
      {"empty target", u"C:\\fx\\l", with16(link, 10, 0), no_file, u""},
      {"target past the data", u"C:\\fx\\l", with16(link, 8, link_data_length - 12), no_file,
       u""},
      {"target offset far past", u"C:\\fx\\l", with16(link, 8, 0xfffe), no_file, u""},
      {"target length far past", u"C:\\fx\\l", with16(link, 10, 0xfffe), no_file, u""},
      {"odd print name offset", u"C:\\fx\\l", with16(link, 12, 15), no_file, u""},
      {"odd print name length", u"C:\\fx\\l", with16(link, 14, 3), no_file, u""},
      {"print name past the data", u"C:\\fx\\l", with16(link, 12, 0xfffe), no_file, u""},
      {"junction target past the data", u"C:\\fx\\j", with16(jun, 10, 0x100), no_file, u""},
  });
}

// A component that does not fit is not passed over: the name is too long
// unless a ".." takes that very component away again.
TEST(LinkTarget, ComponentsPastTheRoom) {
  const char16_t* link = u"C:\\fx\\l";
  struct room_case {
    const char16_t* target;
    link_result expected;
    const char16_t* next;
  } cases[] = {
      {u"longname\\x\\..", link_result::too_long, u""},
      {u"longname\\x\\..\\..\\y", target, u"\\\\?\\C:\\fx\\y"},
  };
  for (const room_case& c : cases) {
    SCOPED_TRACE(shown(c.target));
    row r = {"", link, relative(c.target), c.expected, c.next};
    std::u16string next;
    // Room for "\\?\C:\fx\x" but not for "\\?\C:\fx\longname".
    EXPECT_EQ(run(r, 13, &next), c.expected);
    EXPECT_EQ(shown(next), shown(c.next));
  }
}

}  // namespace
