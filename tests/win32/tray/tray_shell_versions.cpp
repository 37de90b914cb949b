// The tray form against the real shell with Wine pretending to be an older Windows, so
// that the narrow record and the old record sizes go through the real calls.
//   tray_shell_versions <win98|winme|nt40>   sets this exe's Wine version, runs itself
//                                            as the child, and returns its result
#include "win32/Handles.h"
#include "win32/Win32AnsiCodec.h"
#include "win32/Win32TrayShell.h"
#include "win32/Win32TrayWindow.h"
#include "tray/frmSysTray.h"
#include "tests/support/FakeAppInfo.h"
#include "tests/support/RecordingTrayOwner.h"
#include "tests/win32/tray_test_support.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// What the tray code is expected to do in one mode: `wide`, `cbSize` and `shell5` are the answers
// the checks in Child compare against. GetVersion keeps the major version in the lowest byte and
// the minor in the next, so 0xC0000A04 reads as 4.10; the top bit is clear on NT.
struct Mode {
  const char* name;
  DWORD version;  // what GetVersion gives in that mode
  bool wide;
  DWORD cbSize;
  bool shell5;
};
// The sizes are those of a 32-bit build: six 4-byte fields plus a 64-character tip give 24 + 64 =
// 88 narrow and 24 + 128 = 152 wide.
const Mode kModes[] = {
    {"win98", 0xC0000A04, false, 88, false},
    {"winme", 0xC0005A04, false, 488, true},
    {"nt40", 0x05650004, true, 152, false},
};

using traytest::Call;
using traytest::RecordingShell;

int failures = 0;
void Check(bool ok, const char* what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) ++failures;
}

// Joins the message numbers in call order. The NIM_ codes used here are single digits, so "04" can
// only mean NIM_ADD followed by NIM_SETVERSION.
std::string Messages(const std::vector<Call>& calls) {
  std::string out;
  for (const Call& c : calls) out += std::to_string(c.message);
  return out;
}

// An empty list passes, so callers also check the number of calls or their messages.
bool AllFit(const std::vector<Call>& calls, const Mode& m) {
  for (const Call& c : calls)
    if (c.wide != m.wide || c.cbSize != m.cbSize || !c.result) return false;
  return true;
}

// Whether the shell knows the icon: a modify that changes nothing.
bool IconKnown(HWND hwnd, UINT id) {
  // uFlags stays 0, so the shell is asked to change no field, and the result only tells whether
  // this window and id are registered. The call bypasses RecordingShell and leaves its list as it
  // was.
  NOTIFYICONDATAA nid{};
  nid.cbSize = 88;
  nid.hWnd = hwnd;
  nid.uID = id;
  return Shell_NotifyIconA(NIM_MODIFY, &nid) != FALSE;
}

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// Runs in the process that Parent starts. The steps build on each other: `shell.calls` is cleared
// before each one, so its checks see only the calls that step made.
int Child(const Mode& m) {
  std::printf("GetVersion() = 0x%08lX\n", static_cast<unsigned long>(GetVersion()));
  // With another version the expected record sizes would not apply, so the run stops here with its
  // own exit code.
  if (GetVersion() != m.version) {
    std::printf("FAIL Wine did not take the version %s\n", m.name);
    return 2;
  }
  RecordingShell shell;
  win32::Win32TrayWindowFactory windows(GetModuleHandleW(nullptr));
  fakes::FakeAppInfo appInfo;
  win32::Win32AnsiCodec codec;
  fakes::FakeTrayOwner owner;
  tray::SysTrayFactory factory(shell, windows, appInfo, codec);
  std::shared_ptr<tray::TrayForm> form = factory.Create(owner);

  // The first menu item brings up the window and the icon, so the window is looked up only after
  // this.
  form->AddMenuItem(u"&Show", u"show", true);
  Check(Messages(shell.calls) == (m.shell5 ? "04" : "0"), "registration: NIM_ADD, NIM_SETVERSION on shell 5");
  Check(AllFit(shell.calls, m), "registration: record kind and size, shell said yes");
  Check(form->ToolTip() == u"Grinlet", "tip from the file description");
  HWND hwnd = FindWindowW(L"GrinletSysTray", L"Sys Tray Interface");
  const UINT id = tray::frmSysTray::kIconId;
  Check(hwnd != nullptr && !IsWindowVisible(hwnd), "hidden tray window");
  Check(IconKnown(hwnd, id), "the shell knows the icon");

  shell.calls.clear();
  // U+263A is the character that tells the modes apart: a wide record carries it, a narrow one
  // gets "?" in its place.
  form->SetToolTip(u"Grinlet \u263A");
  Check(shell.calls.size() == 1 && AllFit(shell.calls, m) && shell.calls[0].uFlags == 4, "tip change sent");
  if (m.wide)
    Check(form->ToolTip() == u"Grinlet \u263A", "wide tip keeps every character");
  else
    Check(form->ToolTip() == u"Grinlet ?", "narrow tip holds what the code page could represent");

  shell.calls.clear();
  form->ShowBalloonTip(u"Grinlet is still running.", u"Grinlet Minimized", 1, 30000);
  if (m.shell5)
    Check(shell.calls.size() == 1 && AllFit(shell.calls, m) && shell.calls[0].uFlags == 16, "balloon sent");
  else
    Check(shell.calls.empty(), "no balloon before shell 5");

  // These imitate the shell's callback: the icon id in wParam, the event code in lParam. 513 and
  // 514 are left button down and up, and 1026 is WM_USER + 2, the balloon being shown.
  PostMessageW(hwnd, WM_MOUSEMOVE, tray::frmSysTray::kIconId, 513);
  PostMessageW(hwnd, WM_MOUSEMOVE, tray::frmSysTray::kIconId, 514);
  PostMessageW(hwnd, WM_MOUSEMOVE, tray::frmSysTray::kIconId, 1026);
  Pump();
  std::string events;
  for (const std::string& e : owner.events) events += e + "; ";
  // A left press is reported on its release.
  Check(events == "MouseDown 1; BalloonShow; ", ("callbacks become events: " + events).c_str());

  shell.calls.clear();
  form->Unload();
  Check(Messages(shell.calls) == "2" && AllFit(shell.calls, m), "removal: NIM_DELETE, shell said yes");
  Check(!IsWindow(hwnd), "window destroyed");
  Check(!IconKnown(hwnd, id), "the shell forgot the icon");
  form.reset();
  return failures == 0 ? 0 : 1;
}

// Widens byte by byte, which is right only for ASCII such as the mode names.
std::wstring Widen(const char* s) { return std::wstring(s, s + std::strlen(s)); }

// Wine reads HKCU\Software\Wine\AppDefaults\<exe name>\Version when a process starts.
int Parent(const Mode& m) {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  const wchar_t* name = wcsrchr(path, L'\\') ? wcsrchr(path, L'\\') + 1 : path;
  const std::wstring key = std::wstring(L"Software\\Wine\\AppDefaults\\") + name;
  win32::UniqueKey owned;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                      owned.put(), nullptr) != ERROR_SUCCESS) {
    std::printf("FAIL cannot write %ls\n", key.c_str());
    return 3;
  }
  const HKEY hkey = owned.get();
  const std::wstring version = Widen(m.name);
  // The size is in bytes and includes the terminating null: "nt40" gives (4 + 1) * 2 = 10.
  RegSetValueExW(hkey, L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version.c_str()),
                 static_cast<DWORD>((version.size() + 1) * sizeof(wchar_t)));
  // Quoted because the path may hold spaces. CreateProcessW may write to its command line, so it
  // gets the string's own buffer.
  std::wstring command = L"\"" + std::wstring(path) + L"\" --child " + version;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // Stays 4 when the child cannot be started.
  DWORD code = 4;
  if (CreateProcessW(path, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    const win32::UniqueKernel thread(pi.hThread), child(pi.hProcess);
    WaitForSingleObject(child.get(), 60000);
    GetExitCodeProcess(child.get(), &code);
  } else {
    std::printf("FAIL cannot start the child\n");
  }
  // Removed only after the wait, since the child needs the value when it starts; a failed start
  // comes through here too.
  RegDeleteValueW(hkey, L"Version");
  owned.reset();
  RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
  return static_cast<int>(code);
}

}  // namespace

// Exit codes: 0 passed, 1 a check failed, 2 wrong version, 3 registry key not opened, 4 child not
// started, 5 usage.
int main(int argc, char** argv) {
  const bool child = argc == 3 && std::strcmp(argv[1], "--child") == 0;
  const char* name = child ? argv[2] : argc == 2 ? argv[1] : "";
  for (const Mode& m : kModes)
    if (std::strcmp(m.name, name) == 0) {
      // Unbuffered, so lines already printed survive if the process dies midway.
      std::setvbuf(stdout, nullptr, _IONBF, 0);
      return child ? Child(m) : Parent(m);
    }
  std::printf("usage: tray_shell_versions <win98|winme|nt40>\n");
  return 5;
}
