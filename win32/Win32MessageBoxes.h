// The program's message boxes: no owner, task-modal, topmost, titled "Grinlet".
#pragma once
#include <string>

#include "platform/Services.h"

namespace win32 {

class Win32MessageBoxes : public platform::MessageBoxes {
 public:
  explicit Win32MessageBoxes(std::u16string title = platform::kProgramName)
      : title_(std::move(title)) {}
  // Of no owner: the active window may be the hidden tray window, which a double-click on
  // the icon destroys, or another program's. Task-modal and topmost instead.
  int MsgBox(const std::u16string& prompt, std::uint32_t style) override;

 private:
  std::u16string title_;
};

}  // namespace win32
