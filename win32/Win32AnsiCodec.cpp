#include "win32/Win32AnsiCodec.h"

#include <windows.h>

#include <algorithm>
#include <climits>


namespace win32 {

std::u16string Win32AnsiCodec::Decode(std::string_view bytes) {
  if (bytes.empty()) return {};
  const int inLength = static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX));
  int length = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), inLength, nullptr, 0);
  if (length <= 0) return {};
  std::u16string text(static_cast<std::size_t>(length), u'\0');
  length = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), inLength,
                                 reinterpret_cast<wchar_t*>(text.data()), length);
  text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return text;
}

std::string Win32AnsiCodec::Encode(std::u16string_view text) {
  if (text.empty()) return {};
  const wchar_t* wide = reinterpret_cast<const wchar_t*>(text.data());
  const int inLength = static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX));
  // No best fit: a character the code page lacks becomes its default character rather
  // than a look-alike. Windows 9x and NT 4 reject the flag, so they get best fit.
  DWORD flags = WC_NO_BEST_FIT_CHARS;
  int length = ::WideCharToMultiByte(CP_ACP, flags, wide, inLength, nullptr, 0, nullptr, nullptr);
  if (length <= 0 && ::GetLastError() == ERROR_INVALID_FLAGS) {
    flags = 0;
    length = ::WideCharToMultiByte(CP_ACP, flags, wide, inLength, nullptr, 0, nullptr, nullptr);
  }
  if (length <= 0) return {};
  std::string bytes(static_cast<std::size_t>(length), '\0');
  length =
      ::WideCharToMultiByte(CP_ACP, flags, wide, inLength, bytes.data(), length, nullptr, nullptr);
  bytes.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return bytes;
}

}  // namespace win32
