// The tray menu: the item array, the default item and the popup with its choice.
#include <gtest/gtest.h>

#include "tests/support/FakeTrayOwner.h"

namespace {

using fakes::FakeTrayRig;

// Every item as "caption=key" (keys read back through MenuClick) plus "(grey)".
std::vector<std::string> Items(FakeTrayRig& rig) {
  // A choice of -1 stands for a dismissed menu, so this first popup only collects what is shown
  // and raises no MenuClick.
  rig.windows.menuChoice = -1;
  rig.form->ShowMenu();
  // Taken as a copy, because the loop below opens the menu again for each item while it still
  // reads the captions and states of the first popup.
  const std::vector<tray::TrayMenuItem> shown = rig.windows.shownItems;
  std::vector<std::string> out;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // Clearing first makes at(0) the click of this popup; if ShowMenu raised no event, at() throws
    // instead of reading an empty vector.
    rig.owner.events.clear();
    rig.windows.menuChoice = static_cast<std::int32_t>(i);
    rig.form->ShowMenu();
    const std::string prefix = "MenuClick " + std::to_string(i) + " ";
    const std::string click = rig.owner.events.at(0);
    // The event must carry the position that was chosen. What follows the prefix is the key:
    // "MenuClick 1 b" gives "b", and an item added without a key gives an empty string, shown as
    // "C=".
    EXPECT_EQ(click.rfind(prefix, 0), 0u) << click;
    out.push_back(platform::ToUtf8(shown[i].caption) + "=" + click.substr(prefix.size()) +
                  (shown[i].enabled ? "" : "(grey)"));
  }
  // Callers look at the rig afterwards, so it goes back to a dismissed menu and an empty event
  // list.
  rig.windows.menuChoice = -1;
  rig.owner.events.clear();
  return out;
}

// Expects a menu nobody has added to yet: the first add takes over the design-time element at 0,
// so four adds give positions 0 to 3. None asks to be the default.
void AddFour(tray::TrayForm& form) {
  EXPECT_EQ(form.AddMenuItem(u"A", u"a"), 0);
  EXPECT_EQ(form.AddMenuItem(u"B", u"b"), 1);
  EXPECT_EQ(form.AddMenuItem(u"C", u"c"), 2);
  EXPECT_EQ(form.AddMenuItem(u"D", u"d"), 3);
}

TEST(TrayMenu, FreshMenuShowsTheDesignTimeItemInBold) {
  FakeTrayRig rig;
  rig.Load(0x0A280105);
  EXPECT_EQ(rig.form->DefaultMenuIndex(), 0);
  rig.form->ShowMenu();
  EXPECT_EQ(rig.windows.shownItems.size(), 1u);
  EXPECT_EQ(rig.windows.shownDefault, 0);
  // The order matters to Windows: without the foreground window set first, a tray popup may stay
  // open when the user clicks elsewhere, and the null message posted afterwards completes the
  // switch back.
  EXPECT_EQ(rig.windows.log, (std::vector<std::string>{"SetForegroundWindow", "TrackPopupMenu", "PostNull"}));
}

TEST(TrayMenu, AddingFillsElementZeroThenAppendsAndMovesTheDefault) {
  FakeTrayRig rig;
  rig.Load(0x0A280105);
  tray::TrayForm& form = *rig.form;
  EXPECT_EQ(form.AddMenuItem(u"A", u"a"), 0);
  EXPECT_EQ(form.AddMenuItem(u"B", u"b", true), 1);
  EXPECT_EQ(form.DefaultMenuIndex(), 1);
  // An add without the default flag leaves the default where it was, here at 1.
  EXPECT_EQ(form.AddMenuItem(u"C"), 2);
  EXPECT_EQ(form.DefaultMenuIndex(), 1);
  EXPECT_EQ(Items(rig), (std::vector<std::string>{"A=a", "B=b", "C="}));
  EXPECT_EQ(rig.windows.shownDefault, 1);
}

TEST(TrayMenu, DefaultIndexWriteFallsBackToZero) {
  FakeTrayRig rig;
  rig.Load(0x0A280105);
  AddFour(*rig.form);
  // Each pair is the index written and the index read back, with four items at 0 to 3.
  const std::int32_t cases[][2] = {{3, 3}, {-1, 0}, {4, 0}, {1000000, 0}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    // Starting from 2 tells a fall back to 0 apart from a write that is simply ignored, which
    // would leave 2.
    rig.form->SetDefaultMenuIndex(2);
    rig.form->SetDefaultMenuIndex(c[0]);
    EXPECT_EQ(rig.form->DefaultMenuIndex(), c[1]);
  }
}

TEST(TrayMenu, EnableMenuItemOnlyForValidPositions) {
  FakeTrayRig rig;
  rig.Load(0x0A280105);
  AddFour(*rig.form);
  rig.form->EnableMenuItem(1, false);
  // Positions outside 0 to 3 are passed over without an error, and no other item changes state.
  rig.form->EnableMenuItem(9, false);
  rig.form->EnableMenuItem(-1, false);
  EXPECT_EQ(Items(rig), (std::vector<std::string>{"A=a", "B=b(grey)", "C=c", "D=d"}));
}

// Enabled flags belong to positions. Removing 1 from A, B(grey), C, D moves C into position 1,
// where it turns grey, and D into 2, where it is enabled. Removing 0 only blanks the caption: the
// element and its key "a" stay, so the menu still has four items.
TEST(TrayMenu, RemovingMovesCaptionsAndKeysButNotStates) {
  struct Case {
    std::int32_t index;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {1, {"A=a", "C=c(grey)", "D=d"}},
      {3, {"A=a", "B=b(grey)", "C=c"}},
      {0, {"=a", "B=b(grey)", "C=c", "D=d"}},
      {4, {"A=a", "B=b(grey)", "C=c", "D=d"}},
      {-1, {"A=a", "B=b(grey)", "C=c", "D=d"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    FakeTrayRig rig;
    rig.Load(0x0A280105);
    AddFour(*rig.form);
    rig.form->EnableMenuItem(1, false);
    // The result is 0 for invalid positions too, so it does not tell whether anything was removed.
    EXPECT_EQ(rig.form->RemoveMenuItem(c.index), 0);
    EXPECT_EQ(Items(rig), c.items);
  }
}

// The blanked element still counts as used, so the next add gets position 1; only a fresh menu has
// its element 0 filled by an add.
TEST(TrayMenu, AddingAfterRemovingZeroAppends) {
  FakeTrayRig rig;
  rig.Load(0x0A280105);
  rig.form->AddMenuItem(u"A", u"a");
  rig.form->RemoveMenuItem(0);
  EXPECT_EQ(rig.form->AddMenuItem(u"B", u"b"), 1);
}

// Removing does not adjust the default index. With four items and default 3, removing one leaves
// positions 0 to 2, so 3 points past the end and the popup is given -1, no default item.
TEST(TrayMenu, DefaultLeftBehindByRemoveShowsNoBoldItem) {
  FakeTrayRig rig;
  rig.Load(0x0A280105);
  AddFour(*rig.form);
  rig.form->SetDefaultMenuIndex(3);
  rig.form->RemoveMenuItem(2);
  EXPECT_EQ(rig.form->DefaultMenuIndex(), 3);
  rig.form->ShowMenu();
  EXPECT_EQ(rig.windows.shownItems.size(), 3u);
  EXPECT_EQ(rig.windows.shownDefault, -1);
}

TEST(TrayMenu, PositionsEndAt32767) {
  FakeTrayRig rig;
  rig.Load(0x0A280105);
  // ASSERT ends the test at the first wrong position instead of reporting thousands of failures.
  for (std::int32_t i = 0; i <= 32767; ++i) ASSERT_EQ(rig.form->AddMenuItem(u"x", u"k"), i);
  EXPECT_EQ(rig.form->AddMenuItem(u"over", u"over", true), -1);
  EXPECT_EQ(rig.form->DefaultMenuIndex(), 0) << "a refused add changes nothing";
  rig.form->ShowMenu();
  EXPECT_EQ(rig.windows.shownItems.size(), 32768u);
  EXPECT_EQ(rig.windows.shownItems.back().caption, u"x");
}

TEST(TrayMenu, DismissedMenuRaisesNothing) {
  FakeTrayRig rig;
  rig.Load(0x0A280105);
  AddFour(*rig.form);
  rig.windows.menuChoice = -1;
  rig.form->ShowMenu();
  EXPECT_TRUE(rig.owner.events.empty());
}

TEST(TrayMenu, ChoiceIsReportedAfterTheMenuClosed) {
  FakeTrayRig rig;
  rig.Load(0x0A280105);
  rig.form->AddMenuItem(u"&Show", u"show", true);
  rig.form->AddMenuItem(u"&About", u"about");
  rig.windows.menuChoice = 1;
  // The owner writes into the same log as the window calls, so the log shows the event coming
  // after the popup has returned and the null message is posted.
  rig.owner.onEvent = [&](const std::string&) { rig.windows.log.push_back("event"); };
  rig.form->ShowMenu();
  EXPECT_EQ(rig.owner.events, (std::vector<std::string>{"MenuClick 1 about"}));
  EXPECT_EQ(rig.windows.log, (std::vector<std::string>{"SetForegroundWindow", "TrackPopupMenu",
                                                       "PostNull", "event"}));
}

// With version 3 a right click brings 516, 517 and 123; the owner opens the menu on 516,
// so the rest arrive inside the menu loop, maybe with another right click.
TEST(TrayMenu, CallbacksInsideTheMenuLoopOpenNoSecondPopup) {
  FakeTrayRig rig;
  rig.Load(0x0A280105);
  rig.form->AddMenuItem(u"&Show", u"show");
  rig.owner.onEvent = [&](const std::string& e) {
    if (e == "MouseDown 2") rig.form->ShowMenu();
  };
  // Runs while the popup is open. 517 raises MouseUp 2, 123 directly after it is swallowed, and
  // the second 516 raises MouseDown 2, whose handler calls ShowMenu again; that nested call must
  // return without a popup.
  rig.windows.insideMenuLoop = [&] {
    rig.windows.Callback(517);
    rig.windows.Callback(123);
    rig.windows.Callback(516);
  };
  rig.windows.menuChoice = 0;
  rig.windows.Callback(516);
  EXPECT_EQ(rig.owner.events, (std::vector<std::string>{"MouseDown 2", "MouseUp 2", "MouseDown 2",
                                                        "MenuClick 0 show"}));
  EXPECT_EQ(std::count(rig.windows.log.begin(), rig.windows.log.end(), "TrackPopupMenu"), 1);
  rig.form->ShowMenu();  // and the menu opens again afterwards
  EXPECT_EQ(std::count(rig.windows.log.begin(), rig.windows.log.end(), "TrackPopupMenu"), 2);
}

}  // namespace
