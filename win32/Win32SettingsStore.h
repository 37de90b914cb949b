// The per-user settings store: HKCU\Software\<app>\<section>, one REG_SZ value per key.
#pragma once
#include "platform/Services.h"

namespace win32 {

class Win32SettingsStore : public platform::SettingsStore {
 public:
  // Anything but a string value reads as missing.
  std::u16string GetSetting(const std::u16string& app, const std::u16string& section,
                            const std::u16string& key, const std::u16string& defaultValue) override;
  bool SaveSetting(const std::u16string& app, const std::u16string& section,
                   const std::u16string& key, const std::u16string& value) override;
  // "HKEY_CURRENT_USER\Software\<app>\<section>"
  std::u16string Location(const std::u16string& app, const std::u16string& section) override;
};

}  // namespace win32
