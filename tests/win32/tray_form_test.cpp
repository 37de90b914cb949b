// The tray form with the real shell and hidden window, in Wine's virtual desktop.
#include "win32/Win32AnsiCodec.h"
#include "win32/Win32TrayShell.h"
#include "win32/Win32TrayWindow.h"
#include "app/TrayForms.h"
#include "tray/frmSysTray.h"
#include "tests/support/RecordingTrayOwner.h"
#include "tests/support/FakeAppInfo.h"
#include "tests/win32/tray_test_support.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using traytest::Call;
using traytest::RecordingShell;

using Owner = fakes::FakeTrayOwner;

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

HWND TrayHwnd() { return FindWindowW(L"GrinletSysTray", L"Sys Tray Interface"); }

// Whether the shell still knows the icon: a modify that changes nothing.
bool IconKnown(HWND hwnd, UINT id) {
  NOTIFYICONDATAW nid{};
  nid.cbSize = 936;
  nid.hWnd = hwnd;
  nid.uID = id;
  return Shell_NotifyIconW(NIM_MODIFY, &nid) != FALSE;
}

// What the timer saw of the open popup, and the keys it then pressed.
struct MenuScript {
  std::vector<WPARAM> keys;
  std::function<void()> beforeKeys;
  bool seen = false;
  int count = -1;
  UINT defaultId = 0;
  UINT separatorState = 0;
  UINT exitState = 0;
  int tries = 0;
};
MenuScript* gScript = nullptr;

void CALLBACK MenuTimer(HWND, UINT, UINT_PTR id, DWORD) {
  MenuScript& s = *gScript;
  HWND popup = FindWindowW(L"#32768", nullptr);
  if (!popup || !IsWindowVisible(popup)) {
    if (++s.tries > 50) {
      KillTimer(nullptr, id);
      EndMenu();
    }
    return;
  }
  KillTimer(nullptr, id);
  s.seen = true;
  HMENU menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
  s.count = GetMenuItemCount(menu);
  s.defaultId = GetMenuDefaultItem(menu, FALSE, 0);
  s.separatorState = GetMenuState(menu, 2, MF_BYPOSITION);
  s.exitState = GetMenuState(menu, 3, MF_BYPOSITION);
  if (s.beforeKeys) s.beforeKeys();
  for (WPARAM key : s.keys) PostMessageW(popup, WM_KEYDOWN, key, 0);
}

class TrayWine : public testing::Test {
 protected:
  RecordingShell shell;
  win32::Win32TrayWindowFactory windows{GetModuleHandleW(nullptr)};
  fakes::FakeAppInfo appInfo;
  win32::Win32AnsiCodec codec;
  tray::SysTrayFactory factory{shell, windows, appInfo, codec};
  Owner owner;
  std::shared_ptr<tray::TrayForm> form = factory.Create(owner);
  MenuScript script;

  void SetUp() override { gScript = &script; }
  void TearDown() override {
    form.reset();
    Pump();
    gScript = nullptr;
  }
  void AddPaletteItems() {
    form->AddMenuItem(u"&Show", u"show", true);
    form->AddMenuItem(u"&About", u"about");
    form->AddMenuItem(u"-", u"");
    form->AddMenuItem(u"E&xit", u"exit");
  }
  void Post(UINT code) { PostMessageW(TrayHwnd(), WM_MOUSEMOVE, tray::frmSysTray::kIconId, code); }
};

TEST_F(TrayWine, RegistersAndRemovesTheIcon) {
  ASSERT_EQ(TrayHwnd(), nullptr);
  form->AddMenuItem(u"&Show", u"show", true);
  HWND hwnd = TrayHwnd();
  ASSERT_NE(hwnd, nullptr);
  EXPECT_FALSE(IsWindowVisible(hwnd));
  const UINT id = tray::frmSysTray::kIconId;
  EXPECT_TRUE(form->HasIcon());

  // Wine reports NT 6.1 by default: the wide version-5 record.
  ASSERT_EQ(shell.calls.size(), 2u);
  EXPECT_EQ(shell.calls[0].message, static_cast<UINT>(NIM_ADD));
  EXPECT_EQ(shell.calls[1].message, static_cast<UINT>(NIM_SETVERSION));
  for (const Call& c : shell.calls) {
    EXPECT_TRUE(c.wide);
    EXPECT_EQ(c.cbSize, 936u);
    EXPECT_EQ(c.uFlags, 7u);
    EXPECT_TRUE(c.result);
  }
  EXPECT_TRUE(IconKnown(hwnd, id));

  form->SetToolTip(u"Grinlet");
  form->SetIconHandle(static_cast<std::uint32_t>(
      reinterpret_cast<UINT_PTR>(LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_WARNING)))));
  form->ShowBalloonTip(u"Grinlet is still running. Use the tray icon to open the smiley window.",
                       u"Grinlet Minimized", 1, 30000);
  ASSERT_EQ(shell.calls.size(), 5u);
  for (std::size_t i = 2; i < 5; ++i) {
    EXPECT_EQ(shell.calls[i].message, static_cast<UINT>(NIM_MODIFY));
    EXPECT_TRUE(shell.calls[i].result) << i;
  }
  EXPECT_TRUE(IconKnown(hwnd, id)) << "uID names the icon after its picture changed";

  form->Unload();
  ASSERT_EQ(shell.calls.size(), 6u);
  EXPECT_EQ(shell.calls[5].message, static_cast<UINT>(NIM_DELETE));
  EXPECT_TRUE(shell.calls[5].result);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_FALSE(IconKnown(hwnd, id));
}

TEST_F(TrayWine, PostedCallbacksBecomeEvents) {
  form->AddMenuItem(u"&Show", u"show", true);
  for (UINT code : {512u, 513u, 514u, 515u, 514u, 1024u, 516u, 517u, 123u, 518u, 519u, 1025u,
                    1026u, 1027u, 1028u, 1029u})
    Post(code);
  Pump();
  EXPECT_EQ(owner.events,
            (std::vector<std::string>{"MouseMove", "MouseDown 1", "DoubleClick 1", "MouseDown 1",
                                      "MouseDown 2", "MouseUp 2", "DoubleClick 2", "KeySelect",
                                      "BalloonShow", "BalloonHide", "BalloonTimeOut",
                                      "BalloonClicked"}));
}

// WM_CLOSE (taskkill sends one to every window of the process) reaches the owner; the
// window and the icon stay.
TEST_F(TrayWine, WmCloseAsksTheOwnerAndKeepsWindowAndIcon) {
  form->AddMenuItem(u"&Show", u"show", true);
  HWND hwnd = TrayHwnd();
  PostMessageW(hwnd, WM_CLOSE, 0, 0);
  Pump();
  EXPECT_EQ(owner.events, (std::vector<std::string>{"CloseRequest"}));
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_TRUE(IconKnown(hwnd, tray::frmSysTray::kIconId));
}

// The retry timer is the window's own: its ticks reach the form.
TEST_F(TrayWine, ARefusedIconIsAddedByTheTimer) {
  form->AddMenuItem(u"&Show", u"show", true);
  HWND hwnd = TrayHwnd();
  NOTIFYICONDATAW nid{};
  nid.cbSize = 936;
  nid.hWnd = hwnd;
  nid.uID = tray::frmSysTray::kIconId;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &nid));  // the shell lost it
  shell.refuseNext = 1;                               // and the next shell refuses once
  SendMessageW(hwnd, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  EXPECT_FALSE(form->HasIcon());
  EXPECT_FALSE(IconKnown(hwnd, tray::frmSysTray::kIconId));
  for (int i = 0; i < 300 && !form->HasIcon(); ++i) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    Pump();
  }
  EXPECT_TRUE(form->HasIcon());
  EXPECT_TRUE(IconKnown(hwnd, tray::frmSysTray::kIconId));
}

TEST_F(TrayWine, OwnerReleasesTheFormOnDoubleClick) {
  form->AddMenuItem(u"&Show", u"show", true);
  HWND hwnd = TrayHwnd();
  const UINT id = tray::frmSysTray::kIconId;
  owner.onEvent = [&](const std::string&) {
    form->Unload();
    form.reset();
  };
  Post(515);
  Post(514);  // arrives at a window that is gone
  Pump();
  EXPECT_EQ(owner.events, (std::vector<std::string>{"DoubleClick 1"}));
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_FALSE(IconKnown(hwnd, id));
  EXPECT_EQ(shell.calls.back().message, static_cast<UINT>(NIM_DELETE));
}

TEST_F(TrayWine, TaskbarCreatedAddsTheIconAgain) {
  form->AddMenuItem(u"&Show", u"show", true);
  form->SetToolTip(u"Grinlet again");
  HWND hwnd = TrayHwnd();
  const UINT id = tray::frmSysTray::kIconId;
  NOTIFYICONDATAW nid{};
  nid.cbSize = 936;
  nid.hWnd = hwnd;
  nid.uID = id;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &nid));  // as if the shell had restarted
  shell.calls.clear();

  SendMessageW(hwnd, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  ASSERT_EQ(shell.calls.size(), 2u);
  EXPECT_EQ(shell.calls[0].message, static_cast<UINT>(NIM_ADD));
  EXPECT_EQ(shell.calls[0].uFlags, 7u);
  EXPECT_TRUE(shell.calls[0].result);
  EXPECT_EQ(shell.calls[1].message, static_cast<UINT>(NIM_SETVERSION));
  EXPECT_TRUE(IconKnown(hwnd, id));
  EXPECT_EQ(form->ToolTip(), u"Grinlet again");
}

TEST_F(TrayWine, PopupShowsTheItemsAndReportsTheChoice) {
  AddPaletteItems();
  form->EnableMenuItem(3, false);
  script.keys = {VK_DOWN, VK_DOWN, VK_RETURN};
  SetTimer(nullptr, 0, 100, MenuTimer);
  form->ShowMenu();
  ASSERT_TRUE(script.seen);
  EXPECT_EQ(script.count, 4);
  EXPECT_EQ(script.defaultId, 1u) << "position 0 in bold";
  EXPECT_TRUE(script.separatorState & MF_SEPARATOR);
  EXPECT_TRUE(script.exitState & MF_GRAYED);
  EXPECT_EQ(owner.events, (std::vector<std::string>{"MenuClick 1 about"}));
}

TEST_F(TrayWine, DismissedPopupRaisesNothing) {
  AddPaletteItems();
  form->SetDefaultMenuIndex(1);
  script.keys = {VK_ESCAPE};
  SetTimer(nullptr, 0, 100, MenuTimer);
  form->ShowMenu();
  ASSERT_TRUE(script.seen);
  EXPECT_EQ(script.defaultId, 2u);
  EXPECT_TRUE(owner.events.empty());
}

// The palette's way: the menu opens on the right-button press, so the release, the
// context-menu code and maybe another press arrive while it is open.
TEST_F(TrayWine, RightClickOpensTheMenuAndTheRestArrivesInsideIt) {
  AddPaletteItems();
  HWND hwnd = TrayHwnd();
  const UINT id = tray::frmSysTray::kIconId;
  owner.onEvent = [&](const std::string& e) {
    if (e == "MouseDown 2") form->ShowMenu();
    if (e == "MenuClick 3 exit") {
      form->Unload();
      form.reset();
    }
  };
  script.beforeKeys = [&] {
    SendMessageW(hwnd, WM_MOUSEMOVE, id, 517);
    SendMessageW(hwnd, WM_MOUSEMOVE, id, 123);
    SendMessageW(hwnd, WM_MOUSEMOVE, id, 516);
  };
  script.keys = {VK_UP, VK_RETURN};
  SetTimer(nullptr, 0, 100, MenuTimer);
  Post(516);
  Pump();
  ASSERT_TRUE(script.seen);
  EXPECT_EQ(owner.events, (std::vector<std::string>{"MouseDown 2", "MouseUp 2", "MouseDown 2",
                                                    "MenuClick 3 exit"}));
  EXPECT_EQ(form, nullptr);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_FALSE(IconKnown(hwnd, id));
}

// A double click that arrives while the menu is open unloads and releases the form: the
// menu ends without a choice and nothing touches the form afterwards.
TEST_F(TrayWine, OwnerReleasesTheFormInsideTheMenuLoop) {
  AddPaletteItems();
  HWND hwnd = TrayHwnd();
  const UINT id = tray::frmSysTray::kIconId;
  owner.onEvent = [&](const std::string& e) {
    if (e == "DoubleClick 1") {
      form->Unload();
      form.reset();
    }
  };
  script.beforeKeys = [&] { SendMessageW(hwnd, WM_MOUSEMOVE, id, 515); };
  script.keys = {VK_DOWN, VK_RETURN};
  SetTimer(nullptr, 0, 100, MenuTimer);
  form->ShowMenu();
  ASSERT_TRUE(script.seen);
  EXPECT_EQ(owner.events, (std::vector<std::string>{"DoubleClick 1"}));
  EXPECT_EQ(form, nullptr);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_FALSE(IconKnown(hwnd, id));
  Pump();  // the keys posted to a menu that is gone go nowhere
}

}  // namespace

namespace {

// The filter calls as the tray window makes them, with the answers each gives.
struct FilterCalls {
  BOOL perWindowAnswer = TRUE, perProcessAnswer = TRUE;
  std::vector<std::string> made;
};
FilterCalls* gFilter = nullptr;

BOOL WINAPI RecordPerWindow(HWND hwnd, UINT message, DWORD action, void* status) {
  gFilter->made.push_back("perWindow " + std::to_string(hwnd == TrayHwnd()) + " " +
                          std::to_string(message == RegisterWindowMessageW(L"TaskbarCreated")) +
                          " " + std::to_string(action) + " " + std::to_string(status == nullptr));
  return gFilter->perWindowAnswer;
}
BOOL WINAPI RecordPerProcess(UINT message, DWORD flag) {
  gFilter->made.push_back("perProcess " +
                          std::to_string(message == RegisterWindowMessageW(L"TaskbarCreated")) +
                          " " + std::to_string(flag));
  return gFilter->perProcessAnswer;
}

// Run elevated, the program's windows hear a registered message from the shell only once
// let through. Wine has no such filter (no UIPI, and both calls are there and succeed):
// what it shows is which call the window makes on each system, and that the shell's
// broadcast still reaches the form. Whether the filter then lets it pass only Windows
// can show.
TEST(TrayWineFilter, TheTaskbarsMessageIsLetThroughWithTheNewestCall) {
  struct Case {
    const char* system;
    bool perWindow, perProcess;
    BOOL perWindowAnswer;
    std::vector<std::string> made;
  } cases[] = {
      {"Windows 7 on: this window only, allowed", true, true, TRUE, {"perWindow 1 1 1 1"}},
      {"Windows 7 on, refused: the whole process", true, true, FALSE,
       {"perWindow 1 1 1 1", "perProcess 1 1"}},
      {"Vista: the whole process, added", false, true, TRUE, {"perProcess 1 1"}},
      {"XP: nothing to let through", false, false, TRUE, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    FilterCalls filter;
    filter.perWindowAnswer = c.perWindowAnswer;
    gFilter = &filter;
    RecordingShell shell;
    win32::Win32TrayWindowFactory windows(
        GetModuleHandleW(nullptr),
        {c.perWindow ? RecordPerWindow : nullptr, c.perProcess ? RecordPerProcess : nullptr});
    fakes::FakeAppInfo appInfo;
    win32::Win32AnsiCodec codec;
    tray::SysTrayFactory factory{shell, windows, appInfo, codec};
    Owner owner;
    std::shared_ptr<tray::TrayForm> form = factory.Create(owner);
    form->AddMenuItem(u"&Show", u"show", true);
    EXPECT_EQ(filter.made, c.made);
    // The shell restarted: its broadcast reaches the window, which adds the icon again.
    shell.calls.clear();
    SendNotifyMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    Pump();
    ASSERT_FALSE(shell.calls.empty());
    EXPECT_EQ(shell.calls[0].message, static_cast<UINT>(NIM_ADD));
    form.reset();
    Pump();
    gFilter = nullptr;
  }
}

// The real system's calls: Wine has both, and takes the newer.
TEST(TrayWineFilter, TheSystemsOwnCallsAreFoundAtRunTime) {
  const win32::MessageFilterCalls calls = win32::SystemMessageFilterCalls();
  EXPECT_NE(calls.perWindow, nullptr);
  EXPECT_NE(calls.perProcess, nullptr);
  HWND hwnd = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(hwnd);
  EXPECT_EQ(win32::AllowMessageFromAnyone(hwnd, RegisterWindowMessageW(L"TaskbarCreated"), calls),
            win32::MessageFilterUsed::PerWindow);
  DestroyWindow(hwnd);
}

}  // namespace
