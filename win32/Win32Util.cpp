#include "win32/Win32Util.h"

#include <exception>
#include <new>
#include <string_view>

namespace win32 {

namespace {

std::u16string FromAnsi(std::string_view text) {
  const int length =
      ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(length > 0 ? length : 0, L'\0');
  if (length > 0) {
    ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                          length);
  }
  return std::u16string(wide.begin(), wide.end());
}

std::u16string CurrentErrorText() {
  try {
    throw;
  } catch (const platform::Error& e) {
    return e.Description();
  } catch (const std::bad_alloc&) {
    return u"There is not enough memory.";
  } catch (const std::exception& e) {
    return FromAnsi(e.what());
  } catch (...) {
    return u"Unexpected error";
  }
}

bool g_reporting = false;

}  // namespace

int ShowMessageBox(const std::u16string& text, const std::u16string& title, UINT style) {
  return ::MessageBoxW(nullptr, Wide(text), Wide(title),
                       style | MB_TASKMODAL | MB_TOPMOST | MB_SETFOREGROUND);
}

void EndOnUncaughtException() noexcept {
  // Messages go on while the box is up; a failure among them has nothing to add.
  if (g_reporting) return;
  g_reporting = true;
  try {
    ShowMessageBox(std::u16string(platform::kProgramName) +
                       u" has to close after an error.\r\n\r\n" + CurrentErrorText(),
                   platform::kProgramName, MB_OK | MB_ICONERROR);
  } catch (...) {
    // Out of memory for the text: end all the same.
  }
  // The owners' destructors (the tray icon's among them) run as main returns.
  ::PostQuitMessage(1);
  g_reporting = false;
}

}  // namespace win32
