// The one UTF-8 decoder: what each sequence is, and how many replacement characters a
// broken one becomes, which every reader of text (the file names, Configuration.ini read
// whole or a chunk at a time) must agree on.
#include <gtest/gtest.h>

#include <string>

#include "platform/Types.h"
#include "platform/Unicode.h"

namespace {

using platform::Utf8Sequence;

TEST(Unicode, NextUtf8TellsACharacterFromABrokenOrUnfinishedSequence) {
  struct Case {
    const char* bytes;
    Utf8Sequence::Kind kind;
    std::size_t length;
    char32_t c;
  };
  const Case cases[] = {
      {"A", Utf8Sequence::kChar, 1, U'A'},
      {"\xc2\x80", Utf8Sequence::kChar, 2, 0x80},
      {"\xef\xbf\xbd", Utf8Sequence::kChar, 3, 0xFFFD},  // a replacement character is text
      {"\xf4\x8f\xbf\xbf", Utf8Sequence::kChar, 4, 0x10FFFF},
      {"\xe2\x82", Utf8Sequence::kShort, 3, 0},           // more bytes decide
      {"\xf0\x9f\x98", Utf8Sequence::kShort, 4, 0},
      {"\xe0\x80", Utf8Sequence::kShort, 3, 0},           // overlong, but not known yet
      {"\xe2\x41\x82", Utf8Sequence::kBad, 1, 0},         // a wrong continuation: one byte
      {"\xe2\x41", Utf8Sequence::kBad, 1, 0},             // known before the end
      {"\x80", Utf8Sequence::kBad, 1, 0},
      {"\xff", Utf8Sequence::kBad, 1, 0},
      {"\xc0\xaf", Utf8Sequence::kBad, 2, 0},             // overlong: the whole sequence
      {"\xe0\x9f\xbf", Utf8Sequence::kBad, 3, 0},
      {"\xed\xa0\x80", Utf8Sequence::kBad, 3, 0},         // an encoded surrogate
      {"\xf4\x90\x80\x80", Utf8Sequence::kBad, 4, 0},     // past U+10FFFF
      {"\xf7\xbf\xbf\xbf", Utf8Sequence::kBad, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const std::string bytes = c.bytes;
    const Utf8Sequence s =
        platform::NextUtf8(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    EXPECT_EQ(s.kind, c.kind);
    EXPECT_EQ(s.length, c.length);
    if (c.kind == Utf8Sequence::kChar) {
      EXPECT_EQ(s.c, c.c);
    }
  }
}

TEST(Unicode, FromUtf8ReplacesEachBrokenSequenceAndKeepsWhatFollows) {
  struct Case {
    const char* bytes;
    std::u16string text;
  };
  const Case cases[] = {
      {"caf\xc3\xa9 \xf0\x9f\x98\x80", u"caf\u00e9 \U0001F600"},
      {"\xe2\x82", u"\uFFFD\uFFFD"},          // cut at the end: a replacement a byte
      {"\xe2\x41", u"\uFFFDA"},
      {"\xc0\xafx", u"\uFFFDx"},              // overlong: one for the sequence
      {"\xed\xa0\x80\xed\xb0\x80", u"\uFFFD\uFFFD"},
      {"\x80\x80", u"\uFFFD\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(platform::FromUtf8(c.bytes), c.text);
  }
}

TEST(Unicode, PairsComeApartAndTogether) {
  const std::u16string pair = u"\U0001F600";
  EXPECT_EQ(platform::CodePointOf(pair[0], pair[1]), U'\U0001F600');
  std::u16string built;
  platform::AppendUtf16(built, U'\U0001F600');
  platform::AppendUtf16(built, U'\uFFFF');
  EXPECT_EQ(built, u"\U0001F600\uFFFF");
  EXPECT_EQ(platform::ToUtf8(u"\U0001F600"), "\xf0\x9f\x98\x80");
}

}  // namespace
