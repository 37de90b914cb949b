// The real keyboard input: one SendInput call per key string.
#pragma once
#include "keys/KeyInjector.h"

namespace win32 {

class Win32KeyInjector : public keys::KeyInjector {
 public:
  // Unicode key events where the system has them: the NT line from Windows 2000 on.
  Win32KeyInjector();
  // For tests of either path on one system.
  explicit Win32KeyInjector(bool bUnicode);

  bool HasUnicodeInput() const override { return m_bUnicode; }
  std::int16_t KeyForChar(char16_t ch) const override;
  bool Send(const std::vector<keys::KeyEvent>& events) override;
  bool IsKeyDown(std::uint8_t vk) const override;

  // GetVersion's answer to whether KEYEVENTF_UNICODE is understood.
  static bool SystemHasUnicodeInput();

 private:
  bool m_bUnicode;
};

}  // namespace win32
