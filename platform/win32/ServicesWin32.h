// The runtime services besides the windows: settings, program facts, message boxes,
// files and the ANSI code page. Free of <windows.h>, whose macros clash with the
// seam's constants (MB_OK, ...).
#pragma once
#include <string>

#include "platform/Services.h"

namespace platform::win32 {

// HKCU\Software\<app>\<section>, one REG_SZ value per key.
class RegistrySettingsStore : public platform::SettingsStore {
 public:
  std::u16string GetSetting(const std::u16string& app, const std::u16string& section,
                            const std::u16string& key,
                            const std::u16string& defaultValue) override;
  // A failed write is dropped: the options are a convenience, not worth stopping for.
  void SaveSetting(const std::u16string& app, const std::u16string& section,
                   const std::u16string& key, const std::u16string& value) override;
};

class Win32AppInfo : public platform::AppInfo {
 public:
  static constexpr const char16_t* kInstanceMutex = u"Grinlet 2.0 single instance";

  // The mutex name is the single-instance token; tests pass their own.
  explicit Win32AppInfo(std::u16string instanceMutex = kInstanceMutex);
  ~Win32AppInfo() override;
  Win32AppInfo(const Win32AppInfo&) = delete;
  Win32AppInfo& operator=(const Win32AppInfo&) = delete;

  std::u16string ProductName() override;
  std::u16string FileDescription() override;
  std::u16string Title() override { return u"Grinlet"; }
  std::u16string Path() override;
  // The first call takes the mutex and keeps it as long as this object lives.
  bool PrevInstance() override;

  // One string of a file's version block (first translation), or the fallback.
  static std::u16string VersionString(const std::u16string& file, const std::u16string& name,
                                      const std::u16string& fallback);

 private:

  std::u16string instanceMutex_;
  void* mutex_ = nullptr;  // HANDLE
  bool checked_ = false;
  bool prevInstance_ = false;
};

class Win32MessageBoxes : public platform::MessageBoxes {
 public:
  explicit Win32MessageBoxes(std::u16string title = u"Grinlet") : title_(std::move(title)) {}
  // Of no owner: the active window may be the hidden tray window, which a double-click on
  // the icon destroys, or another program's. Task-modal and topmost instead.
  int MsgBox(const std::u16string& prompt, std::uint32_t style) override;

 private:
  std::u16string title_;
};

class Win32FileSystem : public platform::FileSystem {
 public:
  bool FolderExists(const std::u16string& path) override;
  std::vector<std::u16string> ListFiles(const std::u16string& folder) override;
  std::unique_ptr<ByteStream> OpenRead(const std::u16string& path) override;
};

class Win32AnsiCodec : public platform::AnsiCodec {
 public:
  std::u16string Decode(std::string_view bytes) override;
  std::string Encode(std::u16string_view text) override;
};

}  // namespace platform::win32
