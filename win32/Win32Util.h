// Helpers shared by the Win32 layer: string and handle casts, the program's message
// box, and the guard that keeps exceptions out of user32.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/Types.h"

namespace win32 {

// wchar_t is 16 bits on Windows, so UTF-16 passes to the wide calls as it is.
inline const wchar_t* Wide(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

// Handles cross the seam as 32-bit values.
inline platform::Handle FromHandle(const void* handle) {
  return static_cast<platform::Handle>(reinterpret_cast<std::uintptr_t>(handle));
}

// Sign-extended, so that HWND_TOPMOST (all bits set) stays -1.
inline HWND ToHwnd(platform::Handle handle) {
  return reinterpret_cast<HWND>(static_cast<INT_PTR>(static_cast<std::int32_t>(handle)));
}

// A box of no owner: task-modal, so that the thread's windows wait for it, and topmost,
// so that it never hides under the palette. The owner may be gone before the box is.
int ShowMessageBox(const std::u16string& text, const std::u16string& title, UINT style);

// Shows the exception being handled and ends the program with exit code 1. Only
// inside a catch block.
void EndOnUncaughtException() noexcept;

// Runs a window procedure's dispatch. MinGW's exceptions cannot unwind through user32,
// so one escaping here would end the program without a word.
template <typename Dispatch>
LRESULT GuardedDispatch(Dispatch&& dispatch) noexcept {
  try {
    return dispatch();
  } catch (...) {
    EndOnUncaughtException();
    return 0;
  }
}

}  // namespace win32
