// Registration and removal of the tray icon against a recording shell, per version word.
#include <gtest/gtest.h>

#include "tests/support/FakeTrayOwner.h"

namespace {

using fakes::FakeTrayWindowFactory;
using fakes::ShellCall;

// One system and what the form must do there: wide chooses between the wide and the narrow record
// and shell call, shell5 says whether balloons and the version message are used, and cbSize is the
// record size announced to the shell.
struct Platform {
  const char* name;
  std::uint32_t version;
  bool wide;
  bool shell5;
  std::uint32_t cbSize;
};

// The wide rows are those whose version word has the top bit clear. ME (4.90) counts as shell 5
// while 98 (4.10) does not. The short sizes end with the tip: 24 bytes of leading fields plus 64
// make 88, or plus 128 make 152 when the tip is wide.
const Platform kPlatforms[] = {
    {"NT51", 0x0A280105, true, true, 936},
    {"NT40", 0x05650004, true, false, 152},
    {"ME", 0xC0005A04, false, true, 488},
    {"W98", 0xC0000A04, false, false, 88},
    {"NT61", 0x1DB10106, true, true, 936},
    {"W95", 0xC3B60004, false, false, 88},
};

// Each test runs once per row of kPlatforms with a new rig. Tests about registration itself set
// the version and create the form by hand; after rig.Load the form is registered and the list of
// shell calls starts empty, which the call counts rely on.
class TrayPlatformTest : public testing::TestWithParam<Platform> {
 protected:
  fakes::FakeTrayRig rig;

  // Shared view of a recorded call, whichever record it carried.
  static std::uint32_t Flags(const ShellCall& c) { return c.wide ? c.w.uFlags : c.a.uFlags; }
  static std::uint32_t Size(const ShellCall& c) { return c.wide ? c.w.cbSize : c.a.cbSize; }
  static std::uint32_t Id(const ShellCall& c) { return c.wide ? c.w.uID : c.a.uID; }
  static std::uint32_t Icon(const ShellCall& c) { return c.wide ? c.w.hIcon : c.a.hIcon; }
  static std::uint32_t Timeout(const ShellCall& c) { return c.wide ? c.w.uTimeout : c.a.uTimeout; }
  // The wide tip is stored as bytes, so its size is given in bytes, and the text ends at the first
  // zero code unit.
  static std::u16string Tip(const ShellCall& c) {
    if (c.wide) return tray::BytesToString(c.w.szTip, sizeof c.w.szTip);
    return platform::FromUtf8(c.a.szTip);  // ASCII here
  }
};

// Creating the form makes neither a window nor a shell call; the first use, here AddMenuItem, does
// both. Shells from version 5 also get a set-version call, which has to follow the add because it
// applies to an icon that already exists.
TEST_P(TrayPlatformTest, RegistersOnFirstUse) {
  const Platform& p = GetParam();
  rig.shell.version = p.version;
  rig.form = rig.factory.Create(rig.owner);
  EXPECT_TRUE(rig.shell.calls.empty()) << "nothing before the first use";
  EXPECT_EQ(rig.windows.created, 0);

  EXPECT_EQ(rig.form->AddMenuItem(u"&Show", u"show", true), 0);
  EXPECT_EQ(rig.windows.created, 1);
  const auto& calls = rig.shell.calls;
  ASSERT_EQ(calls.size(), p.shell5 ? 2u : 1u);
  EXPECT_EQ(calls[0].message, tray::kNimAdd);
  if (p.shell5) {
    EXPECT_EQ(calls[1].message, tray::kNimSetVersion);
  }
  for (const ShellCall& c : calls) {
    EXPECT_EQ(c.wide, p.wide);
    EXPECT_EQ(Size(c), p.cbSize);
    // 7 is 1 + 2 + 4: callback message, icon and tip together.
    EXPECT_EQ(Flags(c), 7u);
    EXPECT_EQ(c.wide ? c.w.hWnd : c.a.hWnd, FakeTrayWindowFactory::kHwnd);
    EXPECT_EQ(c.wide ? c.w.uCallbackMessage : c.a.uCallbackMessage, 512u);
    EXPECT_EQ(Id(c), tray::frmSysTray::kIconId);
    EXPECT_EQ(Icon(c), FakeTrayWindowFactory::kIcon);
    EXPECT_EQ(Tip(c), u"Grinlet");
    // The time-out field doubles as the version number in the set-version call, so it holds 3 on
    // the newer shells, already in the add.
    EXPECT_EQ(Timeout(c), p.shell5 ? 3u : 0u);
    EXPECT_EQ(c.wide ? c.w.dwReserved : c.a.dwReserved, 0u);
  }
  EXPECT_EQ(rig.form->ToolTip(), u"Grinlet");
  EXPECT_EQ(rig.form->IconHandle(), FakeTrayWindowFactory::kIcon);
}

TEST_P(TrayPlatformTest, UnloadDeletesTheSameIconOnceEvenWhenTheShellRefused) {
  const Platform& p = GetParam();
  // Every call is answered with false, registration included, so the form never learns of an icon.
  // The delete must go out all the same.
  rig.shell.otherwise = false;
  rig.Load(p.version);
  rig.form->SetIconHandle(0x777);
  // Drops the refused calls made so far, so that what follows counts only the delete.
  rig.shell.calls.clear();

  rig.form->Unload();
  ASSERT_EQ(rig.shell.calls.size(), 1u);
  const ShellCall& c = rig.shell.calls[0];
  EXPECT_EQ(c.message, tray::kNimDelete);
  EXPECT_EQ(c.wide, p.wide);
  // Window and uID together identify the icon to the shell, so both must be the ones it was added
  // with; the changed icon handle plays no part.
  EXPECT_EQ(Id(c), tray::frmSysTray::kIconId);
  EXPECT_EQ(c.wide ? c.w.hWnd : c.a.hWnd, FakeTrayWindowFactory::kHwnd);
  EXPECT_TRUE(rig.windows.destroyed);

  // A second Unload, a later change and the final release must each find the form already unloaded
  // and leave the shell alone.
  rig.form->Unload();
  rig.form->SetToolTip(u"after");
  rig.form.reset();
  EXPECT_EQ(rig.shell.calls.size(), 1u) << "an unloaded form calls the shell no more";
  EXPECT_FALSE(rig.windows.alive);
}

// An owner that just drops its last reference gets the same clean-up as one calling Unload: one
// delete for the icon, and the window is gone.
TEST_P(TrayPlatformTest, ReleasingWithoutUnloadStillRemovesTheIcon) {
  rig.Load(GetParam().version);
  rig.form.reset();
  ASSERT_EQ(rig.shell.calls.size(), 1u);
  EXPECT_EQ(rig.shell.calls[0].message, tray::kNimDelete);
  EXPECT_FALSE(rig.windows.alive);
}

// Each change is one modify call whose flags name only the field that changed: 4 for the tip, 2
// for the icon, 16 for the balloon. The last tip change sends 4 and not 20, so the balloon flag
// does not linger and show the balloon again.
TEST_P(TrayPlatformTest, EachChangeSendsItsOwnFlag) {
  const Platform& p = GetParam();
  rig.Load(p.version);
  rig.form->SetToolTip(u"Tip one");
  rig.form->SetIconHandle(FakeTrayWindowFactory::kIcon);  // the same: nothing
  rig.form->SetIconHandle(0x4242);
  rig.form->ShowBalloonTip(u"Grinlet is still running.", u"Grinlet Minimized", 1);
  rig.form->SetToolTip(u"Tip two");

  std::vector<std::uint32_t> flags;
  for (const ShellCall& c : rig.shell.calls) {
    EXPECT_EQ(c.message, tray::kNimModify);
    EXPECT_EQ(c.wide, p.wide);
    EXPECT_EQ(Size(c), p.cbSize);
    EXPECT_EQ(Id(c), tray::frmSysTray::kIconId) << "one uID for every call";
    flags.push_back(Flags(c));
  }
  if (p.shell5)
    EXPECT_EQ(flags, (std::vector<std::uint32_t>{4, 2, 16, 4}));
  else
    EXPECT_EQ(flags, (std::vector<std::uint32_t>{4, 2, 4})) << "no balloon before shell 5";
  EXPECT_EQ(rig.form->ToolTip(), u"Tip two");
  EXPECT_EQ(rig.form->IconHandle(), 0x4242u);
  // The record keeps its other fields up to date, so the last tip change also carries the new icon
  // handle.
  EXPECT_EQ(Icon(rig.shell.calls.back()), 0x4242u);
}

TEST_P(TrayPlatformTest, TaskbarCreatedAddsTheIconAgainAsItIsNow) {
  const Platform& p = GetParam();
  rig.Load(p.version);
  rig.form->SetToolTip(u"Now");
  rig.form->SetIconHandle(0x5151);
  // A balloon puts its own time-out, here 12000, into the field that also holds the version, so
  // the form has to set it back to 3 before it adds the icon again.
  rig.form->ShowBalloonTip(u"b", u"t", 1, 12000);
  rig.shell.calls.clear();

  // A restarted shell knows none of the old icons, so this must be a full add with current values,
  // not a modify.
  rig.windows.TaskbarCreated();
  const auto& calls = rig.shell.calls;
  ASSERT_EQ(calls.size(), p.shell5 ? 2u : 1u);
  EXPECT_EQ(calls[0].message, tray::kNimAdd);
  if (p.shell5) {
    EXPECT_EQ(calls[1].message, tray::kNimSetVersion);
  }
  for (const ShellCall& c : calls) {
    EXPECT_EQ(Flags(c), 7u) << "no balloon again";
    EXPECT_EQ(Size(c), p.cbSize);
    EXPECT_EQ(Id(c), tray::frmSysTray::kIconId);
    EXPECT_EQ(Icon(c), 0x5151u);
    EXPECT_EQ(Tip(c), u"Now");
    if (p.shell5) {
      EXPECT_EQ(Timeout(c), 3u);
    }
  }
}

// A shell that is not up yet (at log-on) refuses the icon: the form tries again on its
// timer until the shell takes it, each time with the record as it is by then.
TEST_P(TrayPlatformTest, ARefusedIconIsAddedAgainUntilTheShellTakesIt) {
  const Platform& p = GetParam();
  rig.shell.version = p.version;
  // Two tries refused (each an add and the modify after it, and the tip's modify between).
  rig.shell.answers = {false, false, false, false, false};
  rig.form = rig.factory.Create(rig.owner);
  rig.form->AddMenuItem(u"&Show", u"show", true);
  EXPECT_FALSE(rig.form->HasIcon());
  EXPECT_EQ(rig.windows.timerMs, tray::frmSysTray::kRetryMs);
  // The modify for this tip is refused too, but the text is kept in the record and goes out with
  // the later adds.
  rig.form->SetToolTip(u"Later tip");
  rig.windows.Tick();
  EXPECT_FALSE(rig.form->HasIcon());
  EXPECT_EQ(rig.windows.timerMs, tray::frmSysTray::kRetryMs);
  // The five refusals are used up: add and modify at first use, one modify for the tip, add and
  // modify at the first tick. The third add is therefore accepted, and no modify follows it.
  rig.windows.Tick();
  EXPECT_TRUE(rig.form->HasIcon());
  EXPECT_EQ(rig.windows.timerMs, 0u);
  rig.windows.Tick();  // one already due: nothing more

  using tray::kNimAdd, tray::kNimModify, tray::kNimSetVersion;
  // Each refused add is followed by a modify, which a timed-out add would have let in.
  std::vector<std::uint32_t> expected = {kNimAdd, kNimModify, kNimModify, kNimAdd, kNimModify, kNimAdd};
  if (p.shell5) expected.push_back(kNimSetVersion);
  EXPECT_EQ(rig.shell.Messages(), expected);
  // Index 5 is the accepted add, after the five refused calls. It is a complete registration, with
  // all three flags and the tip set in the meantime.
  const ShellCall& added = rig.shell.calls.at(5);
  EXPECT_EQ(Flags(added), 7u);
  EXPECT_EQ(Id(added), tray::frmSysTray::kIconId);
  EXPECT_EQ(Tip(added), u"Later tip");
  EXPECT_EQ(Timeout(added), p.shell5 ? 3u : 0u);
}

// A busy shell may time out on an add it carries out all the same; adding again would
// fail for ever, so the form believes the modify that finds the icon.
TEST_P(TrayPlatformTest, AnAddThatTimedOutButWorkedIsNotRepeated) {
  const Platform& p = GetParam();
  rig.shell.answers = {false, true};  // the add "fails", the modify finds the icon
  rig.shell.version = p.version;
  rig.form = rig.factory.Create(rig.owner);
  rig.form->AddMenuItem(u"&Show", u"show", true);
  EXPECT_TRUE(rig.form->HasIcon());
  // The successful modify proves that the icon is there, so no retry timer is started; on the
  // newer shells registration goes on with the set-version call.
  EXPECT_EQ(rig.windows.timerMs, 0u);
  std::vector<std::uint32_t> expected = {tray::kNimAdd, tray::kNimModify};
  if (p.shell5) expected.push_back(tray::kNimSetVersion);
  EXPECT_EQ(rig.shell.Messages(), expected);
}

TEST_P(TrayPlatformTest, AnIconLostWithTheShellIsAddedOnceTheNewShellTakesIt) {
  const Platform& p = GetParam();
  rig.Load(p.version);
  // The shell restarted and is not ready yet: its first add and the modify after it fail.
  rig.shell.answers = {false, false};
  rig.windows.TaskbarCreated();
  // The icon accepted at Load no longer counts once the new shell has refused it; HasIcon follows
  // the latest registration.
  EXPECT_FALSE(rig.form->HasIcon());
  rig.windows.Tick();
  EXPECT_TRUE(rig.form->HasIcon());
  rig.form.reset();
  using tray::kNimAdd, tray::kNimDelete, tray::kNimModify, tray::kNimSetVersion;
  std::vector<std::uint32_t> expected = {kNimAdd, kNimModify, kNimAdd};
  if (p.shell5) expected.push_back(kNimSetVersion);
  expected.push_back(kNimDelete);  // and removed at the end
  EXPECT_EQ(rig.shell.Messages(), expected);
}

TEST_P(TrayPlatformTest, BalloonRecordsItsFieldsOrNothingBeforeShell5) {
  const Platform& p = GetParam();
  rig.Load(p.version);
  rig.form->ShowBalloonTip(u"Message", u"Title", 2);
  if (!p.shell5) {
    EXPECT_TRUE(rig.shell.calls.empty());
    return;
  }
  ASSERT_EQ(rig.shell.calls.size(), 1u);
  const ShellCall& c = rig.shell.calls[0];
  // No time-out was passed, so this is the default of 30000.
  EXPECT_EQ(Timeout(c), 30000u);
  EXPECT_EQ(c.wide ? c.w.dwInfoFlags : c.a.dwInfoFlags, 2u);
  if (c.wide) {
    // 512 and 128 are bytes, room for 256 and 64 code units including the terminator.
    EXPECT_EQ(tray::BytesToString(c.w.szInfo, 512), u"Message");
    EXPECT_EQ(tray::BytesToString(c.w.szInfoTitle, 128), u"Title");
  } else {
    EXPECT_STREQ(c.a.szInfo, "Message");
    EXPECT_STREQ(c.a.szInfoTitle, "Title");
  }
}

// The platform name becomes part of the test name, so names in kPlatforms must be unique and made
// of letters, digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Versions, TrayPlatformTest, testing::ValuesIn(kPlatforms),
                         [](const auto& info) { return std::string(info.param.name); });

// Text cuts: tip 127 (63 on the old wide record), balloon 255, title 63.
TEST(TrayTexts, LongTextsAreCutPerRecord) {
  struct Case {
    std::uint32_t version;
    std::size_t tip;
  };
  // The old wide tip has 128 bytes, 64 code units, so 63 characters and a zero. Both narrow
  // versions keep 127, whatever size is announced to the shell.
  const Case cases[] = {{0x0A280105, 127}, {0x05650004, 63}, {0xC0005A04, 127}, {0xC0000A04, 127}};
  std::u16string longText;
  for (int i = 0; i < 300; ++i) longText += static_cast<char16_t>(u'a' + i % 26);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.version);
    fakes::FakeTrayRig rig;
    rig.Load(c.version);
    rig.form->SetToolTip(longText);
    EXPECT_EQ(rig.form->ToolTip(), longText.substr(0, c.tip));
    const ShellCall& tipCall = rig.shell.calls.at(0);
    if (tipCall.wide) {
      // Bytes up to the end of the tip must be zero. On the old record that end is 128, which is
      // also where its announced 152 bytes stop (24 + 128).
      const std::size_t limit = c.tip == 127 ? 256 : 128;
      EXPECT_EQ(tray::BytesToString(tipCall.w.szTip, 256), longText.substr(0, c.tip));
      for (std::size_t i = c.tip * 2; i < limit; ++i) ASSERT_EQ(tipCall.w.szTip[i], 0) << i;
    } else {
      EXPECT_EQ(std::string(tipCall.a.szTip), platform::ToUtf8(longText.substr(0, 127)));
    }
    rig.form->ShowBalloonTip(longText, longText.substr(0, 80), 1);
    // These two systems have no balloon, so the call above recorded nothing and there is no second
    // call to look at.
    if (c.version == 0x05650004 || c.version == 0xC0000A04) continue;
    const ShellCall& b = rig.shell.calls.at(1);
    if (b.wide) {
      EXPECT_EQ(tray::BytesToString(b.w.szInfo, 512), longText.substr(0, 255));
      EXPECT_EQ(tray::BytesToString(b.w.szInfoTitle, 128), longText.substr(0, 63));
    } else {
      EXPECT_EQ(std::string(b.a.szInfo), platform::ToUtf8(longText.substr(0, 255)));
      EXPECT_EQ(std::string(b.a.szInfoTitle), platform::ToUtf8(longText.substr(0, 63)));
    }
  }
}

TEST(TrayTexts, TimeOutOutsideTheLongRangeIsAnErrorWithoutACall) {
  for (std::uint32_t version : {0x0A280105u, 0xC0005A04u}) {
    SCOPED_TRACE(testing::Message() << std::hex << version);
    fakes::FakeTrayRig rig;
    rig.Load(version);
    // 3e9 is above 2147483647, the largest 32-bit signed value. The conversion fails before the
    // shell is called.
    EXPECT_THROW(rig.form->ShowBalloonTip(u"kept", u"t", 1, 3e9), platform::Error);
    EXPECT_TRUE(rig.shell.calls.empty());
    // The texts were stored before the time-out failed: the next call carries them.
    rig.form->SetToolTip(u"tip");
    const fakes::ShellCall& tip = rig.shell.calls.at(0);
    // "kept" is eight bytes in the wide record; comparing ten includes the zero code unit behind
    // it.
    if (tip.wide)
      EXPECT_EQ(std::memcmp(tip.w.szInfo, "k\0e\0p\0t\0\0\0", 10), 0);
    else
      EXPECT_STREQ(tip.a.szInfo, "kept");
    rig.form->ShowBalloonTip(u"m", u"t", 1, 2.5);  // rounds half to even
    const fakes::ShellCall& c = rig.shell.calls.at(1);
    EXPECT_EQ(c.wide ? c.w.uTimeout : c.a.uTimeout, 2u);
  }
}

TEST(TrayTexts, SameTipIsSentAgainWideButNotNarrow) {
  for (std::uint32_t version : {0x0A280105u, 0xC0005A04u}) {
    SCOPED_TRACE(testing::Message() << std::hex << version);
    fakes::FakeTrayRig rig;
    rig.Load(version);
    rig.form->SetToolTip(u"Grinlet");  // what registration put there
    rig.form->SetToolTip(u"Other");
    rig.form->SetToolTip(u"Other");
    // Wide sends all three. Narrow compares with the tip it holds, so only the first "Other"
    // differs and is sent.
    EXPECT_EQ(rig.shell.calls.size(), version == 0x0A280105u ? 3u : 1u);
  }
}

TEST(TrayTexts, NarrowTipHoldsWhatTheCodePageCouldRepresent) {
  fakes::FakeTrayRig rig;
  rig.Load(0xC0005A04);
  rig.form->SetToolTip(u"Grinlet \u263A");  // no smiley in the code page
  ASSERT_EQ(rig.shell.calls.size(), 1u);
  EXPECT_STREQ(rig.shell.calls[0].a.szTip, "Grinlet ?");
  EXPECT_EQ(rig.form->ToolTip(), u"Grinlet ?");
  // The held tip differs from the new one, so the same text is sent once more.
  rig.form->SetToolTip(u"Grinlet \u263A");
  EXPECT_EQ(rig.shell.calls.size(), 2u);
  // Equal to the held, already converted tip, so nothing is sent. The comparison uses the text as
  // passed in, before conversion.
  rig.form->SetToolTip(u"Grinlet ?");
  EXPECT_EQ(rig.shell.calls.size(), 2u);
}

// The application description becomes the first tip, cut from 200 to 127 characters. The announced
// size of 88 covers only 64 bytes of tip, yet the record itself still holds all 127.
TEST(TrayTexts, NarrowRegistrationKeepsALongDescriptionOf127) {
  fakes::FakeTrayRig rig;
  rig.appInfo.description = std::u16string(200, u'd');
  rig.shell.version = 0xC0000A04;
  rig.form = rig.factory.Create(rig.owner);
  rig.form->AddMenuItem(u"x");
  EXPECT_EQ(std::string(rig.shell.calls.at(0).a.szTip), std::string(127, 'd'));
  EXPECT_EQ(rig.shell.calls.at(0).a.cbSize, 88u) << "the old record is not shortened for";
}

TEST(TrayTexts, EmptyTextsClearTheFieldInBothRecords) {
  for (std::uint32_t version : {0x0A280105u, 0xC0005A04u}) {
    SCOPED_TRACE(testing::Message() << std::hex << version);
    fakes::FakeTrayRig rig;
    rig.Load(version);
    rig.form->ShowBalloonTip(u"first", u"Title");
    // The title is left out here, and "Title" from the first balloon must not show again.
    // StringToBytes writes nothing for an empty text, so that routine alone would leave the old
    // title standing in a wide field.
    rig.form->ShowBalloonTip(u"second");
    const ShellCall& c = rig.shell.calls.back();
    if (c.wide)
      EXPECT_EQ(tray::BytesToString(c.w.szInfoTitle, 128), u"");
    else
      EXPECT_STREQ(c.a.szInfoTitle, "");
    rig.form->SetToolTip(u"");
    EXPECT_EQ(rig.form->ToolTip(), u"");
  }
}

}  // namespace
