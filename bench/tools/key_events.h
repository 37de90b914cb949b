// The key events the palette's sender makes of a plain text: one Unicode press and
// release a character, "\n" as the Enter key. Shared by the tools that type the same
// text as the palette, as one SendInput batch.
#pragma once

#include <windows.h>

#include <vector>

inline std::vector<INPUT> KeyEvents(const wchar_t* text) {
  std::vector<INPUT> inputs;
  for (const wchar_t* c = text; *c; ++c) {
    for (bool up : {false, true}) {
      INPUT in{};
      in.type = INPUT_KEYBOARD;
      if (*c == L'\n') {
        in.ki.wVk = VK_RETURN;
        in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(VK_RETURN, 0));
        in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
      } else {
        in.ki.wScan = *c;
        in.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
      }
      inputs.push_back(in);
    }
  }
  return inputs;
}
