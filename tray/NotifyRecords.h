// The tray form's notify records and the small routines that fill them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Services.h"
#include "tray/Shell.h"

namespace tray {

// m_nidA as the form keeps it: the narrow record's fields, with its texts held as wide
// texts of fixed length. Never handed to the shell; see ToNarrowCopy.
struct NarrowNotifyRecord {
  std::uint32_t cbSize;
  std::uint32_t hWnd;
  std::uint32_t uID;
  std::uint32_t uFlags;
  std::uint32_t uCallbackMessage;
  std::uint32_t hIcon;
  char16_t szTip[128];
  std::uint32_t dwState;
  std::uint32_t dwStateMask;
  char16_t szInfo[256];
  std::uint32_t uTimeout;  // also uVersion
  char16_t szInfoTitle[64];
  std::uint32_t dwInfoFlags;
  std::uint32_t dwReserved;
};
static_assert(sizeof(NarrowNotifyRecord) == 940);
static_assert(offsetof(NarrowNotifyRecord, szTip) == 24);
static_assert(offsetof(NarrowNotifyRecord, dwState) == 280);
static_assert(offsetof(NarrowNotifyRecord, szInfo) == 288);
static_assert(offsetof(NarrowNotifyRecord, uTimeout) == 800);
static_assert(offsetof(NarrowNotifyRecord, szInfoTitle) == 804);
static_assert(offsetof(NarrowNotifyRecord, dwInfoFlags) == 932);

// The five outputs of the version word that GetVersion returns.
struct OsVersion {
  std::uint8_t major;
  std::uint8_t minor;
  std::uint8_t buildLow;
  std::uint8_t buildHigh;  // all eight bits of the top byte
  bool nt;                 // top bit clear
};
OsVersion DecodeOsVersion(std::uint32_t v);

// Copies the UTF-16LE bytes of sText into field[0 .. n-1]: at most n-2 bytes of text,
// then zeros up to n-1. Bytes from n on are untouched; an empty text writes nothing.
void StringToBytes(std::u16string_view sText, std::uint8_t* field, std::size_t fieldSize,
                   std::int32_t n);
template <std::size_t N>
void StringToBytes(std::u16string_view sText, std::uint8_t (&field)[N], std::int32_t n) {
  StringToBytes(sText, field, N, n);
}

// The text of a wide byte field up to its first zero code unit.
std::u16string BytesToString(const std::uint8_t* field, std::size_t fieldSize);

// Writes text (cut to fieldChars-1) and one NUL from the start of a fixed-length field.
void SetFixedText(char16_t* field, std::size_t fieldChars, std::u16string_view text);
template <std::size_t N>
void SetFixedText(char16_t (&field)[N], std::u16string_view text) {
  SetFixedText(field, N, text);
}
// The text of a fixed-length field up to its first NUL.
std::u16string FixedText(const char16_t* field, std::size_t fieldChars);
template <std::size_t N>
std::u16string FixedText(const char16_t (&field)[N]) {
  return FixedText(field, N);
}

// The narrow byte record for one Shell_NotifyIconA call, built in a zeroed record: numbers
// copied, texts converted to the ANSI code page (always NUL-terminated inside the field).
NotifyIconDataA ToNarrowCopy(const NarrowNotifyRecord& nid, platform::AnsiCodec& codec);
// Takes the narrow copy back, so the texts hold what the code page could represent.
void FromNarrowCopy(const NotifyIconDataA& copy, NarrowNotifyRecord& nid,
                    platform::AnsiCodec& codec);

}  // namespace tray
