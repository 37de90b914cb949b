// What the tray tests under Wine share: the real shell with its calls written down.
#pragma once
#include "win32/Win32TrayShell.h"

#include <windows.h>

#include <vector>

namespace traytest {

struct Call {
  bool wide;
  UINT message;
  DWORD cbSize;
  DWORD uFlags;
  bool result;
};

class RecordingShell : public tray::Shell {
 public:
  std::vector<Call> calls;
  int refuseNext = 0;  // so many wide calls fail without reaching the shell
  std::uint32_t GetVersion() override { return real_.GetVersion(); }
  bool Shell_NotifyIconW(std::uint32_t m, const tray::NotifyIconDataW& d) override {
    bool r = refuseNext > 0 ? (--refuseNext, false) : real_.Shell_NotifyIconW(m, d);
    calls.push_back({true, m, d.cbSize, d.uFlags, r});
    return r;
  }
  bool Shell_NotifyIconA(std::uint32_t m, const tray::NotifyIconDataA& d) override {
    bool r = real_.Shell_NotifyIconA(m, d);
    calls.push_back({false, m, d.cbSize, d.uFlags, r});
    return r;
  }

 private:
  win32::Win32TrayShell real_;
};

}  // namespace traytest
