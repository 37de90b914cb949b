// Start-up: the previous-instance test, the options, the one-time set-up and the window
// routines.
#include <gtest/gtest.h>

#include "tests/support/PaletteFixture.h"
#include "palette/frmMain.h"

using fakes::PaletteFixture;

class Startup : public ::testing::Test, protected PaletteFixture {
 protected:
  Startup() { SmileySet({"a.gif", "b.gif"}, "1\r\none\r\n\r\n"); }
  fakes::FakePaletteView& W() { return *windows.last; }
  palette::frmMain form{rt};
};

TEST_F(Startup, SecondInstanceShowsTheMessageAndEnds) {
  app.prevInstance = true;
  EXPECT_FALSE(form.Form_Initialize());
  EXPECT_EQ(log.calls, (std::vector<std::string>{
                           "MsgBox(48,An Instance of Grinlet 2.0 is already running.)"}));
  EXPECT_EQ(windows.last, nullptr);
}

TEST_F(Startup, NoWindowIsAnErrorBoxAndAnEnd) {
  windows.refuse = true;
  EXPECT_FALSE(form.Form_Initialize());
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].prompt, u"Grinlet could not create its window and cannot start.");
  EXPECT_EQ(boxes.shown[0].style, platform::mb::IconError);
  // Nothing started that would keep the program going without a window.
  EXPECT_TRUE(log.Matching("SetTimer").empty());
  EXPECT_TRUE(log.Matching("LoadPicture").empty());
  EXPECT_TRUE(log.Matching("SaveSetting").empty());
}

TEST_F(Startup, RunsItsStepsInOrder) {
  ASSERT_TRUE(form.Form_Initialize());
  // The first option, then the window (both timers run from then on), the second option,
  // layered and opaque, topmost, the smiley set.
  std::vector<std::string> expected = {
      "GetSetting(Quorvane,Grinlet 2.0,Transparency)",
      "CreateWindow",
      "SetTimer(tmrForm,500)",
      "SetTimer(tmrTranslucent,5000)",
      "SetChecked(mnuTransparency,1)",
      "GetSetting(Quorvane,Grinlet 2.0,AlwaysOnTop)",
      "SetChecked(mnuAlwaysOnTop,1)",
      "GetWindowLongA(4096,-20)",
      "SetWindowLongA(4096,-20,524288)",
      "SetLayeredWindowAttributes(4096,0,255,2)",
      "SetWindowPos(4096,-1,3)",
      "LoadPicture(C:\\Apps\\Grinlet\\Smileys\\a.gif)",
  };
  std::vector<std::string> got;
  for (const auto& c : log.calls) {
    if (c == "DoEvents") continue;
    got.push_back(c);
    if (c.rfind("LoadPicture", 0) == 0) break;
  }
  EXPECT_EQ(got, expected);
  EXPECT_FALSE(form.m_bExiting);
  EXPECT_EQ(form.module().gTargetInfo.cbSize, 48u);
  EXPECT_EQ(form.module().gFileSystem, &files);
  EXPECT_TRUE(form.tmrForm.Enabled());
  EXPECT_EQ(form.tmrTranslucent.Interval(), 5000u);
  EXPECT_TRUE(log.Matching("SaveSetting").empty());  // start-up never writes
}

TEST_F(Startup, OptionTexts) {
  struct Case {
    const char* stored;  // nullptr: nothing stored
    bool value;
  } cases[] = {{nullptr, true}, {"True", true}, {"False", false}, {"false", false},
               {"FALSE", false}, {"", true},    {"0", true},      {"garbage", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(missing)");
    PaletteFixture f;
    f.SmileySet({}, "");
    if (c.stored) {
      f.settings.values["Quorvane\\Grinlet 2.0\\Transparency"] = c.stored;
      f.settings.values["Quorvane\\Grinlet 2.0\\AlwaysOnTop"] = c.stored;
    }
    palette::frmMain form(f.rt);
    ASSERT_TRUE(form.Form_Initialize());
    EXPECT_EQ(form.m_bTransparency, c.value);
    EXPECT_EQ(form.m_bAlwaysOnTop, c.value);
    EXPECT_EQ(f.windows.last->transparency, c.value);
    EXPECT_EQ(f.windows.last->alwaysOnTop, c.value);
    // Opaque whatever the options; no stacking call at all with the option off.
    EXPECT_EQ(f.user32.alpha[fakes::FakePaletteView::kHwnd], 255);
    EXPECT_EQ(f.log.Matching("SetWindowPos").size(), c.value ? 1u : 0u);
    EXPECT_TRUE(f.log.Matching("SaveSetting").empty());
  }
}

TEST_F(Startup, ShowsTheWindowOnlyAfterTheSetIsLoaded) {
  ASSERT_TRUE(form.Form_Initialize());
  EXPECT_FALSE(W().visible);
  form.ShowStartupWindow();
  EXPECT_TRUE(W().visible);
}

class Opacity : public ::testing::Test, protected PaletteFixture {
 protected:
  palette::modMain mod{rt};
};

TEST_F(Opacity, SetsTheLayeredStyleEveryTime) {
  user32.exStyle[7] = 0x88;
  mod.SetWindowOpacity(7, 100);
  mod.SetWindowOpacity(7, 255);
  EXPECT_EQ(log.Matching("SetWindowLongA"),
            (std::vector<std::string>{"SetWindowLongA(7,-20,524424)", "SetWindowLongA(7,-20,524424)"}));
  EXPECT_EQ(user32.alpha[7], 255);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Opacity, AlphaOutOfRangeFailsAfterTheStyleIsSet) {
  for (std::int16_t alpha : {-1, 256}) {
    SCOPED_TRACE(alpha);
    log.calls.clear();
    boxes.shown.clear();
    mod.SetWindowOpacity(7, alpha);
    EXPECT_EQ(log.calls.size(), 3u);
    EXPECT_EQ(log.calls[1], "SetWindowLongA(7,-20,524288)");
    EXPECT_EQ(log.calls[2], "MsgBox(0,Overflow Source : Grinlet)");
  }
}

TEST_F(Opacity, MissingLayeredApiShowsItsErrorAndGoesOn) {
  user32.hasLayered = false;
  mod.SetWindowOpacity(7, 255);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].prompt,
            u"Can't find DLL entry point SetLayeredWindowAttributes in user32 Source : Grinlet");
  EXPECT_EQ(boxes.shown[0].style, platform::mb::Ok);
}

TEST_F(Opacity, AlwaysOnTopOffLeavesTheBandWithoutActivating) {
  mod.SetAlwaysOnTop(7, true);
  mod.SetAlwaysOnTop(7, false);
  // To the bottom (1), then the top (0) of the ordinary band; flags 19: no size, no move,
  // no activation. An activating call would keep the window in the topmost band.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"SetWindowPos(7,-1,3)", "SetWindowPos(7,1,19)",
                                                  "SetWindowPos(7,0,19)"}));
}
