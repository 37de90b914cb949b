// Finds this process's "Grinlet" message box from another thread, reads it and presses OK.
#pragma once
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

struct BoxSeen {
  std::atomic<HWND> box{nullptr};
  std::wstring text, caption;
  HWND owner = nullptr;
  bool watchedEnabled = true;  // the watched window, while the box was up
};

inline std::thread WatchForBox(BoxSeen& seen, HWND watched = nullptr) {
  return std::thread([&seen, watched] {
    for (int i = 0; i < 500; ++i) {
      HWND found = ::FindWindowW(L"#32770", L"Grinlet");
      DWORD pid = 0;
      if (found) ::GetWindowThreadProcessId(found, &pid);
      if (found && pid == ::GetCurrentProcessId() && ::IsWindowVisible(found)) {
        wchar_t buffer[512] = {};
        ::GetDlgItemTextW(found, 0xFFFF, buffer, 512);  // the prompt's static control
        seen.text = buffer;
        ::GetWindowTextW(found, buffer, 512);
        seen.caption = buffer;
        seen.owner = ::GetWindow(found, GW_OWNER);
        if (watched) seen.watchedEnabled = ::IsWindowEnabled(watched) != FALSE;
        seen.box = found;
        ::PostMessageW(found, WM_COMMAND, IDOK, 0);
        return;
      }
      ::Sleep(20);
    }
  });
}
