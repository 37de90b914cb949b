// Scrolling the rows of a set that does not fit: which buttons show for a scroll
// position, the scroll bar's and the wheel's arithmetic, and hover and click in every
// scrolled position.
#include <gtest/gtest.h>

#include "palette/PictureCache.h"
#include "palette/SmileyRows.h"
#include "palette/frmMain.h"
#include "tests/support/PaletteFixture.h"

using palette::ScrollAction;
using palette::SmileyRows;

TEST(SmileyRows, ShowAScreenfulFromTheTopRow) {
  struct Case {
    int count, visible, top;  // top: where it is scrolled to
    int rows, maxTop, first, shown;
  } cases[] = {
      {0, 8, 0, 1, 0, 1, 0},          // no button at all still has its one row
      {1, 8, 0, 1, 0, 1, 1},
      {88, 8, 0, 8, 0, 1, 88},        // fits: nothing to scroll
      {88, 8, 5, 8, 0, 1, 88},        // and nowhere to scroll to
      {89, 8, 0, 9, 1, 1, 88},
      {89, 8, 1, 9, 1, 12, 78},       // the last row holds one
      {150, 8, 6, 14, 6, 67, 84},
      {150, 8, -3, 14, 6, 1, 88},     // kept in range
      {150, 8, 99, 14, 6, 67, 84},
      {32767, 8, 2971, 2979, 2971, 32682, 86},
      {30, 1, 2, 3, 2, 23, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " buttons, " << c.visible << " visible, top "
                                    << c.top);
    SmileyRows rows;
    rows.Reset(c.count, c.visible);
    rows.ScrollTo(c.top);
    EXPECT_EQ(rows.Rows(), c.rows);
    EXPECT_EQ(rows.MaxTop(), c.maxTop);
    EXPECT_EQ(rows.First(), c.first);
    EXPECT_EQ(rows.Shown(), c.shown);
    EXPECT_EQ(rows.IndexOf(0), 0);
    EXPECT_EQ(rows.IndexOf(1), c.shown ? c.first : 0);
    EXPECT_EQ(rows.IndexOf(c.shown), c.shown ? c.first + c.shown - 1 : 0);
    EXPECT_EQ(rows.IndexOf(c.shown + 1), 0);
  }
}

TEST(SmileyRows, TheScrollBarsActions) {
  struct Case {
    int from;
    ScrollAction action;
    int position;
    int to;
  } cases[] = {
      {3, ScrollAction::LineUp, 0, 2},     {0, ScrollAction::LineUp, 0, 0},
      {3, ScrollAction::LineDown, 0, 4},   {6, ScrollAction::LineDown, 0, 6},
      {3, ScrollAction::PageUp, 0, 0},     {5, ScrollAction::PageDown, 0, 6},
      {0, ScrollAction::PageDown, 0, 3},   {0, ScrollAction::Track, 4, 4},
      {4, ScrollAction::Track, 70000, 6},  {2, ScrollAction::Bottom, 0, 6},
      {5, ScrollAction::Top, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from << ", action "
                                    << static_cast<int>(c.action));
    SmileyRows rows;
    rows.Reset(99, 3);  // 9 rows, 3 at once: top rows 0 to 6
    rows.ScrollTo(c.from);
    EXPECT_EQ(rows.Scroll(c.action, c.position), c.to != c.from);
    EXPECT_EQ(rows.Top(), c.to);
  }
}

TEST(SmileyRows, TheWheelScrollsTheSystemsLinesAsRows) {
  struct Case {
    const char* name;
    std::uint32_t lines;
    std::vector<int> turns;  // deltas, one after the other, from top row 10
    int top;
  } cases[] = {
      {"a notch down, 3 lines", 3, {-120}, 13},
      {"a notch up", 3, {120}, 7},
      {"one line a notch", 1, {-120, -120}, 12},
      {"more lines than a page: a page", 20, {-120}, 18},
      {"a page a notch", SmileyRows::kWheelPage, {-120}, 18},
      {"wheel scrolling off", 0, {-120}, 10},
      {"fine turns add up to a row", 1, {-40, -40, -39}, 10},
      {"  and past it", 1, {-40, -40, -40}, 11},
      {"fine turns, 3 lines: 40 is a row", 3, {-40, -30}, 11},
      {"turning back starts afresh", 1, {-100, 100}, 10},
      {"stops at the top", 3, {120, 120, 120, 120}, 0},
      {"stops at the bottom", 3, {-120, -120, -120, -120, -120, -120, -120, -120}, 30},
      {"  and turns back at once", 3, {-120, -120, -120, -120, -120, -120, -120, -120, 120}, 27},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SmileyRows rows;
    rows.Reset(38 * 11, 8);  // top rows 0 to 30
    rows.ScrollTo(10);
    for (int delta : c.turns) rows.Wheel(delta, c.lines);
    EXPECT_EQ(rows.Top(), c.top);
  }
}

namespace {

struct Scrolling : ::testing::Test, fakes::PaletteFixture {
  // n pictures: n - 1 smileys with codes "c<k>" and tips "tip <k>", and the credit button.
  void Start(int n) {
    std::vector<std::string> names;
    std::string ini;
    for (int k = 1; k <= n; ++k) {
      names.push_back("p" + std::to_string(100000 + k) + ".gif");
      ini += "c" + std::to_string(k) + "\r\ntip " + std::to_string(k) + "\r\n\r\n";
    }
    SmileySet(names, ini);
    ASSERT_TRUE(form.Form_Initialize());
    form.ShowStartupWindow();
    user32.activeWindow = user32.foreground = 0x5000;  // the chat window, in front
    loop.Advance(500);                                  // and recorded
  }
  fakes::FakePaletteView& W() { return *windows.last; }
  // What a click typed, its batches joined.
  std::u16string Typed(int shown) {
    keyboard.sent.clear();
    form.tbSmiley_ButtonClick(static_cast<std::int16_t>(shown));
    return keyboard.Typed();
  }
  std::u16string Tip(int k) { return u"tip " + platform::FromUtf8(std::to_string(k)); }
  // The pointer over shown button `shown`, where the fake view's buttons are.
  void HoverShown(int shown) {
    form.tbSmiley_MouseMove(0, 0, ((shown - 1) % 11 + 0.5f) * W().width,
                            ((shown - 1) / 11 + 0.5f) * W().height);
  }
  palette::frmMain form{rt};
};

}  // namespace

TEST_F(Scrolling, ASetThatFitsShowsWholeWithoutAScrollBar) {
  Start(88);
  EXPECT_EQ(W().buttons.size(), 88u);
  EXPECT_EQ(log.Matching("SetScrollBar"), std::vector<std::string>{"SetScrollBar(0,0,8)"});
  form.Form_MouseWheel(-120, 3);
  EXPECT_EQ(W().buttons.size(), 88u);
  EXPECT_EQ(log.Matching("SetButtons").size(), 1u);  // nothing to scroll: nothing redone
}

TEST_F(Scrolling, HoverAndClickFindTheSmileyShownInEveryPosition) {
  Start(150);
  EXPECT_EQ(W().scrollMax, 6);
  struct Case {
    const char* name;
    std::function<void()> scroll;
    int top;
  } cases[] = {
      {"at the top", [] {}, 0},
      {"a wheel notch down", [&] { form.Form_MouseWheel(-120, 3); }, 3},
      {"a line down", [&] { form.vsbSmiley_Scroll(ScrollAction::LineDown, 0); }, 4},
      {"the thumb at row 5", [&] { form.vsbSmiley_Scroll(ScrollAction::Track, 5); }, 5},
      {"the bottom", [&] { form.vsbSmiley_Scroll(ScrollAction::Bottom, 0); }, 6},
      {"a wheel notch up", [&] { form.Form_MouseWheel(120, 3); }, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.scroll();
    EXPECT_EQ(W().scrollTop, c.top);
    const int first = c.top * 11 + 1;
    const int shown = std::min(88, 150 - c.top * 11);
    ASSERT_EQ(W().buttons.size(), static_cast<size_t>(shown));
    EXPECT_EQ(W().buttons[0], (palette::SmileyButton{Tip(first), 1}));
    // The image list holds the pictures shown, each made from its own file.
    EXPECT_EQ(W().pictures.size(), static_cast<size_t>(shown));
    EXPECT_EQ(W().buttons.back().image, shown);
    const std::string lastFile = std::string(kFolder) + "p" + std::to_string(100000 + first + shown - 1) + ".gif";
    EXPECT_FALSE(log.Matching("LoadPicture(" + lastFile + ")").empty());
    for (int at : {1, 12, shown}) {
      const int k = first + at - 1;
      HoverShown(at);
      const std::u16string typed = Typed(at);
      if (k == 150) {
        EXPECT_EQ(form.LabelCaption(), palette::CreditLine.substr(0, 50));
        EXPECT_EQ(typed, fakes::CreditBatches() + u"{enter}");  // the credit line, then Enter
      } else {
        EXPECT_EQ(form.LabelCaption(), Tip(k));
        EXPECT_EQ(typed, u"{c}" + palette::EscapeKeys(platform::FromUtf8(std::to_string(k))));
      }
    }
    // Past the last shown button nothing is named or typed.
    const auto typed = keyboard.sent.size();
    HoverShown(shown + 1);
    form.tbSmiley_ButtonClick(static_cast<std::int16_t>(shown + 1));
    EXPECT_EQ(keyboard.sent.size(), typed);
  }
}

TEST_F(Scrolling, TheLargestSetReachesItsLastRowAndTheCreditButton) {
  Start(32767);
  EXPECT_EQ(W().scrollMax, 2971);
  form.vsbSmiley_Scroll(ScrollAction::Track, 2971);
  ASSERT_EQ(W().buttons.size(), 86u);  // 32,767 - 2,971 x 11
  EXPECT_EQ(W().buttons.back().tip, palette::CreditLine);
  EXPECT_EQ(W().buttons.back().image, 86);
  EXPECT_EQ(log.Matching("LoadPicture").back(), "LoadPicture(" + std::string(kFolder) + "p132767.gif)");
  HoverShown(85);
  EXPECT_EQ(form.LabelCaption(), Tip(32766));
  EXPECT_EQ(Typed(86), fakes::CreditBatches() + u"{enter}");
}

// What stays in memory: the pictures on the screen and a screenful either side; the rest
// is made again from its file when it comes back.
TEST(PictureCache, KeepsTheScreenAndAMarginAndMakesTheRestAgain) {
  fakes::CallLog log;
  fakes::FakePictureLoader loader(log);
  palette::PictureCache cache(loader);
  std::vector<std::u16string> names;
  for (int k = 1; k <= 1000; ++k) names.push_back(platform::FromUtf8(std::to_string(k) + ".gif"));
  loader.broken.insert("F\\500.gif");
  cache.Reset(u"F\\", names, 2, 1.0);
  cache.Show(100, 187);
  for (int k = 100; k <= 187; ++k) cache.Get(k);
  EXPECT_EQ(loader.loaded, 88u);
  cache.Get(150);
  EXPECT_EQ(loader.loaded, 88u) << "from memory";
  // Down a screenful: the screen before stays, as margin.
  cache.Show(188, 275);
  for (int k = 188; k <= 275; ++k) cache.Get(k);
  EXPECT_EQ(cache.Resident(), 176u);
  // Far away: only what is near stays.
  cache.Show(480, 567);
  for (int k = 480; k <= 567; ++k) cache.Get(k);
  EXPECT_EQ(cache.Resident(), 88u);
  EXPECT_TRUE(cache.Get(500).Empty()) << "a broken picture shows blank";
  // The reading of every picture still tells the broken one shown before it came.
  palette::LoadProblems problems(u"F\\");
  for (int k = 1; k <= 1000; ++k) cache.Check(k, problems);
  EXPECT_NE(problems.Text().find(u"500.gif"), std::u16string::npos);
  EXPECT_LE(cache.Resident(), 3u * 88u);
  // Another resolution: made again at the new size.
  cache.Resize(4, 2.0);
  EXPECT_EQ(cache.Resident(), 0u);
  EXPECT_EQ(cache.Get(480).side, 4);
}

// A screen reader may press any smiley: one scrolled away is scrolled just into sight,
// then typed, as a click on it would.
TEST_F(Scrolling, APressOfAnySmileyTypesItScrolledIntoSightFirst) {
  Start(150);  // 14 rows, 8 shown: the top row goes from 0 to 6
  struct Case {
    int index, top;
    bool scrolls;
  } cases[] = {{100, 2, true}, {80, 2, false}, {5, 0, true}, {88, 0, false}, {89, 1, true},
               {149, 6, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    const auto scrolled = log.Matching("SetScrollBar").size();
    keyboard.sent.clear();
    form.SmileyPress(c.index);
    EXPECT_EQ(W().scrollTop, c.top);
    EXPECT_EQ(log.Matching("SetScrollBar").size(), scrolled + (c.scrolls ? 1 : 0));
    EXPECT_EQ(keyboard.Typed(),  // in batches
              u"{c}" + palette::EscapeKeys(platform::FromUtf8(std::to_string(c.index))));
  }
}
