#include "win32/Win32MessageBoxes.h"

#include "win32/Win32Util.h"

namespace win32 {

int Win32MessageBoxes::MsgBox(const std::u16string& prompt, std::uint32_t style) {
  return ShowMessageBox(prompt, title_, style);
}

}  // namespace win32
