// The system's ANSI code page.
#pragma once
#include <string>
#include <string_view>

#include "platform/Services.h"

namespace win32 {

class Win32AnsiCodec : public platform::AnsiCodec {
 public:
  std::u16string Decode(std::string_view bytes) override;
  std::string Encode(std::u16string_view text) override;
};

}  // namespace win32
