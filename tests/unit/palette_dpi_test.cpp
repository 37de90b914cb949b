// A change of resolution: every picture shown made again from its file at the new size,
// also when the change comes while the set loads; as many rows as fit, from the same top.
#include <gtest/gtest.h>

#include <algorithm>

#include "palette/frmMain.h"
#include "tests/support/PaletteFixture.h"

namespace {

class DpiChange : public ::testing::Test, protected fakes::PaletteFixture {
 protected:
  void SetUp() override {
    SmileySet({"a.gif", "b.gif", "c.gif", "z.gif"}, "1\r\none\r\n\r\n2\r\ntwo\r\n\r\n3\r\nthree\r\n\r\n");
  }
  fakes::FakePaletteView& W() { return *windows.last; }
  // Made from its file since the log was cleared.
  bool Loaded(const char* name) const {
    return std::count(log.calls.begin(), log.calls.end(),
                      "LoadPicture(" + std::string(kFolder) + name + ")") > 0;
  }
  palette::frmMain form{rt};
};

TEST_F(DpiChange, EveryPictureShownIsMadeAgainFromItsFileAtTheNewSize) {
  pictures.broken.insert(std::string(kFolder) + "b.gif");
  ASSERT_TRUE(form.Form_Initialize());
  form.ShowStartupWindow();
  ASSERT_EQ(boxes.shown.size(), 1u) << "the broken picture told once, at the start";
  for (const auto& [side, scale] : {std::pair{3, 1.5}, std::pair{2, 1.0}}) {
    SCOPED_TRACE(side);
    log.calls.clear();
    W().ChangeDpi(side, scale);
    for (const char* name : {"a.gif", "c.gif", "z.gif"}) EXPECT_TRUE(Loaded(name)) << name;
    EXPECT_EQ(pictures.lastScale, scale);
    EXPECT_EQ(W().pictureSides, std::vector<int>(3, side));
    ASSERT_EQ(W().buttons.size(), 4u) << "the buttons stay as they are";
    EXPECT_EQ(W().buttons[1].image, 0) << "the broken one stays blank";
    EXPECT_EQ(boxes.shown.size(), 1u) << "and is not told again";
  }
}

TEST_F(DpiChange, AChangeWhileTheSetLoadsMakesThePicturesAgainOnceItIsIn) {
  int n = 0;
  pictures.onLoad = [&] {
    if (++n == 2) W().ChangeDpi(3, 2.0);
  };
  ASSERT_TRUE(form.Form_Initialize());
  EXPECT_EQ(W().pictureSides, std::vector<int>(4, 3));
  EXPECT_EQ(pictures.lastScale, 2.0);
}

TEST(DpiChangeRows, AsManyRowsAsFitNowFromTheSameTopRow) {
  fakes::PaletteFixture fx;
  std::vector<std::string> names;
  std::string ini;
  for (int i = 1; i <= 120; ++i) {  // 11 rows of 11, the credit button the 120th
    names.push_back("p" + std::to_string(1000 + i) + ".gif");
    if (i < 120) ini += "c\r\ntip " + std::to_string(i) + "\r\n\r\n";
  }
  fx.SmileySet(names, ini);
  palette::frmMain form(fx.rt);
  ASSERT_TRUE(form.Form_Initialize());
  auto& w = *fx.windows.last;
  form.vsbSmiley_Scroll(palette::ScrollAction::Track, 2);
  ASSERT_EQ(w.scrollTop, 2);
  w.visibleRows = 7;  // the new sizes leave room for a row less
  w.ChangeDpi(3, 1.5);
  EXPECT_EQ(w.scrollTop, 2);
  EXPECT_EQ(w.scrollMax, 11 - 7);
  ASSERT_EQ(w.buttons.size(), 77u);
  EXPECT_EQ(w.buttons.front().tip, u"tip 23") << "the top row shown is still the third";
}

}  // namespace
