// Facts about the program file, and the single-instance token.
#pragma once
#include <string>

#include "platform/Services.h"
#include "win32/Handles.h"

namespace win32 {

class Win32AppInfo : public platform::AppInfo {
 public:
  // The mutex name is the single-instance token; tests pass their own.
  explicit Win32AppInfo(std::u16string instanceMutex = std::u16string(platform::kProductName) +
                                                       u" single instance");
  std::u16string ProductName() override;
  std::u16string FileDescription() override;
  std::u16string Title() override { return platform::kProgramName; }
  std::u16string Path() override;
  // The first call takes the mutex and keeps it as long as this object lives. A mutex
  // that cannot be created or opened counts as another instance.
  bool PrevInstance() override;

  // One string of a module's version block (first translation), or the fallback;
  // module null: the program's own.
  static std::u16string VersionString(HMODULE module, const std::u16string& name,
                                      const std::u16string& fallback);

 private:
  std::u16string instanceMutex_;
  UniqueKernel mutex_;
  bool checked_ = false;
  bool prevInstance_ = false;
};

}  // namespace win32
