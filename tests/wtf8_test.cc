// SPDX-License-Identifier: MIT
// The Windows layer's carrier for command-line words and file names: UTF-16
// that may hold unpaired surrogates, as bytes and back.
#include "platform/dos_family/wtf8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (char byte : bytes) {
    unsigned value = static_cast<unsigned char>(byte);
    text += digits[value >> 4];
    text += digits[value & 15];
    text += ' ';
  }
  return text;
}

struct encoding {
  std::u16string units;
  std::string bytes;
};

// Valid UTF-16 gives its UTF-8; each unpaired surrogate its own three bytes.
const encoding encodings[] = {
    {u"", ""},
    {u"abc", "abc"},
    {u"\u00e9", "\xc3\xa9"},
    {u"\u07ff\u0800", "\xdf\xbf\xe0\xa0\x80"},
    {u"\u9577\uffff", "\xe9\x95\xb7\xef\xbf\xbf"},
    {u"\U00010000\U0010ffff", "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf"},
    {u"\xd800", "\xed\xa0\x80"},
    {u"\xdc00", "\xed\xb0\x80"},
    {u"\xdbff" u"x", "\xed\xaf\xbfx"},
    {u"\xdc00\xd800", "\xed\xb0\x80\xed\xa0\x80"},      // low then high: no pair
    {u"\xd800\xd800\xdc00", "\xed\xa0\x80\xf0\x90\x80\x80"},  // the second high pairs
    {u"\xd800\xfffd", "\xed\xa0\x80\xef\xbf\xbd"},
    {u"a\xdc00", "a\xed\xb0\x80"},                      // a low one alone pairs with nothing
    {u"\xdc00\xdc00", "\xed\xb0\x80\xed\xb0\x80"},
};

TEST(Wtf8, EncodesAndDecodesBackUnchanged) {
  for (const encoding& e : encodings) {
    SCOPED_TRACE(hex(e.bytes));
    EXPECT_EQ(wtf8_from_utf16(e.units.c_str(), nullptr), e.bytes.size());
    char bytes[32];
    std::memset(bytes, 'z', sizeof bytes);
    EXPECT_EQ(wtf8_from_utf16(e.units.c_str(), bytes), e.bytes.size());
    EXPECT_EQ(std::string(bytes), e.bytes);

    char16_t units[16];
    ASSERT_EQ(wtf8_to_utf16(e.bytes.c_str(), units, 16), wtf8_result::ok);
    EXPECT_EQ(std::u16string(units), e.units);
    EXPECT_EQ(wtf8_utf16_length(e.bytes.c_str(), 100), e.units.size());
  }
}

TEST(Wtf8, RefusesWhatIsNotWtf8) {
  const char* const invalid[] = {
      "\x80",                  // a continuation byte alone
      "a\xbf",                 //
      "\xc3",                  // cut short by the end
      "\xe9\x95",              //
      "\xe9x\xb7",             // cut short by another byte
      "\xc0\xaf",              // overlong
      "\xc1\xbf",              //
      "\xe0\x9f\xbf",          //
      "\xf0\x8f\xbf\xbf",      //
      "\xf4\x90\x80\x80",      // past U+10FFFF
      "\xf5\x80\x80\x80",      //
      "\xff",                  //
      "\xf8\x90\x80\x80",      // no lead byte: not a four-byte character either
      "\x80\x90\x80\x80",      //
      "\xc1\x90\x80\x80",      //
      "\xed\xa0\x80\xed\xb0\x80",  // a pair encoded apart
  };
  for (const char* bytes : invalid) {
    SCOPED_TRACE(hex(bytes));
    char16_t units[16];
    EXPECT_EQ(wtf8_to_utf16(bytes, units, 16), wtf8_result::invalid);
  }
}

TEST(Wtf8, DecodesOnlyWhatFitsWithItsTerminator) {
  struct fit_case {
    const char* bytes;
    size_t room;
    wtf8_result result;
  } cases[] = {
      {"abc", 4, wtf8_result::ok},
      {"abc", 3, wtf8_result::too_long},
      {"", 1, wtf8_result::ok},
      {"", 0, wtf8_result::too_long},
      {"\xf0\x90\x80\x80", 3, wtf8_result::ok},
      {"\xf0\x90\x80\x80", 2, wtf8_result::too_long},  // a pair is never split
  };
  for (const fit_case& c : cases) {
    SCOPED_TRACE(hex(c.bytes) + std::to_string(c.room));
    char16_t units[4] = {u'q', u'q', u'q', u'q'};
    EXPECT_EQ(wtf8_to_utf16(c.bytes, units, c.room), c.result);
    if (c.room < 4) {
      EXPECT_EQ(units[c.room], u'q');  // nothing written past the room
    }
  }
}

// The count stops at the limit, so a name may be measured before it is known
// to end within it: here four bytes and no terminator.
TEST(Wtf8, ReadsNothingPastTheLimit) {
  std::unique_ptr<char[]> bytes(new char[4]);
  std::memcpy(bytes.get(), "abcd", 4);
  EXPECT_EQ(wtf8_utf16_length(bytes.get(), 4), 4u);
}

TEST(Wtf8, CountsUnitsUpToTheLimit) {
  struct count_case {
    const char* bytes;
    size_t limit;
    size_t units;
  } cases[] = {
      {"\xe9\x95\xb7\xe9\x95\xb7x", 10, 3},
      {"\xf0\x90\x80\x80", 10, 2},
      {"\xed\xa0\x80", 10, 1},
      {"abcdef", 4, 4},
      {"\xf0\x90\x80\x80\xf0\x90\x80\x80", 3, 3},
      {"", 5, 0},
  };
  for (const count_case& c : cases) {
    SCOPED_TRACE(hex(c.bytes));
    EXPECT_EQ(wtf8_utf16_length(c.bytes, c.limit), c.units);
  }
}

}  // namespace
