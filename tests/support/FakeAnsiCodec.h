// A stand-in for the ANSI code page: Latin-1, with '?' for what it cannot represent.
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

}  // namespace fakes
