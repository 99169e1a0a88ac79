// SPDX-License-Identifier: MIT
#include "wtf8.h"

#include <stdint.h>

namespace {

bool is_high_surrogate(uint32_t unit) { return unit >= 0xd800 && unit <= 0xdbff; }
bool is_low_surrogate(uint32_t unit) { return unit >= 0xdc00 && unit <= 0xdfff; }

size_t encode(uint32_t code, char* out) {
  // The byte count follows from the value alone: below 0x80 one, below 0x800 two, below 0x10000
  // three, else four.
  size_t count = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
  if (out != nullptr) {
    static const unsigned char lead[] = {0, 0, 0xc0, 0xe0, 0xf0};
    // Continuation bytes are filled from the last backward, six bits each: U+20AC gives AC, then
    // 82, and the lead E0|2 is E2.
    for (size_t i = count - 1; i > 0; --i) {
      out[i] = static_cast<char>(0x80 | (code & 0x3f));
      code >>= 6;
    }
    out[0] = static_cast<char>(lead[count] | code);
  }
  return count;
}

}  // namespace

size_t wtf8_from_utf16(const wide_unit* text, char* out) {
  size_t written = 0;
  for (const wide_unit* unit = text; *unit != 0; ++unit) {
    uint32_t code = static_cast<uint16_t>(*unit);
    // unit[1] is read only after a high surrogate; a terminator there is no low surrogate, so the
    // loop still stops on it.
    if (is_high_surrogate(code) && is_low_surrogate(static_cast<uint16_t>(unit[1]))) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
      code = 0x10000 + ((code - 0xd800) << 10) + (static_cast<uint16_t>(unit[1]) - 0xdc00);
      ++unit;
    }
    written += encode(code, out != nullptr ? out + written : nullptr);
  }
  if (out != nullptr) out[written] = '\0';
  return written;
}

wtf8_result wtf8_to_utf16(const char* text, wide_unit* out, size_t out_size) {
  const unsigned char* byte = reinterpret_cast<const unsigned char*>(text);
  size_t used = 0;
  bool after_high = false;  // the last unit written was an unpaired high surrogate
  while (*byte != 0) {
    uint32_t lead = *byte++;
    size_t more = lead < 0x80 ? 0 : lead >= 0xc2 && lead <= 0xdf ? 1
                : lead >= 0xe0 && lead <= 0xef ? 2 : lead >= 0xf0 && lead <= 0xf4 ? 3 : 4;
    if (more == 4) return wtf8_result::invalid;
    uint32_t code = more == 0 ? lead : lead & (0x3f >> more);
    for (size_t i = 0; i < more; ++i, ++byte) {
      // A terminator fails this test, so a cut-off sequence never reads past the end.
      if ((*byte & 0xc0) != 0x80) return wtf8_result::invalid;  // the terminator too
      code = (code << 6) | (*byte & 0x3f);
    }
    static const uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    // E0 80 80 decodes to 0, below 0x800, and is rejected as overlong.
    if (code < smallest[more] || code > 0x10ffff) return wtf8_result::invalid;
    // A high and a low surrogate encoded apart would decode to the same units as the four-byte
    // form, so two byte strings would give one name.
    if (after_high && is_low_surrogate(code)) return wtf8_result::invalid;
    size_t units = code >= 0x10000 ? 2 : 1;
    // >= keeps a unit for the terminator; with out_size 0 any character fails here.
    if (used + units >= out_size) return wtf8_result::too_long;
    if (units == 2) {
      out[used++] = static_cast<wide_unit>(0xd800 + ((code - 0x10000) >> 10));
      out[used++] = static_cast<wide_unit>(0xdc00 + ((code - 0x10000) & 0x3ff));
    } else {
      out[used++] = static_cast<wide_unit>(code);
    }
    after_high = is_high_surrogate(code);
  }
  // Reached with out_size 0 only for empty text, where nothing was written.
  if (out_size == 0) return wtf8_result::too_long;
  out[used] = 0;
  return wtf8_result::ok;
}

size_t wtf8_utf16_length(const char* text, size_t limit) {
  size_t units = 0;
  for (const unsigned char* byte = reinterpret_cast<const unsigned char*>(text);
       units < limit && *byte != 0; ++byte) {
    if ((*byte & 0xc0) == 0x80) continue;  // continues the character before
    // A four-byte lead stands for a pair; there is no validation. A pair can take the count one
    // past the limit, which the return clamps.
    units += *byte >= 0xf0 ? 2 : 1;
  }
  return units < limit ? units : limit;
}
