// The per-user settings store: HKCU\Software\<app>\<section>, one REG_SZ value per key.
#pragma once
#include "platform/Services.h"

namespace win32 {

class Win32SettingsStore : public platform::SettingsStore {
 public:
  // Anything but a string value reads as missing.
  std::u16string GetSetting(const std::u16string& app, const std::u16string& section,
                            const std::u16string& key, const std::u16string& defaultValue) override;
  // A failed write is dropped: the options are a convenience, not worth stopping for.
  void SaveSetting(const std::u16string& app, const std::u16string& section,
                   const std::u16string& key, const std::u16string& value) override;
};

}  // namespace win32
