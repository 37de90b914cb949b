#include "palette/TextLines.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/Unicode.h"

namespace palette {

namespace {

using platform::NextUtf8;
using platform::Utf8Sequence;

// Keeps the bytes of a UTF-8 sequence that a chunk or a call cut, up to the byte that
// decides it.
class Utf8Carry {
 public:
  bool Empty() const { return count_ == 0; }
  void Push(unsigned char b) { bytes_[count_++] = b; }
  Utf8Sequence Next() const { return NextUtf8(bytes_, count_); }
  void Drop(std::size_t n) {
    std::memmove(bytes_, bytes_ + n, count_ - n);
    count_ -= n;
  }

 private:
  unsigned char bytes_[4] = {};
  std::size_t count_ = 0;
};

// Whether a file is UTF-8, a chunk at a time.
class Utf8Check {
 public:
  // False once the bytes cannot be UTF-8.
  bool Feed(const unsigned char* p, std::size_t n) {
    std::size_t i = 0;
    while (!carry_.Empty() && i < n) {
      carry_.Push(p[i++]);
      const Utf8Sequence s = carry_.Next();
      if (s.kind == Utf8Sequence::kBad) return false;
      if (s.kind == Utf8Sequence::kChar) {
        nonAscii_ = true;
        carry_.Drop(s.length);
      }
    }
    while (i < n) {
      const Utf8Sequence s = NextUtf8(p + i, n - i);
      if (s.kind == Utf8Sequence::kBad) return false;
      if (s.kind == Utf8Sequence::kShort) {
        while (i < n) carry_.Push(p[i++]);
        return true;
      }
      if (s.length > 1) nonAscii_ = true;
      i += s.length;
    }
    return true;
  }
  // All of it was UTF-8, with at least one non-ASCII character.
  bool Utf8Text() const { return carry_.Empty() && nonAscii_; }

 private:
  Utf8Carry carry_;
  bool nonAscii_ = false;
};

// UTF-8 to code points a byte at a time, with the replacements of platform::FromUtf8, so
// that a line decodes the same however the chunks cut it.
class Utf8Decoder {
 public:
  template <class Put>
  void Feed(unsigned char b, Put& put) {
    carry_.Push(b);
    Drain(false, put);
  }
  bool Empty() const { return carry_.Empty(); }
  // The line ended: a sequence still open is cut short.
  template <class Put>
  void Finish(Put& put) {
    Drain(true, put);
  }

 private:
  template <class Put>
  void Drain(bool atEnd, Put& put) {
    while (!carry_.Empty()) {
      const Utf8Sequence s = carry_.Next();
      if (s.kind == Utf8Sequence::kShort && !atEnd) return;
      put(s.kind == Utf8Sequence::kChar ? s.c : U'\uFFFD');
      carry_.Drop(s.kind == Utf8Sequence::kShort ? 1 : s.length);
    }
  }

  Utf8Carry carry_;
};

bool HasNonAscii(const char* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (static_cast<unsigned char>(p[i]) >= 0x80) return true;
  return false;
}

}  // namespace

// Keeps the first units of a line and counts them all.
struct TextLines::Kept {
  std::u16string& line;
  std::size_t keep;
  std::uint64_t units = 0;
  bool cut = false;

  void Unit(char16_t u) {
    ++units;
    if (cut) return;
    if (line.size() < keep) {
      line += u;
      return;
    }
    cut = true;
    if (platform::IsLowSurrogate(u) && !line.empty() && platform::IsHighSurrogate(line.back()))
      line.pop_back();
  }
  void operator()(char32_t c) {
    if (c < 0x10000) {
      Unit(static_cast<char16_t>(c));
      return;
    }
    units += 2;
    if (cut) return;
    if (keep - line.size() < 2) {
      cut = true;
      return;
    }
    platform::AppendUtf16(line, c);
  }
};

TextLines::TextLines(std::unique_ptr<platform::ByteStream> stream, platform::AnsiCodec& ansi,
                     ReopenFile reopen)
    : stream_(std::move(stream)), ansi_(ansi), reopen_(std::move(reopen)) {}

// Reads the next chunk behind the unread bytes (only the mark's look-ahead leaves any).
bool TextLines::More() {
  if (eof_) return false;
  if (buffer_.empty()) buffer_.resize(kChunk);
  lfKnown_ = false;
  if (pos_ == end_) {
    pos_ = end_ = 0;
  } else if (pos_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  const std::size_t room = buffer_.size() - end_;
  const std::size_t n = std::min(stream_->Read(buffer_.data() + end_, room), room);
  if (n == 0) {
    eof_ = true;
    return false;
  }
  const std::size_t from = end_;
  end_ += n;
  if (encoding_ == Encoding::Undecided && HasNonAscii(buffer_.data() + from, n)) Decide();
  return true;
}

void TextLines::DetectMark() {
  while (end_ - pos_ < 3 && More()) {
  }
  encoding_ = Encoding::Undecided;
  const char* p = buffer_.data() + pos_;
  const std::size_t n = end_ - pos_;
  if (n >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) {
    encoding_ = Encoding::Utf8;
    pos_ += 3;
  } else if (n >= 2 && (std::memcmp(p, "\xFF\xFE", 2) == 0 || std::memcmp(p, "\xFE\xFF", 2) == 0)) {
    encoding_ = Encoding::Utf16;
    bigEndian_ = p[0] == '\xFE';
    pos_ += 2;
  } else if (HasNonAscii(p, n)) {
    Decide();
  }
}

// Unmarked, with a non-ASCII byte: UTF-8 if the whole file is, read through once more.
void TextLines::Decide() {
  encoding_ = Encoding::Ansi;
  if (!reopen_) return;
  const std::unique_ptr<platform::ByteStream> again = reopen_();
  if (!again) return;
  std::vector<char> chunk(kChunk);
  Utf8Check check;
  while (const std::size_t read = again->Read(chunk.data(), chunk.size())) {
    if (!check.Feed(reinterpret_cast<const unsigned char*>(chunk.data()), std::min(read, chunk.size())))
      return;
  }
  if (check.Utf8Text()) encoding_ = Encoding::Utf8;
}

// The first CR or LF at or after from in the buffer, or end_. The next LF is kept, so
// that a chunk of many short lines is searched once.
std::size_t TextLines::LineEnd(std::size_t from) {
  const char* data = buffer_.data();
  if (!lfKnown_ || lf_ < from) {
    const void* lf = std::memchr(data + from, '\n', end_ - from);
    lf_ = lf ? static_cast<const char*>(lf) - data : end_;
    lfKnown_ = true;
  }
  const void* cr = std::memchr(data + from, '\r', lf_ - from);
  return cr ? static_cast<const char*>(cr) - data : lf_;
}

// The unit of two bytes in the file's order.
char16_t TextLines::Utf16Unit(unsigned first, unsigned second) const {
  return static_cast<char16_t>(bigEndian_ ? first << 8 | second : first | second << 8);
}

// UTF-16 units of the buffer into the line; true at its end.
bool TextLines::Utf16Units(Kept& kept, bool& found) {
  const auto* data = reinterpret_cast<const unsigned char*>(buffer_.data());
  // Where a unit's low byte is: a line end has it CR or LF and the other byte zero.
  const std::size_t low = bigEndian_ ? 1 : 0;
  while (pos_ < end_) {
    char16_t u;
    if (oddByte_ >= 0) {
      u = Utf16Unit(static_cast<unsigned>(oddByte_), data[pos_++]);
      oddByte_ = -1;
    } else if (end_ - pos_ == 1) {
      oddByte_ = data[pos_++];
      continue;
    } else {
      if (kept.cut && !skipLf_) {
        // Past the cut only the count matters.
        std::size_t at = pos_;
        while (at + 1 < end_ && !(data[at + 1 - low] == 0 &&
                                  (data[at + low] == '\n' || data[at + low] == '\r'))) {
          at += 2;
        }
        if (at > pos_) {
          kept.units += (at - pos_) / 2;
          pos_ = at;
          continue;
        }
      }
      u = Utf16Unit(data[pos_], data[pos_ + 1]);
      pos_ += 2;
    }
    if (skipLf_) {
      skipLf_ = false;
      if (u == u'\n') continue;
    }
    found = true;
    if (u == u'\n' || u == u'\r') {
      skipLf_ = u == u'\r';
      return true;
    }
    kept.Unit(u);
  }
  return false;
}

// The line being read: the units kept so far, a UTF-8 sequence still open, and an ANSI
// (or undecided, so far ASCII) line's bytes, decoded whole at its end.
struct TextLines::Pending {
  Pending(std::u16string& line, std::size_t keepUnits, Encoding encoding)
      : kept{line, keepUnits}, rawLimit(RawLimit(keepUnits)), encoding(encoding) {}

  // The code page's characters take one or two bytes, so twice the kept units always
  // suffice.
  static std::size_t RawLimit(std::size_t keepUnits) {
    constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
    return keepUnits > kMax / 2 ? kMax : 2 * keepUnits;
  }

  Kept kept;
  Utf8Decoder utf8;
  std::string raw;
  std::uint64_t rawBytes = 0;  // of the line, kept or not
  const std::size_t rawLimit;
  Encoding encoding;  // the line's: the file's when the line began, until it is decided
  bool found = false;
};

TextLines::Line TextLines::ReadLine(std::u16string& line, std::size_t keepUnits) {
  line.clear();
  if (encoding_ == Encoding::Unknown) DetectMark();
  Pending pending(line, keepUnits, encoding_);
  bool ended = false;
  while (!ended) {
    if (pos_ == end_ && !More()) break;
    if (pending.encoding != encoding_) Decided(pending);
    ended = pending.encoding == Encoding::Utf16 ? Utf16Units(pending.kept, pending.found)
                                                : ByteUnits(pending);
  }
  if (!ended) skipLf_ = false;  // the end of the file
  if (!pending.found) return Line{};
  if (pending.encoding == Encoding::Utf8 || pending.encoding == Encoding::Utf16)
    return UnicodeLine(pending);
  return AnsiLine(pending, line, keepUnits);
}

// The first non-ASCII byte decided the file: what the line has so far is ASCII.
void TextLines::Decided(Pending& pending) {
  if (encoding_ == Encoding::Utf8) {
    Kept& kept = pending.kept;
    for (char c : pending.raw) kept.Unit(static_cast<char16_t>(c));
    if (pending.rawBytes > pending.raw.size()) {
      kept.units += pending.rawBytes - pending.raw.size();
      kept.cut = true;
    }
    pending.raw.clear();
    pending.rawBytes = 0;
  }
  pending.encoding = encoding_;
}

// The bytes of the buffer up to the line's end into the line; true at its end.
bool TextLines::ByteUnits(Pending& pending) {
  if (skipLf_) {
    skipLf_ = false;
    if (buffer_[pos_] == '\n') {
      ++pos_;
      return false;
    }
  }
  const std::size_t stop = LineEnd(pos_);
  const auto* p = reinterpret_cast<const unsigned char*>(buffer_.data() + pos_);
  const std::size_t n = stop - pos_;
  if (n > 0 || stop < end_) pending.found = true;
  if (pending.encoding == Encoding::Utf8) {
    Utf8Units(pending, p, n);
  } else {
    pending.raw.append(reinterpret_cast<const char*>(p), std::min(n, pending.rawLimit - pending.raw.size()));
    pending.rawBytes += n;
  }
  pos_ = stop;
  if (stop == end_) return false;
  skipLf_ = buffer_[stop] == '\r';
  ++pos_;
  return true;
}

// Whole sequences straight from the buffer; only one that the buffer's end cuts goes
// through the decoder, a byte at a time.
void TextLines::Utf8Units(Pending& pending, const unsigned char* p, std::size_t n) {
  for (std::size_t i = 0; i < n;) {
    const Utf8Sequence s =
        pending.utf8.Empty() ? NextUtf8(p + i, n - i) : Utf8Sequence{Utf8Sequence::kShort, 0, 0};
    if (s.kind == Utf8Sequence::kShort) {
      pending.utf8.Feed(p[i++], pending.kept);
      continue;
    }
    pending.kept(s.kind == Utf8Sequence::kChar ? s.c : U'\uFFFD');
    i += s.length;
  }
}

TextLines::Line TextLines::UnicodeLine(Pending& pending) {
  pending.utf8.Finish(pending.kept);
  Line result;
  result.found = true;
  result.cut = pending.kept.cut;
  result.units = pending.kept.units;
  return result;
}

TextLines::Line TextLines::AnsiLine(Pending& pending, std::u16string& line, std::size_t keepUnits) {
  Line result;
  result.found = true;
  std::u16string text = ansi_.Decode(pending.raw);
  const bool whole = pending.rawBytes == pending.raw.size();
  if (whole) {
    result.units = text.size();
  } else if (pending.encoding == Encoding::Undecided) {
    result.units = pending.rawBytes;  // ASCII: a unit a byte in every code page
  }
  result.cut = !whole;
  if (text.size() > keepUnits) {
    std::size_t k = keepUnits;
    if (k > 0 && platform::IsHighSurrogate(text[k - 1]) && platform::IsLowSurrogate(text[k])) --k;
    text.resize(k);
    result.cut = true;
  }
  line = std::move(text);
  return result;
}

}  // namespace palette
