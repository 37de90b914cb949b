/*
 * Softens a label's text colour towards its background, keeping the original text colour when the
 * softened one would contrast too little to read.
 */
#include "platform/Contrast.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

int Channel(Color c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// sRGB to linear light.
double Linear(int channel) {
  const double v = channel / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double Luminance(Color c) {
  // Red is in the lowest byte; the weights sum to 1, so white gives 1.
  return 0.2126 * Linear(Channel(c, 0)) + 0.7152 * Linear(Channel(c, 8)) +
         0.0722 * Linear(Channel(c, 16));
}

// A quarter of the way: 64 of 255, the grey the label has always had on white.
int Toward(int from, int to) { return from + static_cast<int>(std::lround((to - from) * 64 / 255.0)); }

}  // namespace

double ContrastRatio(Color a, Color b) {
  const double la = Luminance(a), lb = Luminance(b);
  // Larger over smaller makes argument order irrelevant; 0.05 avoids dividing by zero for black,
  // giving 1 to 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color LabelTextColor(Color text, Color background, bool highContrast) {
  if (highContrast) return text;
  const Color soft = Rgb(Toward(Channel(text, 0), Channel(background, 0)),
                         Toward(Channel(text, 8), Channel(background, 8)),
                         Toward(Channel(text, 16), Channel(background, 16)));
  // Black on white softens to 64, 64, 64, a ratio of about 10.4.
  return ContrastRatio(soft, background) >= kReadableContrast ? soft : text;
}

}  // namespace platform
