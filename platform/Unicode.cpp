#include "platform/Unicode.h"

namespace platform {

void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
    return;
  }
  out += HighSurrogateOf(c);
  out += LowSurrogateOf(c);
}

Utf8Sequence NextUtf8(const unsigned char* p, std::size_t n) {
  const unsigned char b = p[0];
  if (b < 0x80) return {Utf8Sequence::kChar, 1, b};
  std::size_t length;
  char32_t c;
  if ((b >> 5) == 0x6) {
    length = 2;
    c = b & 0x1F;
  } else if ((b >> 4) == 0xE) {
    length = 3;
    c = b & 0x0F;
  } else if ((b >> 3) == 0x1E) {
    length = 4;
    c = b & 0x07;
  } else {
    return {Utf8Sequence::kBad, 1, 0};
  }
  const std::size_t have = n < length ? n : length;
  for (std::size_t k = 1; k < have; ++k) {
    if ((p[k] >> 6) != 0x2) return {Utf8Sequence::kBad, 1, 0};
    c = (c << 6) | (p[k] & 0x3F);
  }
  if (n < length) return {Utf8Sequence::kShort, length, 0};
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kLeast[length] || IsSurrogate(c) || c > 0x10FFFF) return {Utf8Sequence::kBad, length, 0};
  return {Utf8Sequence::kChar, length, c};
}

}  // namespace platform
