// Basic types shared by the portable code and the Win32 layer.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// The program's name: message box captions, error sources, the tray tip, the texts that
// name the program.
inline constexpr const char16_t* kProgramName = u"Grinlet";
// The name with its version, as the version block's product name gives it (a copy of
// it lives in the resource file, for the resource compiler).
inline constexpr const char16_t* kProductName = u"Grinlet 2.0";
static_assert(std::u16string_view(kProductName).starts_with(kProgramName));

// Window, icon and thread handles as the 32-bit program sees them.
using Handle = std::uint32_t;

// A run-time error with a description and a source, as the opacity routine's
// message box shows them ("<description> Source : <source>").
class Error : public std::runtime_error {
 public:
  Error(std::u16string description, std::u16string source);
  const std::u16string& Description() const { return description_; }
  const std::u16string& Source() const { return source_; }

 private:
  std::u16string description_;
  std::u16string source_;
};

// The error that 16-bit and byte conversions raise when a value does not fit.
Error OverflowError();

// Comparison of texts that differ only in the case of ASCII letters (names, keys).
bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b);

// UTF-8 <-> UTF-16 for tests, logs and file names; lossless for valid input.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

}  // namespace platform
