// Text colours chosen against their background, kept portable so that they are tested
// natively. Colours are 0x00BBGGRR, as the system gives them.
#pragma once
#include <cstdint>

namespace platform {

using Color = std::uint32_t;

constexpr Color Rgb(int r, int g, int b) {
  return static_cast<Color>(r) | static_cast<Color>(g) << 8 | static_cast<Color>(b) << 16;
}

// The contrast of two colours as the web's accessibility guidelines define it: from 1
// (the same) to 21 (black on white).
double ContrastRatio(Color a, Color b);

// The contrast text needs to be read easily.
inline constexpr double kReadableContrast = 4.5;

// The hover label's text: the system's text colour a quarter of the way toward the
// background (dark grey on the usual white), or the text colour itself under a
// high-contrast scheme and wherever the softer grey would be hard to read.
Color LabelTextColor(Color text, Color background, bool highContrast);

}  // namespace platform
