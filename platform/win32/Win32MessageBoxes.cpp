#include "platform/win32/Win32MessageBoxes.h"

#include "platform/win32/Win32Util.h"

namespace platform::win32 {

int Win32MessageBoxes::MsgBox(const std::u16string& prompt, std::uint32_t style) {
  return ShowMessageBox(prompt, title_, style);
}

}  // namespace platform::win32
