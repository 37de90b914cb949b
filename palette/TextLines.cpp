#include "palette/TextLines.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace palette {

namespace {

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Strict UTF-8, a chunk at a time: no overlong forms, no encoded surrogates, nothing
// past U+10FFFF, no sequence cut short.
class Utf8Check {
 public:
  // False once the bytes cannot be UTF-8.
  bool Feed(const unsigned char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned char b = p[i];
      if (need_ > 0) {
        if (b < lo_ || b > hi_) return false;
        lo_ = 0x80;
        hi_ = 0xBF;
        --need_;
        continue;
      }
      if (b < 0x80) continue;
      nonAscii_ = true;
      if (b >= 0xC2 && b <= 0xDF) {
        need_ = 1;
      } else if (b >= 0xE0 && b <= 0xEF) {
        need_ = 2;
        if (b == 0xE0) lo_ = 0xA0;  // overlong below U+0800
        if (b == 0xED) hi_ = 0x9F;  // surrogates
      } else if (b >= 0xF0 && b <= 0xF4) {
        need_ = 3;
        if (b == 0xF0) lo_ = 0x90;  // overlong below U+10000
        if (b == 0xF4) hi_ = 0x8F;  // past U+10FFFF
      } else {
        return false;
      }
    }
    return true;
  }
  // All of it was UTF-8, with at least one non-ASCII character.
  bool Utf8Text() const { return need_ == 0 && nonAscii_; }

 private:
  int need_ = 0;
  unsigned char lo_ = 0x80, hi_ = 0xBF;
  bool nonAscii_ = false;
};

// The length of the valid UTF-8 sequence at p (1 to 4 bytes) and its UTF-16 units, or 0
// when the n bytes there do not begin with a whole one.
std::size_t WholeSequence(const unsigned char* p, std::size_t n, std::uint64_t& units) {
  const unsigned char b = p[0];
  if (b < 0x80) {
    units += 1;
    return 1;
  }
  std::size_t len;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (n < len || p[1] < lo || p[1] > hi) return 0;
  for (std::size_t k = 2; k < len; ++k)
    if ((p[k] >> 6) != 0x2) return 0;
  units += len == 4 ? 2 : 1;
  return len;
}

// UTF-8 to code points a byte at a time, with the replacements of platform::FromUtf8, so
// that a line decodes the same however the chunks cut it.
class Utf8Decoder {
 public:
  template <class Put>
  void Feed(unsigned char b, Put& put) {
    pending_[count_++] = b;
    Drain(false, put);
  }
  bool Empty() const { return count_ == 0; }
  // The line ended: a sequence still open is cut short.
  template <class Put>
  void Finish(Put& put) {
    Drain(true, put);
  }

 private:
  static int LengthOf(unsigned char b) {
    if (b < 0x80) return 1;
    if ((b >> 5) == 0x6) return 2;
    if ((b >> 4) == 0xE) return 3;
    if ((b >> 3) == 0x1E) return 4;
    return 0;
  }
  void Shift(int n) {
    std::memmove(pending_, pending_ + n, count_ - n);
    count_ -= n;
  }
  template <class Put>
  void Drain(bool atEnd, Put& put) {
    static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    while (count_ > 0) {
      const int len = LengthOf(pending_[0]);
      if (len > count_ && !atEnd) return;
      if (len == 0 || len > count_) {
        put(U'\uFFFD');
        Shift(1);
        continue;
      }
      char32_t c = pending_[0] & kLeadBits[len];
      bool ok = true;
      for (int k = 1; k < len; ++k) {
        if ((pending_[k] >> 6) != 0x2) ok = false;
        c = (c << 6) | (pending_[k] & 0x3F);
      }
      if (!ok) {
        put(U'\uFFFD');
        Shift(1);
        continue;
      }
      Shift(len);
      const bool text = c >= kLeast[len] && (c < 0xD800 || c > 0xDFFF) && c <= 0x10FFFF;
      put(text ? c : U'\uFFFD');
    }
  }

  unsigned char pending_[4] = {};
  int count_ = 0;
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
    if (IsLow(u) && !line.empty() && IsHigh(line.back())) line.pop_back();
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
    c -= 0x10000;
    line += static_cast<char16_t>(0xD800 + (c >> 10));
    line += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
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

void TextLines::Utf8Units(Pending& pending, const unsigned char* p, std::size_t n) {
  for (std::size_t i = 0; i < n;) {
    // Past the cut only the count matters: whole sequences are counted, not decoded.
    if (pending.kept.cut && pending.utf8.Empty()) {
      if (const std::size_t len = WholeSequence(p + i, n - i, pending.kept.units)) {
        i += len;
        continue;
      }
    }
    pending.utf8.Feed(p[i++], pending.kept);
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
    if (k > 0 && IsHigh(text[k - 1]) && IsLow(text[k])) --k;
    text.resize(k);
    result.cut = true;
  }
  line = std::move(text);
  return result;
}

}  // namespace palette
