// Where the palette opens and how large its pictures are, whatever the screen.
#include <gtest/gtest.h>

#include "platform/Geometry.h"

using platform::FitInside;
using platform::Rect;

// The side grows in proportion from 22 pixels at 96 dpi: 120 dpi gives 22 * 120 / 96 = 27.5,
// expected as 28, so a plain integer division would fail here.
TEST(PictureSide, FollowsTheScreenResolution) {
  struct Case {
    // A dpi of 0 must still give the 96 dpi side, not an empty picture.
    int dpi, side;
  } cases[] = {{96, 22}, {120, 28}, {144, 33}, {192, 44}, {0, 22}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dpi);
    EXPECT_EQ(platform::PictureSide(c.dpi), c.side);
  }
}

TEST(FitInside, MovesOnlyAsFarAsTheWorkAreaNeeds) {
  const Rect screen{0, 0, 1024, 738};  // 1024 x 768 with a 30-pixel taskbar below
  struct Case {
    const char* name;
    // Edges in the order left, top, right, bottom, not a width and height.
    Rect window, work, expected;
  } cases[] = {
      {"fits: stays", {403, 270, 728, 549}, screen, {403, 270, 728, 549}},
      {"over the right edge", {600, 100, 1100, 400}, screen, {524, 100, 1024, 400}},
      {"under the taskbar", {100, 500, 400, 800}, screen, {100, 438, 400, 738}},
      {"both", {900, 700, 1200, 900}, screen, {724, 538, 1024, 738}},
      {"a second monitor right of the first", {2100, 200, 2400, 500}, {1024, 0, 2048, 768},
       {1748, 200, 2048, 500}},
      {"a work area not at 0,0 (taskbar on top)", {10, 5, 310, 205}, {0, 40, 1024, 768},
       {10, 40, 310, 240}},
      {"larger than the work area keeps its corner in", {-50, -20, 1100, 900}, screen,
       {0, 0, 1150, 920}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing all four edges also checks that the size is kept: 600..1100 moves left by 76 to
    // 524..1024, still 500 wide.
    EXPECT_EQ(FitInside(c.window, c.work), c.expected);
  }
}
