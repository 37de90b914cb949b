// The runtime services of the program besides its windows.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Types.h"

namespace platform {

// Per-user settings filed under application, section and key.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual std::u16string GetSetting(const std::u16string& app, const std::u16string& section,
                                    const std::u16string& key,
                                    const std::u16string& defaultValue) = 0;
  // False when the value could not be stored (a read-only key, say).
  virtual bool SaveSetting(const std::u16string& app, const std::u16string& section,
                           const std::u16string& key, const std::u16string& value) = 0;
  // Where the section's values are kept, in the words the user would look them up by.
  virtual std::u16string Location(const std::u16string& app, const std::u16string& section) = 0;
};

// Facts about the program file.
class AppInfo {
 public:
  virtual ~AppInfo() = default;
  virtual std::u16string ProductName() = 0;      // version block: "Grinlet 2.0"
  virtual std::u16string FileDescription() = 0;  // version block: "Grinlet"
  virtual std::u16string Title() = 0;            // every message box's caption: "Grinlet"
  virtual std::u16string Path() = 0;             // the program's folder, without a trailing "\"
  virtual bool PrevInstance() = 0;               // another instance runs for this user session
};

// Message box styles, with the Win32 values (named apart from <windows.h>'s macros).
namespace mb {
constexpr std::uint32_t Ok = 0x0;
constexpr std::uint32_t IconError = 0x10;
constexpr std::uint32_t IconExclamation = 0x30;
constexpr std::uint32_t IconInformation = 0x40;
}  // namespace mb

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // Modal; carries the program's title. Returns the button pressed.
  virtual int MsgBox(const std::u16string& prompt, std::uint32_t style) = 0;
};

// A file opened for reading, read in chunks from its start.
class ByteStream {
 public:
  virtual ~ByteStream() = default;
  // Reads up to size bytes; returns 0 at the end.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual bool FolderExists(const std::u16string& path) = 0;
  // Names of the files (not subfolders) directly in the folder, in the listing's order.
  virtual std::vector<std::u16string> ListFiles(const std::u16string& folder) = 0;
  // The name in upper case as the file system compares names, whatever the user's
  // language: NTFS lists a folder in the order of these.
  virtual std::u16string UpperCase(const std::u16string& name) = 0;
  // Opens an existing file for reading. When it cannot, nullptr, and why says so as the
  // end of a sentence about the file: "is missing", "is a folder", ...
  virtual std::unique_ptr<ByteStream> OpenRead(const std::u16string& path, std::u16string& why) = 0;
};

// The system's ANSI code page.
class AnsiCodec {
 public:
  virtual ~AnsiCodec() = default;
  virtual std::u16string Decode(std::string_view bytes) = 0;
  // Characters the code page cannot represent become its default character.
  virtual std::string Encode(std::u16string_view text) = 0;
};

// Time and the event loop.
class EventLoop {
 public:
  virtual ~EventLoop() = default;
  // Processes the pending events (timers, input, paint) and returns.
  virtual void DoEvents() = 0;
  virtual std::uint64_t NowMs() = 0;
  // Waits about ms milliseconds without processing events.
  virtual void Sleep(std::uint32_t ms) = 0;
};

}  // namespace platform
