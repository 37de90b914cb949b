// UTF-16 surrogates and UTF-8 sequences: the one test and the one decoder that every
// reader of text uses.
#pragma once
#include <cstddef>
#include <string>

namespace platform {

constexpr bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
constexpr bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The two halves of a code point past U+FFFF, and the code point of a pair.
constexpr char16_t HighSurrogateOf(char32_t c) {
  return static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
}
constexpr char16_t LowSurrogateOf(char32_t c) {
  return static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
}
constexpr char32_t CodePointOf(char16_t high, char16_t low) {
  return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (low - 0xDC00);
}

// Appends c as one unit, or as a surrogate pair past U+FFFF.
void AppendUtf16(std::u16string& out, char32_t c);

// The UTF-8 sequence at the start of some bytes.
struct Utf8Sequence {
  enum Kind {
    kChar,   // a character: c
    kBad,    // no character: read as one U+FFFD
    kShort,  // the bytes so far begin a sequence that needs length bytes
  };
  Kind kind;
  std::size_t length;  // the bytes it takes (kShort: would take)
  char32_t c;
};

// Strict UTF-8: no overlong forms, no encoded surrogates, nothing past U+10FFFF. A wrong
// lead or continuation byte is a kBad of one byte; a sequence well built but no
// character (overlong, surrogate, too large) a kBad of its whole length. A kShort at the
// end of the text is a kBad of one byte. n >= 1.
Utf8Sequence NextUtf8(const unsigned char* p, std::size_t n);

}  // namespace platform
