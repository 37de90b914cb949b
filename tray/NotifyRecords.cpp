/*
 * Converts between ordinary UTF-16 strings, the fixed-length texts of the form's records and the
 * bytes the shell's records hold. Wide byte fields are filled and read directly as UTF-16LE, while
 * a narrow record is copied whole, each text passing through the ANSI codec on the way out and
 * again on the way back. Reading stops at the first NUL or at the field's end. No state is kept
 * between calls.
 */
#include "tray/NotifyRecords.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace tray {

// For 0x08930005 this gives version 5.0, buildLow 0x93, buildHigh 0x08 and nt true; the build
// number is 8 * 256 + 147 = 2195.
OsVersion DecodeOsVersion(std::uint32_t v) {
  OsVersion o{};
  o.major = v & 0xFF;
  o.minor = (v >> 8) & 0xFF;
  o.buildLow = (v >> 16) & 0xFF;
  o.buildHigh = static_cast<std::uint8_t>(((v >> 24) & 0x7F) + ((v & 0x80000000u) ? 128 : 0));
  o.nt = (v & 0x80000000u) == 0;
  return o;
}

void StringToBytes(std::u16string_view sText, std::uint8_t* field, std::size_t fieldSize,
                   std::int32_t n) {
  // Tested before n, so an empty text never throws, and the field keeps whatever it held.
  if (sText.empty()) return;
  // The sign is tested before the cast, and n >= 2 keeps limit - 2 below from wrapping.
  if (n < 2 || static_cast<std::size_t>(n) > fieldSize) throw std::out_of_range("StringToBytes");
  const std::size_t limit = static_cast<std::size_t>(n);
  const std::size_t length = sText.size() * 2;
  // With n = 8, "abcd" has 8 bytes but only 6 are copied, "abc", and the last two become the
  // terminator. An even n keeps the cut between code units.
  const std::size_t copied = std::min(length, limit - 2);
  for (std::size_t i = 0; i < copied; ++i) {
    char16_t c = sText[i / 2];
    field[i] = static_cast<std::uint8_t>(i % 2 == 0 ? c & 0xFF : c >> 8);
  }
  std::memset(field + copied, 0, limit - copied);
}

std::u16string BytesToString(const std::uint8_t* field, std::size_t fieldSize) {
  std::u16string out;
  for (std::size_t i = 0; i + 1 < fieldSize; i += 2) {
    char16_t c = static_cast<char16_t>(field[i] | (field[i + 1] << 8));
    if (c == 0) break;
    out += c;
  }
  return out;
}

void SetFixedText(char16_t* field, std::size_t fieldChars, std::u16string_view text) {
  // fieldChars must be at least 1 to leave room for the NUL. Characters behind the NUL keep their
  // old values.
  text = text.substr(0, fieldChars - 1);
  std::copy(text.begin(), text.end(), field);
  field[text.size()] = 0;
}

std::u16string FixedText(const char16_t* field, std::size_t fieldChars) {
  const char16_t* end = std::find(field, field + fieldChars, u'\0');
  return std::u16string(field, end);
}

namespace {

// Encodes a fixed-length text into a byte field, keeping a NUL inside it. A text whose
// encoding is longer than the field (double-byte code pages) loses whole characters.
void EncodeField(const char16_t* text, std::size_t chars, char* out, platform::AnsiCodec& codec) {
  std::u16string value = FixedText(text, chars);
  std::string bytes = codec.Encode(value);
  // Bytes and characters need not match one to one, so the shortened text is encoded anew each
  // time. In a 64-byte field, 40 double-byte characters (80 bytes) shrink to 31 (62 bytes).
  while (bytes.size() > chars - 1) {
    value.pop_back();
    bytes = codec.Encode(value);
  }
  // Writes no terminator: out must already be zeroed, as ToNarrowCopy does.
  std::memcpy(out, bytes.data(), bytes.size());
}

void DecodeField(const char* bytes, std::size_t size, char16_t* text, platform::AnsiCodec& codec) {
  const char* end = std::find(bytes, bytes + size, '\0');
  std::u16string value = codec.Decode(std::string_view(bytes, end - bytes));
  // SetFixedText ends the text with a single NUL, so the rest of a longer old text is cleared here
  // first.
  std::fill(text, text + size, u'\0');
  SetFixedText(text, size, value);
}

// A field of the form's record and the same field of the shell's, of one length.
template <std::size_t N>
void EncodeField(const char16_t (&text)[N], char (&out)[N], platform::AnsiCodec& codec) {
  EncodeField(text, N, out, codec);
}
template <std::size_t N>
void DecodeField(const char (&bytes)[N], char16_t (&text)[N], platform::AnsiCodec& codec) {
  DecodeField(bytes, N, text, codec);
}

}  // namespace

NotifyIconDataA ToNarrowCopy(const NarrowNotifyRecord& nid, platform::AnsiCodec& codec) {
  NotifyIconDataA a;
  std::memset(&a, 0, sizeof a);
  // Taken from the form's record rather than sizeof a, which also counts dwReserved.
  a.cbSize = nid.cbSize;
  a.hWnd = nid.hWnd;
  a.uID = nid.uID;
  a.uFlags = nid.uFlags;
  a.uCallbackMessage = nid.uCallbackMessage;
  a.hIcon = nid.hIcon;
  EncodeField(nid.szTip, a.szTip, codec);
  a.dwState = nid.dwState;
  a.dwStateMask = nid.dwStateMask;
  EncodeField(nid.szInfo, a.szInfo, codec);
  a.uTimeout = nid.uTimeout;
  EncodeField(nid.szInfoTitle, a.szInfoTitle, codec);
  a.dwInfoFlags = nid.dwInfoFlags;
  a.dwReserved = nid.dwReserved;
  return a;
}

// A field added to ToNarrowCopy has to be added here too, or nid keeps its old value after the
// round trip.
void FromNarrowCopy(const NotifyIconDataA& a, NarrowNotifyRecord& nid,
                    platform::AnsiCodec& codec) {
  nid.cbSize = a.cbSize;
  nid.hWnd = a.hWnd;
  nid.uID = a.uID;
  nid.uFlags = a.uFlags;
  nid.uCallbackMessage = a.uCallbackMessage;
  nid.hIcon = a.hIcon;
  DecodeField(a.szTip, nid.szTip, codec);
  nid.dwState = a.dwState;
  nid.dwStateMask = a.dwStateMask;
  DecodeField(a.szInfo, nid.szInfo, codec);
  nid.uTimeout = a.uTimeout;
  DecodeField(a.szInfoTitle, nid.szInfoTitle, codec);
  nid.dwInfoFlags = a.dwInfoFlags;
  nid.dwReserved = a.dwReserved;
}

}  // namespace tray
