// The hover label's text colour in every colour scheme, and the contrast it is judged by.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Contrast.h"

using platform::ContrastRatio;
using platform::LabelTextColor;
using platform::Rgb;

TEST(ContrastRatio, FollowsTheGuidelinesFormula) {
  constexpr auto black = Rgb(0, 0, 0), white = Rgb(255, 255, 255);
  EXPECT_DOUBLE_EQ(ContrastRatio(black, white), 21.0);
  EXPECT_DOUBLE_EQ(ContrastRatio(white, black), 21.0);
  EXPECT_DOUBLE_EQ(ContrastRatio(Rgb(12, 200, 7), Rgb(12, 200, 7)), 1.0);
  // The label's old grey on a black background: too faint to read.
  EXPECT_NEAR(ContrastRatio(Rgb(64, 64, 64), black), 2.03, 0.01);
  EXPECT_NEAR(ContrastRatio(Rgb(64, 64, 64), white), 10.36, 0.01);
  // Green counts for far more than blue.
  EXPECT_GT(ContrastRatio(Rgb(0, 255, 0), black), ContrastRatio(Rgb(0, 0, 255), black) * 5);
}

TEST(LabelTextColor, ReadableInEveryScheme) {
  struct Case {
    const char* scheme;
    platform::Color text, background;
    bool highContrast;
    platform::Color expected;
  } cases[] = {
      {"the usual one: the label's dark grey", Rgb(0, 0, 0), Rgb(255, 255, 255), false,
       Rgb(64, 64, 64)},
      {"high contrast black", Rgb(255, 255, 255), Rgb(0, 0, 0), true, Rgb(255, 255, 255)},
      {"high contrast white", Rgb(0, 0, 0), Rgb(255, 255, 255), true, Rgb(0, 0, 0)},
      {"high contrast, green on black", Rgb(0, 255, 0), Rgb(0, 0, 0), true, Rgb(0, 255, 0)},
      // A system that does not say it is high contrast (Wine) still gets a light grey.
      {"white on black, unflagged", Rgb(255, 255, 255), Rgb(0, 0, 0), false, Rgb(191, 191, 191)},
      {"dark on mid grey: the grey would fade", Rgb(0, 0, 0), Rgb(128, 128, 128), false,
       Rgb(0, 0, 0)},
      {"a tinted scheme", Rgb(0, 0, 128), Rgb(255, 255, 224), false, Rgb(64, 64, 152)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scheme);
    const auto got = LabelTextColor(c.text, c.background, c.highContrast);
    EXPECT_EQ(got, c.expected);
    // Never worse than the guidelines ask, unless the scheme's own text is.
    EXPECT_GE(ContrastRatio(got, c.background),
              std::min(platform::kReadableContrast, ContrastRatio(c.text, c.background)));
  }
}
