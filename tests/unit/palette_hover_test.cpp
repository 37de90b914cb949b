// Hover descriptions, the label's cut and the context menu.
#include <gtest/gtest.h>

#include "tests/support/PaletteFixture.h"
#include "palette/frmMain.h"

using fakes::PaletteFixture;
using palette::HoverIndex;

TEST(HoverIndex, FollowsTheFormulaAtItsEdges) {
  const float w = 435, h = 420;
  struct Case {
    const char* name;
    float x, y;
    int index;
  } cases[] = {
      {"middle of the first button", 0.5f * w, 0.5f * h, 1},
      {"row 1 column 2", 1.2f * w, 1.7f * h, 13},
      {"x = 0 on the first row", 0, 0.5f * h, 0},
      {"x = 0 on row 2", 0, 2.2f * h, 22},
      {"y = h is still row 0", 0.5f * w, h, 1},
      {"y = 2h is row 2", 0.5f * w, 2 * h, 23},
      {"x = w is column 2", w, 0.5f * h, 2},
      {"x = 2w is column 2 too", 2 * w, 0.5f * h, 2},
      {"last of the first row", 10.5f * w, 0.5f * h, 11},
      {"far outside leaves the 16-bit range", 1e9f, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HoverIndex(c.x, c.y, w, h), c.index);
  }
}

class Hover : public ::testing::Test, protected PaletteFixture {
 protected:
  void Start(int pictures) {
    std::vector<std::string> names;
    std::string ini;
    for (int i = 1; i <= pictures; ++i) {
      names.push_back("p" + std::to_string(100 + i) + ".gif");
      ini += "c\r\ntip " + std::to_string(i) + "\r\n\r\n";
    }
    SmileySet(names, ini);
    ASSERT_TRUE(form.Form_Initialize());
  }
  fakes::FakePaletteView& W() { return *windows.last; }
  std::u16string Label() { return form.LabelCaption(); }
  palette::frmMain form{rt};
};

TEST_F(Hover, NamesTheButtonUnderTheMouseAndKeepsItOffTheButtons) {
  Start(30);
  form.tbSmiley_MouseMove(0, 0, 1.2f * 435, 1.7f * 420);
  EXPECT_EQ(Label(), u"tip 13");
  form.tbSmiley_MouseMove(0, 0, 0, 0.5f * 420);  // index 0
  EXPECT_EQ(Label(), u"tip 13");
  form.tbSmiley_MouseMove(0, 0, 9.5f * 435, 2.5f * 420);  // third row, past the count
  EXPECT_EQ(Label(), u"tip 13");
  form.tbSmiley_MouseMove(0, 0, 7.5f * 435, 2.5f * 420);  // button 30, the credit button
  EXPECT_EQ(Label(), palette::CreditLine.substr(0, 50));
}

TEST_F(Hover, ZeroButtonSizeChangesNothing) {
  Start(3);
  W().width = 0;
  form.tbSmiley_MouseMove(0, 0, 10, 10);
  EXPECT_EQ(Label(), u"right-click here for more options");
}

TEST_F(Hover, LabelKeepsAtMostFiftyCharacters) {
  Start(1);
  for (size_t n : {0u, 49u, 50u, 51u, 300u}) {
    SCOPED_TRACE(n);
    form.SetLabelCaption(std::u16string(n, u'a') + u"&");
    EXPECT_EQ(Label().size(), std::min<size_t>(n + 1, 50));
  }
  // A pair that would be split at the cut goes whole.
  form.SetLabelCaption(std::u16string(49, u'a') + u"\U0001F600tail");
  EXPECT_EQ(Label(), std::u16string(49, u'a'));
}

TEST_F(Hover, RightReleaseOnWindowOrLabelOpensTheMenu) {
  Start(1);
  struct Case {
    const char* name;
    void (palette::frmMain::*handler)(std::int16_t, std::int16_t, float, float);
    std::int16_t button;
    size_t popups;
  } cases[] = {{"window right", &palette::frmMain::Form_MouseUp, 2, 1},
               {"label right", &palette::frmMain::lblHoverDesc_MouseUp, 2, 1},
               {"window left", &palette::frmMain::Form_MouseUp, 1, 0},
               {"label middle", &palette::frmMain::lblHoverDesc_MouseUp, 4, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.calls.clear();
    (form.*c.handler)(c.button, 0, 5, 5);
    EXPECT_EQ(log.Matching("PopupMenu").size(), c.popups);
  }
}

TEST_F(Hover, ExitFromTheContextMenuEndsWithoutTheTray) {
  Start(1);
  form.ShowStartupWindow();
  W().onPopup = [&] { form.mnuExit_Click(); };
  form.Form_MouseUp(2, 0, 5, 5);
  EXPECT_TRUE(form.m_bExiting);
  EXPECT_TRUE(W().destroyed);
  EXPECT_EQ(trays.made, 0);
}

