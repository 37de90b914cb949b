#include "win32/Win32KeyInjector.h"

#include <windows.h>

namespace win32 {

namespace {

using SendInputProc = UINT(WINAPI*)(UINT, LPINPUT, int);

// Windows 95 before its updates has no SendInput; keybd_event is then the way in.
SendInputProc FindSendInput() {
  static const SendInputProc proc = reinterpret_cast<SendInputProc>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SendInput")));
  return proc;
}

// The layout that will read the keys: the one of the thread that has the focus.
HKL TargetLayout() {
  return GetKeyboardLayout(GetWindowThreadProcessId(GetForegroundWindow(), nullptr));
}

DWORD Flags(const keys::KeyEvent& e) {
  DWORD flags = 0;
  if (e.unicode) flags |= KEYEVENTF_UNICODE;
  if (e.up) flags |= KEYEVENTF_KEYUP;
  if (e.extended) flags |= KEYEVENTF_EXTENDEDKEY;
  return flags;
}

WORD ScanCode(const keys::KeyEvent& e) {
  if (e.unicode) return e.unit;
  return static_cast<WORD>(MapVirtualKeyA(e.vk, 0 /* MAPVK_VK_TO_VSC */));
}

}  // namespace

Win32KeyInjector::Win32KeyInjector() : m_bUnicode(SystemHasUnicodeInput()) {}

Win32KeyInjector::Win32KeyInjector(bool bUnicode) : m_bUnicode(bUnicode) {}

bool Win32KeyInjector::SystemHasUnicodeInput() {
  const DWORD version = GetVersion();
  const bool nt = (version & 0x80000000u) == 0;
  return nt && LOBYTE(LOWORD(version)) >= 5;
}

std::int16_t Win32KeyInjector::KeyForChar(char16_t ch) const {
  if (m_bUnicode) return VkKeyScanExW(static_cast<WCHAR>(ch), TargetLayout());
  // The Windows 95 line knows its keys by ANSI character.
  const WCHAR wide = static_cast<WCHAR>(ch);
  char ansi[2];
  BOOL lossy = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, 0, &wide, 1, ansi, sizeof ansi, nullptr, &lossy);
  if (n != 1 || lossy) return -1;
  return VkKeyScanExA(ansi[0], TargetLayout());
}

bool Win32KeyInjector::Send(const std::vector<keys::KeyEvent>& events) {
  if (events.empty()) return true;
  if (SendInputProc sendInput = FindSendInput()) {
    std::vector<INPUT> inputs(events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
      INPUT& in = inputs[i];
      in.type = INPUT_KEYBOARD;
      in.ki.wVk = events[i].vk;
      in.ki.wScan = ScanCode(events[i]);
      in.ki.dwFlags = Flags(events[i]);
      in.ki.time = 0;
      in.ki.dwExtraInfo = 0;
    }
    return sendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) ==
           inputs.size();
  }
  for (const keys::KeyEvent& e : events)
    if (e.unicode) return false;
  for (const keys::KeyEvent& e : events) {
    keybd_event(e.vk, static_cast<BYTE>(ScanCode(e)), Flags(e), 0);
  }
  return true;
}

// The Windows 95 line answers for the generic Shift, Ctrl and Alt only: 0 for the sided ones.
bool Win32KeyInjector::IsKeyDown(std::uint8_t vk) const {
  return (GetAsyncKeyState(vk) & 0x8000) != 0;
}

}  // namespace win32
