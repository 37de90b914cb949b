// Folder listing and files read in chunks, on the real file system.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Services.h"

namespace win32 {

class Win32FileSystem : public platform::FileSystem {
 public:
  bool FolderExists(const std::u16string& path) override;
  std::vector<std::u16string> ListFiles(const std::u16string& folder) override;
  std::u16string UpperCase(const std::u16string& name) override;
  std::unique_ptr<platform::ByteStream> OpenRead(const std::u16string& path,
                                                 std::u16string& why) override;
};

}  // namespace win32
