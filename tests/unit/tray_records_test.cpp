// The notify-record routines: version word, text copy into byte fields, narrow copy.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/FakeAnsiCodec.h"
#include "tray/NotifyRecords.h"

namespace {

// The bytes are read from the low end: 0x0A280105 gives major 0x05, minor 0x01, buildLow 0x28 and
// buildHigh 0x0A. The top bit marks the non-NT systems and is not masked out, so 0xC0005A04 has nt
// false and buildHigh 192 (0xC0).
TEST(DecodeOsVersion, SplitsTheVersionWord) {
  struct Case {
    std::uint32_t v;
    int major, minor, buildLow, buildHigh;
    bool nt;
  };
  const Case cases[] = {
      {0x0A280105, 5, 1, 0x28, 0x0A, true},   // NT 5.1
      {0x05650004, 4, 0, 0x65, 0x05, true},   // NT 4.0
      {0xC0005A04, 4, 90, 0, 192, false},     // ME
      {0xC0000A04, 4, 10, 0, 192, false},     // 98
      {0x1DB10106, 6, 1, 0xB1, 0x1D, true},   // NT 6.1
      {0xFFFFFFFF, 255, 255, 255, 255, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.v);
    tray::OsVersion o = tray::DecodeOsVersion(c.v);
    EXPECT_EQ(o.major, c.major);
    EXPECT_EQ(o.minor, c.minor);
    EXPECT_EQ(o.buildLow, c.buildLow);
    EXPECT_EQ(o.buildHigh, c.buildHigh);
    EXPECT_EQ(o.nt, c.nt);
  }
}

// The field is twice the limit of 256 the tests pass and starts out as 0xAA, so both a zero that
// was written and a byte past the limit that should not have been touched can be seen.
class StringToBytesTest : public testing::Test {
 protected:
  StringToBytesTest() { std::memset(field, 0xAA, sizeof field); }
  std::uint8_t field[512];
};

TEST_F(StringToBytesTest, ShortTextThenZerosUpToTheLimit) {
  tray::StringToBytes(u"Gr\u00e9", field, 256);
  // Code units go in low byte first, so three characters take six bytes.
  const std::uint8_t text[] = {'G', 0, 'r', 0, 0xE9, 0};
  EXPECT_EQ(std::memcmp(field, text, 6), 0);
  for (int i = 6; i < 256; ++i) ASSERT_EQ(field[i], 0) << i;
  for (int i = 256; i < 512; ++i) ASSERT_EQ(field[i], 0xAA) << i;
}

// 200 code units would need 400 bytes. A limit of 256 leaves 254 for text, 127 units, and the last
// two bytes for the terminator.
TEST_F(StringToBytesTest, LongTextKeepsRoomForOneZeroCodeUnit) {
  std::u16string text;
  for (int i = 0; i < 200; ++i) text += static_cast<char16_t>(0x4100 + i);  // high bytes set
  tray::StringToBytes(text, field, 256);
  for (int i = 0; i < 254; ++i) {
    // Byte i belongs to unit i / 2, odd bytes being the high half: byte 3 is the high byte of
    // 0x4101, so 0x41.
    char16_t c = text[i / 2];
    ASSERT_EQ(field[i], i % 2 ? c >> 8 : c & 0xFF) << i;
  }
  EXPECT_EQ(field[254], 0);
  EXPECT_EQ(field[255], 0);
  for (int i = 256; i < 512; ++i) ASSERT_EQ(field[i], 0xAA) << i;
}

// Not even a terminator is written, so a caller that wants an old text gone must clear the field
// itself.
TEST_F(StringToBytesTest, EmptyTextWritesNothing) {
  tray::StringToBytes(u"", field, 256);
  for (std::uint8_t b : field) ASSERT_EQ(b, 0xAA);
}

// The limit is checked against the real size of the array, even though "x" would fit easily.
TEST_F(StringToBytesTest, LimitBeyondTheFieldIsAnError) {
  std::uint8_t small[128];
  EXPECT_THROW(tray::StringToBytes(u"x", small, 256), std::out_of_range);
}

TEST(NarrowCopy, ConvertsTextsAndTakesBackWhatTheCodePageHolds) {
  fakes::FakeAnsiCodec codec;
  tray::NarrowNotifyRecord nid{};
  std::fill(std::begin(nid.szTip), std::end(nid.szTip), u'x');  // stale text after the NUL
  // The numbers differ from field to field, so a value copied into the wrong field shows up.
  nid.cbSize = 488;
  nid.hWnd = 0x10;
  nid.uID = 0x20;
  nid.uFlags = 7;
  nid.uCallbackMessage = 512;
  nid.hIcon = 0x30;
  nid.uTimeout = 3;
  nid.dwInfoFlags = 1;
  tray::SetFixedText(nid.szTip, 128, u"Caf\u00e9 \u20ac");  // the euro sign is not Latin-1
  tray::SetFixedText(nid.szInfo, 256, u"info");
  tray::SetFixedText(nid.szInfoTitle, 64, u"title");

  tray::NotifyIconDataA a = tray::ToNarrowCopy(nid, codec);
  EXPECT_EQ(a.cbSize, 488u);
  EXPECT_EQ(a.hWnd, 0x10u);
  EXPECT_EQ(a.uID, 0x20u);
  EXPECT_EQ(a.uFlags, 7u);
  EXPECT_EQ(a.uCallbackMessage, 512u);
  EXPECT_EQ(a.hIcon, 0x30u);
  EXPECT_EQ(a.uTimeout, 3u);
  EXPECT_EQ(a.dwInfoFlags, 1u);
  EXPECT_EQ(std::string(a.szTip), "Caf\xE9 ?");
  // The converted text is six bytes long. The stale x characters behind the NUL in the wide field
  // must not be carried into the narrow one.
  for (std::size_t i = 6; i < sizeof a.szTip; ++i) ASSERT_EQ(a.szTip[i], 0) << i;
  EXPECT_STREQ(a.szInfo, "info");
  EXPECT_STREQ(a.szInfoTitle, "title");
  EXPECT_EQ(a.dwReserved, 0u);

  // Copying back replaces the text with what survived the conversion, so the euro sign is now a
  // question mark in the wide field too, and the rest of the field is zeroed.
  tray::FromNarrowCopy(a, nid, codec);
  EXPECT_EQ(tray::FixedText(nid.szTip, 128), u"Caf\u00e9 ?");
  for (std::size_t i = 6; i < 128; ++i) ASSERT_EQ(nid.szTip[i], 0) << i;
}

// Characters of two bytes each: a text that does not fit loses whole characters.
TEST(NarrowCopy, LongEncodingStaysNulTerminatedInsideTheField) {
  fakes::DoubleByteCodec codec;
  tray::NarrowNotifyRecord nid{};
  tray::SetFixedText(nid.szInfoTitle, 64, std::u16string(63, u'\u4E41'));
  tray::NotifyIconDataA a = tray::ToNarrowCopy(nid, codec);
  // 63 characters need 126 bytes, but 64 bytes less the NUL leave 63. That holds 31 whole
  // characters, 62 bytes; the odd byte stays unused rather than holding half a character.
  EXPECT_EQ(std::strlen(a.szInfoTitle), 62u);
  EXPECT_EQ(a.dwInfoFlags, 0u);  // nothing written past the field
}

}  // namespace
