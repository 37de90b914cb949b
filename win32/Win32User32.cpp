#include "win32/Win32User32.h"

#include <windows.h>

#include <cstddef>
#include <memory>

#include "win32/SystemLibrary.h"
#include "win32/Win32Util.h"

namespace win32 {

// Handed to GetGUIThreadInfo as it is.
static_assert(sizeof(palette::GuiThreadInfo) == sizeof(GUITHREADINFO));
static_assert(offsetof(palette::GuiThreadInfo, hwndActive) == offsetof(GUITHREADINFO, hwndActive));

namespace {

using SetLayeredFn = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);
using GetGuiThreadInfoFn = BOOL(WINAPI*)(DWORD, void*);

void (*FindUser32Entry(const char* name))() {
  HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  if (!user32) user32 = LoadSystemLibrary(L"user32.dll");
  return user32 ? reinterpret_cast<void (*)()>(::GetProcAddress(user32, name)) : nullptr;
}

platform::Error MissingEntry(const std::u16string& name) {
  return platform::Error(u"Can't find DLL entry point " + name + u" in user32",
                         platform::kProgramName);
}

}  // namespace

// The last question asked without waiting: its window and its number, and the number of
// the last one answered. Answers come back on this thread, while it takes its messages.
struct PingState {
  HWND window = nullptr;
  ULONG_PTR asked = 0;
  ULONG_PTR answered = 0;
};

namespace {

// What a question carries to its answer, which frees it.
struct Question {
  std::weak_ptr<PingState> pings;
  ULONG_PTR number;
};

void CALLBACK PingAnswer(HWND, UINT, ULONG_PTR data, LRESULT) {
  const std::unique_ptr<Question> question(reinterpret_cast<Question*>(data));
  if (const std::shared_ptr<PingState> pings = question->pings.lock())
    if (question->number == pings->asked) pings->answered = question->number;
}

}  // namespace

Win32User32::Win32User32()
    : setLayered_(FindUser32Entry("SetLayeredWindowAttributes")),
      getGuiThreadInfo_(FindUser32Entry("GetGUIThreadInfo")),
      rightsMessage_(::RegisterWindowMessageW(L"Grinlet.Rights")),
      pings_(std::make_shared<PingState>()) {}

std::int32_t Win32User32::GetWindowLongA(platform::Handle hwnd, std::int32_t index) {
  return static_cast<std::int32_t>(::GetWindowLongA(ToHwnd(hwnd), index));
}

std::int32_t Win32User32::SetWindowLongA(platform::Handle hwnd, std::int32_t index,
                                         std::int32_t value) {
  return static_cast<std::int32_t>(::SetWindowLongA(ToHwnd(hwnd), index, value));
}

void Win32User32::SetLayeredWindowAttributes(platform::Handle hwnd, std::uint32_t colorKey,
                                             std::uint8_t alpha, std::uint32_t flags) {
  if (!setLayered_) throw MissingEntry(u"SetLayeredWindowAttributes");
  reinterpret_cast<SetLayeredFn>(setLayered_)(ToHwnd(hwnd), colorKey, alpha, flags);
}

void Win32User32::SetWindowPos(platform::Handle hwnd, platform::Handle insertAfter, std::int32_t x,
                               std::int32_t y, std::int32_t cx, std::int32_t cy,
                               std::uint32_t flags) {
  // An owned window is kept above its owner. Under Wine one sent to the bottom can even
  // stay topmost, over a hidden owner that also owns a topmost window (the toolbar's
  // tooltip, once shown). With that owner at the bottom first, it leaves the band.
  if (insertAfter == palette::kHwndBottom && !(flags & SWP_NOZORDER)) {
    HWND owner = ::GetWindow(ToHwnd(hwnd), GW_OWNER);
    if (owner && !::IsWindowVisible(owner))
      ::SetWindowPos(owner, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  ::SetWindowPos(ToHwnd(hwnd), ToHwnd(insertAfter), x, y, cx, cy, flags);
}

void Win32User32::GetGUIThreadInfo(std::uint32_t threadId, palette::GuiThreadInfo& info) {
  if (!getGuiThreadInfo_) throw MissingEntry(u"GetGUIThreadInfo");
  // The system may scribble on the record before failing; only a success may change it.
  palette::GuiThreadInfo copy = info;
  if (reinterpret_cast<GetGuiThreadInfoFn>(getGuiThreadInfo_)(threadId, &copy)) info = copy;
}

platform::Handle Win32User32::GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }

std::uint32_t Win32User32::GetWindowThreadProcessId(platform::Handle hwnd,
                                                    std::uint32_t& processId) {
  DWORD process = 0;
  const DWORD thread = ::GetWindowThreadProcessId(ToHwnd(hwnd), &process);
  processId = thread ? process : 0;
  return thread;
}

std::uint32_t Win32User32::GetCurrentProcessId() { return ::GetCurrentProcessId(); }

bool Win32User32::IsWindow(platform::Handle hwnd) { return ::IsWindow(ToHwnd(hwnd)) != FALSE; }

bool Win32User32::IsIconic(platform::Handle hwnd) { return ::IsIconic(ToHwnd(hwnd)) != FALSE; }

void Win32User32::ShowWindowAsync(platform::Handle hwnd, std::int32_t command) {
  ::ShowWindowAsync(ToHwnd(hwnd), command);
}

bool Win32User32::SetForegroundWindow(platform::Handle hwnd) {
  return ::SetForegroundWindow(ToHwnd(hwnd)) != FALSE;
}

std::u16string Win32User32::ClassName(platform::Handle hwnd) {
  char16_t name[257];  // class names are at most 256 characters
  const int n = ::GetClassNameW(ToHwnd(hwnd), reinterpret_cast<wchar_t*>(name), 257);
  return std::u16string(name, n > 0 ? n : 0);
}

bool Win32User32::IsHungAppWindow(platform::Handle hwnd) {
  return ::IsHungAppWindow(ToHwnd(hwnd)) != FALSE;
}

bool Win32User32::IsWindowVisible(platform::Handle hwnd) {
  return ::IsWindowVisible(ToHwnd(hwnd)) != FALSE;
}

bool Win32User32::PingWindow(platform::Handle hwnd, std::uint32_t timeoutMs) {
  DWORD_PTR result = 0;
  return ::SendMessageTimeoutW(ToHwnd(hwnd), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, timeoutMs,
                               &result) != 0;
}

palette::User32::Reply Win32User32::AskRights(platform::Handle hwnd, std::uint32_t timeoutMs) {
  DWORD_PTR result = 0;
  ::SetLastError(0);
  if (::SendMessageTimeoutW(ToHwnd(hwnd), rightsMessage_, 0, 0, SMTO_ABORTIFHUNG, timeoutMs,
                            &result))
    return Reply::Answered;
  // A time-out says ERROR_TIMEOUT, a hung thread may say nothing at all.
  return ::GetLastError() == ERROR_ACCESS_DENIED ? Reply::Refused : Reply::Silent;
}

void Win32User32::StartPing(platform::Handle hwnd, bool rights) {
  PingState& pings = *pings_;
  pings.window = ToHwnd(hwnd);
  auto* question = new Question{pings_, ++pings.asked};
  // A window of this thread answers inside the call, and the answer has freed the question.
  if (!::SendMessageCallbackW(pings.window, rights ? rightsMessage_ : WM_NULL, 0, 0, PingAnswer,
                              reinterpret_cast<ULONG_PTR>(question))) {
    delete question;
    pings.window = nullptr;
  }
}

bool Win32User32::PingAnswered(platform::Handle hwnd) {
  const PingState& pings = *pings_;
  return pings.window && pings.window == ToHwnd(hwnd) && pings.answered == pings.asked;
}

void Win32User32::MessageBeep(std::uint32_t type) { ::MessageBeep(type); }

}  // namespace win32
