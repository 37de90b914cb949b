// The Configuration.ini reader: the encoding a file is read in, line ends, lines cut to
// what the caller keeps, and memory that stays bounded whatever a line's length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "palette/TextLines.h"
#include "platform/Types.h"
#include "tests/support/FakeAnsiCodec.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with a macro, Clang through __has_feature. The second test is
// nested because a preprocessor without __has_feature could not parse it in the same condition.
#define TEXT_LINES_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TEXT_LINES_ASAN 1
#endif
#endif
#ifdef TEXT_LINES_ASAN
// Declared by hand, so the build needs no sanitizer header; the sanitizer's runtime supplies the
// function.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using palette::TextLines;

// Heap bytes in use, where the build can tell.
std::optional<std::size_t> HeapInUse() {
#ifdef TEXT_LINES_ASAN
  // AddressSanitizer replaces malloc, so its own allocator has to be asked and this branch must
  // come before the glibc one.
  return __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
  return mallinfo2().uordblks;
#else
  // With no figure to compare, the huge-line test leaves out its memory check and still checks the
  // text.
  return std::nullopt;
#endif
}

// A file's bytes: head, then filler repeated, then tail. Generated as read, so that a
// huge file is never held.
struct Source {
  // The whole file sits in head. With an empty filler and repeat 0 the middle part has no length,
  // so Copy never reaches the modulo by the empty block_.
  explicit Source(std::string bytes) : head(std::move(bytes)) {}
  // The filler must not be empty, or the loop that builds block_ would not end. It reads
  // this->filler because the parameter of the same name has already been moved from.
  Source(std::string head, std::string filler, std::uint64_t repeat, std::string tail)
      : head(std::move(head)), filler(std::move(filler)), repeat(repeat), tail(std::move(tail)) {
    // Copied in blocks of many fillers at once.
    while (block_.size() < (1 << 16)) block_ += this->filler;
  }

  std::string head;
  std::string filler;
  std::uint64_t repeat = 0;
  std::string tail;
  // A whole number of fillers, at least 65536 bytes in all, so an offset taken modulo its size
  // stays in step with the filler's pattern.
  std::string block_;

  std::uint64_t Size() const { return head.size() + filler.size() * repeat + tail.size(); }
  // Copies n bytes from offset at, which may span head, filler and tail; each turn handles one
  // stretch. The range must lie within Size(): past the end the piece would be 0 and the loop
  // would not finish. SourceStream::Read trims its request for that reason.
  void Copy(std::uint64_t at, char* out, std::size_t n) const {
    const std::uint64_t fill = filler.size() * repeat;
    while (n > 0) {
      std::size_t piece;
      if (at < head.size()) {
        piece = std::min<std::uint64_t>(n, head.size() - at);
        std::memcpy(out, head.data() + at, piece);
      } else if (at < head.size() + fill) {
        const std::uint64_t f = at - head.size();
        const std::size_t off = f % block_.size();
        // A piece ends at the request, the end of the block or the end of the filler, whichever is
        // first. At offset 65530 of a 65536-byte block at most 6 bytes are copied, and the next
        // turn starts again at the block's beginning.
        piece = std::min<std::uint64_t>({n, block_.size() - off, fill - f});
        std::memcpy(out, block_.data() + off, piece);
      } else {
        const std::uint64_t t = at - head.size() - fill;
        piece = std::min<std::uint64_t>(n, tail.size() - t);
        std::memcpy(out, tail.data() + t, piece);
      }
      at += piece;
      out += piece;
      n -= piece;
    }
  }
};

// What the reader did to the file's streams.
struct Probe {
  std::size_t chunk = 7;  // the most a read returns, so that lines cross chunk borders
  std::size_t opened = 0, closed = 0;
  std::size_t maxRequest = 0;  // the largest read the reader asked for
  // Both stay empty where the heap cannot be measured. The base is set by the test itself, the
  // peak by SampleHeap.
  std::optional<std::size_t> heapBase, heapPeak;

  void SampleHeap() {
    if (auto now = HeapInUse()) heapPeak = std::max(heapPeak.value_or(0), *now);
  }
  // Needs both values, so call it only once heapBase is set and a sample was taken. A peak below
  // the base counts as 0, since the unsigned difference would wrap round to a huge number.
  std::size_t HeapGrowth() const { return *heapPeak > *heapBase ? *heapPeak - *heapBase : 0; }
};

// Serves a Source as a stream and records in the Probe what the reader does. It keeps references,
// so both must outlive the reader. Each stream has its own position, which lets a second one go
// through the same file from the start.
class SourceStream : public platform::ByteStream {
 public:
  SourceStream(const Source& source, Probe& probe) : source_(source), probe_(probe) {
    ++probe_.opened;
  }
  ~SourceStream() override { ++probe_.closed; }
  std::size_t Read(char* buffer, std::size_t size) override {
    probe_.maxRequest = std::max(probe_.maxRequest, size);
    probe_.SampleHeap();
    // Returns the least of the request, the probe's chunk and what is left, so reads are often
    // short and 0 means the end of the file.
    const std::size_t n = std::min<std::uint64_t>({size, probe_.chunk, source_.Size() - pos_});
    source_.Copy(pos_, buffer, n);
    pos_ += n;
    return n;
  }

 private:
  const Source& source_;
  Probe& probe_;
  std::uint64_t pos_ = 0;
};

using fakes::DoubleByteCodec;

// The character that DoubleByteCodec makes of lead byte 0x81 and a trail byte.
constexpr char16_t Dbcs(unsigned char trail) { return static_cast<char16_t>(0x4E00 + trail); }

// UTF-16 LE bytes of a text, optionally after the mark.
std::string Le(std::u16string_view text, bool mark = true) {
  std::string out = mark ? "\xFF\xFE" : "";
  for (char16_t c : text) {
    // The low byte goes first, so U+0D0A becomes 0A 0D and U+0A0D becomes 0D 0A, bytes a careless
    // search would take for line ends.
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

// UTF-16 BE bytes of a text after its mark, as Notepad's "Unicode big endian" saves it.
std::string Be(std::u16string_view text) {
  std::string out = "\xFE\xFF";
  for (char16_t c : text) {
    out += static_cast<char>(c >> 8);
    out += static_cast<char>(c & 0xFF);
  }
  return out;
}

// Each byte as its own unit: what the Latin-1 fake makes of ANSI bytes.
std::u16string Latin1(std::string_view bytes) {
  std::u16string out;
  // The loop variable is unsigned so that 0xE9 becomes U+00E9; a signed char would be extended to
  // 0xFFE9.
  for (unsigned char b : bytes) out += static_cast<char16_t>(b);
  return out;
}

std::string Show(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[12];
      std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(c));
      out += hex;
    }
  }
  return out;
}

struct Got {
  std::u16string text;
  TextLines::Line line;
};

// Reads the whole file, every line kept up to keep units.
std::vector<Got> ReadAll(const Source& source, Probe& probe, std::size_t keep,
                         platform::AnsiCodec& codec) {
  // The reader takes ownership of the first stream and gets a callback that opens the same source
  // again. It is local to this function, so its streams are gone on return and callers can compare
  // opened with closed.
  TextLines lines(std::make_unique<SourceStream>(source, probe), codec,
                  [&] { return std::make_unique<SourceStream>(source, probe); });
  std::vector<Got> out;
  for (;;) {
    Got got;
    got.line = lines.ReadLine(got.text, keep);
    probe.SampleHeap();
    // A Line that tests false marks the end of the file. An empty line tests true and is
    // collected, which the cases with u"" rely on.
    if (!got.line) break;
    out.push_back(std::move(got));
  }
  return out;
}

std::vector<std::u16string> Texts(const std::vector<Got>& got) {
  std::vector<std::u16string> out;
  for (const auto& g : got) out.push_back(g.text);
  return out;
}

TEST(TextLines, EncodingFollowsTheMarkOrElseTheWholeFile) {
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::u16string> lines;
    std::size_t opens;  // 2: the file was read through once more to tell UTF-8 from ANSI
  };
  // An unmarked file is UTF-8 only if all of it is valid: the late 0xE9 turns the first line's C3
  // A9 into two ANSI characters. After a UTF-8 mark the encoding is settled, and bad bytes become
  // U+FFFD, two of them for E2 98. Files with zero bytes are built with an explicit length,
  // because a plain literal would end at the first zero. Some literals are split so that a hex
  // escape does not swallow the letter after it.
  const Case cases[] = {
      {"ASCII only is ANSI, read once", ":)\r\nhappy\r\n", {u":)", u"happy"}, 1},
      {"valid UTF-8 with non-ASCII", "caf\xc3\xa9\r\n\xe2\x98\xba \xf0\x9f\x98\x80\r\n",
       {u"caf\u00e9", u"\u263a \U0001F600"}, 2},
      {"UTF-8 edges", "\xc2\x80\n\xf4\x8f\xbf\xbf\na\xef\xbb\xbf",
       {u"\u0080", u"\U0010FFFF", u"a\uFEFF"}, 2},
      {"ANSI bytes that are no UTF-8", "caf\xe9\r\n\r\n", {u"caf\u00e9", u""}, 2},
      {"an ANSI byte late in the file decides the first lines too",
       "caf\xc3\xa9\r\n" + std::string(5000, 'x') + "\r\n\xe9",
       {Latin1("caf\xc3\xa9"), Latin1(std::string(5000, 'x')), u"\u00e9"}, 2},
      {"overlong", "\xc0\xaf\r\n", {u"\u00c0\u00af"}, 2},
      {"overlong of three bytes", "\xe0\x80\xaf", {u"\u00e0\u0080\u00af"}, 2},
      {"encoded surrogate", "\xed\xa0\x80", {u"\u00ed\u00a0\u0080"}, 2},
      {"past U+10FFFF", "\xf4\x90\x80\x80", {u"\u00f4\u0090\u0080\u0080"}, 2},
      {"lead byte past F4", "\xf5\x80\x80\x80", {u"\u00f5\u0080\u0080\u0080"}, 2},
      {"cut short at the end of the file", "ab\xe2\x98", {u"ab\u00e2\u0098"}, 2},
      {"cut short by a line end", "\xe2\x98\r\nx", {u"\u00e2\u0098", u"x"}, 2},
      {"stray continuation byte", "\x80z", {u"\u0080z"}, 2},
      {"UTF-8 mark", "\xEF\xBB\xBF" "a\xc3\xa9\r\n", {u"a\u00e9"}, 1},
      {"UTF-8 mark with bytes that are no UTF-8", "\xEF\xBB\xBF\xe9x\r\n\xe2\x98\r\n",
       {u"\uFFFDx", u"\uFFFD\uFFFD"}, 1},
      {"UTF-8 mark only", "\xEF\xBB\xBF", {}, 1},
      {"half a UTF-8 mark", "\xEF\xBB", {u"\u00ef\u00bb"}, 2},
      {"UTF-16 mark", Le(u"a\U0001F600\r\nb\n"), {u"a\U0001F600", u"b"}, 1},
      {"UTF-16 units whose bytes are CR and LF", Le(u"\u0D0A\u0A0D\r\n"), {u"\u0D0A\u0A0D"}, 1},
      {"UTF-16 odd byte after the last line end", std::string("\xFF\xFE\x0A\x00\x42", 5), {u""}, 1},
      {"UTF-16 odd byte after text", std::string("\xFF\xFE" "A\0B", 5), {u"A"}, 1},
      {"UTF-16 mark and an odd byte", "\xFF\xFE" "B", {}, 1},
      {"empty file", "", {}, 1},
      {"one line end", "\n", {u""}, 1},
      {"LF, last line without end", "a\nb", {u"a", u"b"}, 1},
      {"CR LF", "a\r\nb\r\n", {u"a", u"b"}, 1},
      {"CR alone", "a\rb\r", {u"a", u"b"}, 1},
      {"CR CR LF is two ends", "a\r\r\nb", {u"a", u"", u"b"}, 1},
      {"LF CR is two ends", "a\n\rb", {u"a", u"", u"b"}, 1},
      {"empty lines", "\r\n\r\n", {u"", u""}, 1},
      {"UTF-16 line ends", Le(u"a\rb\r\n\nc"), {u"a", u"b", u"", u"c"}, 1},
      {"UTF-16 BE mark", Be(u"a\U0001F600\u00e9\r\nb\n"), {u"a\U0001F600\u00e9", u"b"}, 1},
      {"UTF-16 BE units whose bytes are CR and LF", Be(u"\u0D0A\u0A0D\r\n"), {u"\u0D0A\u0A0D"}, 1},
      {"UTF-16 BE line ends", Be(u"a\rb\r\n\nc"), {u"a", u"b", u"", u"c"}, 1},
      {"UTF-16 BE odd byte after text", std::string("\xFE\xFF\0A\0", 5), {u"A"}, 1},
  };
  fakes::FakeAnsiCodec latin1;
  for (const auto& c : cases) {
    // Reads of one byte split every mark, CR LF and multi-byte character; 4096 delivers most files
    // in one piece. The result must not depend on it.
    for (std::size_t chunk : {1, 2, 3, 7, 4096}) {
      SCOPED_TRACE(testing::Message() << c.name << ", reads of " << chunk);
      Source source(c.file);
      Probe probe;
      probe.chunk = chunk;
      // The longest line has 5000 characters, so a limit of 10000 cuts none and units must equal
      // the text's length.
      const auto got = ReadAll(source, probe, 10000, latin1);
      const auto texts = Texts(got);
      ASSERT_EQ(texts.size(), c.lines.size());
      for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(Show(texts[i]), Show(c.lines[i])) << "line " << i;
        EXPECT_FALSE(got[i].line.cut);
        EXPECT_EQ(got[i].line.units, texts[i].size());
      }
      // Only an unmarked file with a byte outside ASCII is opened twice.
      EXPECT_EQ(probe.opened, c.opens);
      EXPECT_EQ(probe.closed, probe.opened);
    }
  }
}

TEST(TextLines, WithoutASecondLookAnUnmarkedFileIsAnsi) {
  fakes::FakeAnsiCodec latin1;
  // Once there is no callback at all, once the callback returns no stream. Either way the reader
  // cannot check the rest of the file, so C3 A9 comes out as two ANSI characters although it is
  // valid UTF-8.
  for (bool opens : {false, true}) {
    SCOPED_TRACE(opens);
    Source source("caf\xc3\xa9");
    Probe probe;
    palette::ReopenFile reopen;
    if (opens) reopen = [] { return std::unique_ptr<platform::ByteStream>(); };  // it fails
    TextLines lines(std::make_unique<SourceStream>(source, probe), latin1, reopen);
    std::u16string line;
    ASSERT_TRUE(lines.ReadLine(line, 100));
    EXPECT_EQ(line, Latin1("caf\xc3\xa9"));
  }
}

// Every case's long line is followed by "next", which must read whole.
TEST(TextLines, CutLinesKeepWholeCharactersAndTheNextLineReadsRight) {
  auto bytes = [](std::string first) { return first + "\r\nnext\r\n"; };
  auto wide = [](std::u16string first) { return Le(first + u"\r\nnext\r\n"); };
  auto wideBe = [](std::u16string first) { return Be(first + u"\r\nnext\r\n"); };
  fakes::FakeAnsiCodec latin1;
  DoubleByteCodec dbcs;
  struct Case {
    const char* name;
    std::string file;
    std::size_t keep;
    std::u16string kept;
    bool cut;
    // The length of the whole line in UTF-16 units, the part cut off included; empty when the
    // reader does not know it.
    std::optional<std::uint64_t> units;
    platform::AnsiCodec* codec = nullptr;  // Latin-1 unless given
  };
  // Built unit by unit because a string literal cannot name a lone surrogate.
  const std::u16string loneHigh{u'a', static_cast<char16_t>(0xD800), u'b'};
  // A surrogate pair is kept whole or dropped: with a limit of 2, "a" and U+1F600 need 3 units, so
  // only "a" stays. A lone high surrogate at the limit is kept, as no low one follows it. For ANSI
  // text the length is known up to twice the limit in bytes: at a limit of 4, five bytes report 5
  // units, while twenty bytes of 0xE9 report none.
  const Case cases[] = {
      {"fits exactly", bytes("abc"), 3, u"abc", false, 3},
      {"ASCII", bytes("abcdef"), 3, u"abc", true, 6},
      {"nothing kept of an empty line", bytes(""), 0, u"", false, 0},
      {"nothing kept", bytes("a"), 0, u"", true, 1},
      {"UTF-8 two-byte characters", bytes("\xc3\xa9\xc3\xa9\xc3\xa9"), 2, u"\u00e9\u00e9", true, 3},
      {"UTF-8 pair across the limit", bytes("a\xf0\x9f\x98\x80"), 2, u"a", true, 3},
      {"UTF-8 pair up to the limit", bytes("a\xf0\x9f\x98\x80"), 3, u"a\U0001F600", false, 3},
      {"ASCII start, decided UTF-8 further on", bytes(std::string(20000, 'x') + "\xc3\xa9"), 5,
       u"xxxxx", true, 20001},
      {"UTF-16 pair across the limit", wide(u"a\U0001F600b"), 2, u"a", true, 4},
      {"UTF-16 lone high surrogate at the limit", wide(loneHigh), 2, loneHigh.substr(0, 2), true, 3},
      {"UTF-16 BE pair across the limit", wideBe(u"a\U0001F600b"), 2, u"a", true, 4},
      // Past the cut the line end is looked for in the bytes: CR and LF as high bytes are none.
      {"UTF-16 BE units past the cut with CR and LF bytes", wideBe(u"ab\u0A0D\u0D0Acd"), 1, u"a",
       true, 6},
      {"UTF-16 LE units past the cut with CR and LF bytes", wide(u"ab\u0A0D\u0D0Acd"), 1, u"a",
       true, 6},
      {"ANSI within twice the limit", bytes("caf\xe9s"), 4, u"caf\u00e9", true, 5},
      {"ANSI beyond twice the limit", bytes(std::string(20, '\xe9')), 4, u"\u00e9\u00e9\u00e9\u00e9",
       true, std::nullopt},
      {"double-byte character across twice the limit", bytes("a\x81\x41\x81\x42"), 2,
       {u'a', Dbcs(0x41)}, true, std::nullopt, &dbcs},
      {"double-byte characters only", bytes("\x81\x41\x81\x42\x81\x43"), 2, {Dbcs(0x41), Dbcs(0x42)},
       true, std::nullopt, &dbcs},
      {"double-byte line that fits", bytes("\x81\x41" "b"), 2, {Dbcs(0x41), u'b'}, false, 2, &dbcs},
      {"double-byte character past the limit", bytes("ab\x81\x41"), 2, u"ab", true, 3, &dbcs},
  };
  for (const auto& c : cases) {
    for (std::size_t chunk : {1, 3, 4096}) {
      SCOPED_TRACE(testing::Message() << c.name << ", reads of " << chunk);
      Source source(c.file);
      Probe probe;
      probe.chunk = chunk;
      TextLines lines(std::make_unique<SourceStream>(source, probe), c.codec ? *c.codec : latin1,
                      [&] { return std::make_unique<SourceStream>(source, probe); });
      std::u16string line;
      const auto first = lines.ReadLine(line, c.keep);
      ASSERT_TRUE(first);
      EXPECT_EQ(Show(line), Show(c.kept));
      EXPECT_EQ(first.cut, c.cut);
      EXPECT_EQ(first.units, c.units);
      // Reuses the same string, so the text of the cut line must be replaced, and shows that the
      // reader stopped exactly behind the long line's end.
      const auto next = lines.ReadLine(line, 100);
      ASSERT_TRUE(next);
      EXPECT_EQ(line, u"next");
      EXPECT_FALSE(next.cut);
      // The final CR LF closes "next" and does not start another, empty line.
      EXPECT_FALSE(lines.ReadLine(line, 100));
    }
  }
}

// Of the longest lines only what is kept is held, in every encoding.
TEST(TextLines, HugeLineReadsInBoundedMemory) {
  constexpr std::uint64_t kBytes = 100'000'000;
  constexpr std::size_t kKeep = 32768;
  struct Case {
    const char* name;
    std::string head, filler;
    std::u16string kept;  // repeated up to kKeep units
    std::optional<std::uint64_t> units;
  };
  const Case cases[] = {
      {"ASCII", "", "x", u"x", kBytes},
      {"unmarked UTF-8", "", "\xc3\xa9", u"\u00e9", kBytes / 2},
      {"ANSI", "", "\xe9", u"\u00e9", std::nullopt},
      {"UTF-8 mark, astral characters", "\xEF\xBB\xBF", "\xf0\x9f\x98\x80", u"\U0001F600", kBytes / 2},
      {"UTF-16", "\xFF\xFE", std::string("x\0", 2), u"x", kBytes / 2},
  };
  fakes::FakeAnsiCodec latin1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The tail must be in the file's encoding. It continues a file already marked, so Le is told
    // to leave the mark out.
    const bool wide = c.head == "\xFF\xFE";
    Source source(c.head, c.filler, kBytes / c.filler.size(),
                  wide ? Le(u"\r\nnext", false) : "\r\nnext");
    Probe probe;
    probe.chunk = 1 << 16;
    // Each filler makes one or two units and 32768 is even, so the expected text ends at exactly
    // kKeep and never in the middle of a pair.
    std::u16string expected;
    while (expected.size() < kKeep) expected += c.kept;
    // Taken after the source's block and the expected text exist, so that they do not count as the
    // reader's growth.
    probe.heapBase = HeapInUse();
    const auto got = ReadAll(source, probe, kKeep, latin1);
    ASSERT_EQ(got.size(), 2u);
    // Compared with == inside EXPECT_TRUE, so a failure does not print 32768 units twice.
    EXPECT_TRUE(got[0].text == expected);
    EXPECT_TRUE(got[0].line.cut);
    EXPECT_EQ(got[0].line.units, c.units);
    EXPECT_EQ(got[1].text, u"next");
    EXPECT_LE(probe.maxRequest, TextLines::kChunk);
    if (probe.heapBase) {
      // One mebibyte against a file of 100 million bytes: it leaves room for the kept text, 64
      // KiB, and the reader's buffers, but not for the line itself.
      EXPECT_LT(probe.HeapGrowth(), 1u << 20);
    }
  }
}

TEST(TextLines, FileMayEndInsideAnOverlongLine) {
  struct Case {
    const char* name;
    Source source;
    std::uint64_t units;
  };
  const std::string ys(100000, 'y');
  // The units count what the end of the file leaves: E2 98 after the UTF-8 mark adds one unit per
  // byte, 100002 in all, while the odd last byte of the UTF-16 file adds nothing.
  const Case cases[] = {
      {"ASCII", Source("abc\r\n" + ys), 100000},
      {"UTF-8 mark, a sequence cut short at the end",
       Source("\xEF\xBB\xBF" "abc\r\n" + ys + "\xe2\x98"), 100002},
      {"UTF-16, an odd byte at the end", Source(Le(u"abc\r\n"), std::string("y\0", 2), 100000, "z"),
       100000},
  };
  fakes::FakeAnsiCodec latin1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Probe probe;
    const auto got = ReadAll(c.source, probe, 10, latin1);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].text, u"abc");
    EXPECT_EQ(got[1].text, u"yyyyyyyyyy");
    EXPECT_TRUE(got[1].line.cut);
    EXPECT_EQ(got[1].line.units, c.units);
  }
}

TEST(TextLines, OverlongDescriptionLeavesTheNextRecordsIntact) {
  // The description spans many of the reader's chunks.
  Source source(":)\r\n" + std::string(200000, 'd') + "\r\n\r\n:(\r\nsad\r\n\r\n");
  Probe probe;
  probe.chunk = 4096;
  fakes::FakeAnsiCodec latin1;
  // No callback is needed here, as the file is plain ASCII and gives no reason for a second look.
  TextLines lines(std::make_unique<SourceStream>(source, probe), latin1, nullptr);
  std::u16string code, description, separator;
  ASSERT_TRUE(lines.ReadLine(code, 32768));
  const auto tip = lines.ReadLine(description, 1000);
  EXPECT_TRUE(tip.cut);
  EXPECT_EQ(description, std::u16string(1000, u'd'));
  // A limit of 0 keeps nothing but still consumes the empty line between records; without this
  // call the next code would come back empty.
  ASSERT_TRUE(lines.ReadLine(separator, 0));
  ASSERT_TRUE(lines.ReadLine(code, 32768));
  ASSERT_TRUE(lines.ReadLine(description, 1000));
  // The second record is compared after both its lines are read, so a reader that lost its place
  // in the long description would show up in either field.
  EXPECT_EQ(code, u":(");
  EXPECT_EQ(description, u"sad");
}

}  // namespace
