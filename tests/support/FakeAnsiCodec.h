// Stand-ins for the ANSI code page: Latin-1, with '?' for what it cannot represent, and
// a double-byte one.
#pragma once
#include "platform/Services.h"

namespace fakes {

class FakeAnsiCodec : public platform::AnsiCodec {
 public:
  std::u16string Decode(std::string_view bytes) override {
    std::u16string out;
    for (unsigned char b : bytes) out += static_cast<char16_t>(b);
    return out;
  }
  std::string Encode(std::u16string_view text) override {
    std::string out;
    for (char16_t c : text) out += c <= 0xFF ? static_cast<char>(c) : '?';
    return out;
  }
};

// A double-byte code page in miniature: 0x81 to 0xFE lead a two-byte character when a
// trail byte (0x40 or more) follows; a lead byte left alone becomes '?'. Encoding is the
// way back: such characters as two bytes, ASCII as one, anything else as '?'.
class DoubleByteCodec : public platform::AnsiCodec {
 public:
  std::u16string Decode(std::string_view bytes) override {
    std::u16string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (b < 0x81 || b == 0xFF) {
        out += static_cast<char16_t>(b);
      } else if (i + 1 < bytes.size() && static_cast<unsigned char>(bytes[i + 1]) >= 0x40) {
        out += static_cast<char16_t>(0x4E00 + ((b - 0x81) << 8) + static_cast<unsigned char>(bytes[++i]));
      } else {
        out += u'?';
      }
    }
    return out;
  }
  std::string Encode(std::u16string_view text) override {
    std::string out;
    for (char16_t c : text) {
      const unsigned code = c >= 0x4E00 ? c - 0x4E00u : 0x10000u;
      if (c < 0x80) {
        out += static_cast<char>(c);
      } else if (code <= (0x7Du << 8 | 0xFF) && (code & 0xFF) >= 0x40) {
        out += static_cast<char>(0x81 + (code >> 8));
        out += static_cast<char>(code & 0xFF);
      } else {
        out += '?';
      }
    }
    return out;
  }
};

}  // namespace fakes
