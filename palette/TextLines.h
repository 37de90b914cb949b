// Reads a text file line by line from its start, in chunks, as far as the caller asks,
// keeping of each line only as much as the caller wants: memory stays bounded whatever
// the file holds, one enormous line included.
//
// A UTF-8 mark (EF BB BF) selects UTF-8, a UTF-16 mark UTF-16: little endian after FF FE,
// big endian after FE FF (Notepad's "Unicode big endian"). Without a mark, a file whose
// bytes are all valid UTF-8 with at least one non-ASCII character is UTF-8 (Notepad
// saves so); any other is in the ANSI code page. Lines end with CR LF, LF or CR; the
// last line may lack its end. An odd last byte of a UTF-16 file is no text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Services.h"

namespace palette {

// Opens the same file afresh, from its start; nullptr when it cannot.
using ReopenFile = std::function<std::unique_ptr<platform::ByteStream>()>;

class TextLines {
 public:
  // What ReadLine found.
  struct Line {
    bool found = false;  // false at the end of the file: no line was left
    bool cut = false;    // the line went on past what was kept; the rest was skipped
    // The whole line's length in UTF-16 units, past the cut too. Unknown only for an
    // ANSI line cut beyond twice the kept units (the rest is skipped undecoded).
    std::optional<std::uint64_t> units;
    explicit operator bool() const { return found; }
  };

  // The chunk the reader asks the stream for; its whole buffer.
  static constexpr std::size_t kChunk = 16 * 1024;

  // reopen serves the whole-file UTF-8 check of a file without a mark. It is called
  // once, when the first non-ASCII byte turns up (an ASCII file decodes the same in
  // either); without it, or if it fails, such a file is ANSI.
  TextLines(std::unique_ptr<platform::ByteStream> stream, platform::AnsiCodec& ansi,
            ReopenFile reopen);

  // Reads the next line into `line`, without its end, keeping at most keepUnits UTF-16
  // units of it: never half a surrogate pair, nor half of an ANSI double-byte character.
  Line ReadLine(std::u16string& line, std::size_t keepUnits);

 private:
  enum class Encoding { Unknown, Undecided, Ansi, Utf8, Utf16 };
  struct Kept;
  struct Pending;
  bool More();
  void DetectMark();
  void Decide();
  std::size_t LineEnd(std::size_t from);
  // The steps of ReadLine.
  void Decided(Pending& pending);
  bool Utf16Units(Kept& kept, bool& found);
  char16_t Utf16Unit(unsigned first, unsigned second) const;
  bool ByteUnits(Pending& pending);
  void Utf8Units(Pending& pending, const unsigned char* p, std::size_t n);
  Line UnicodeLine(Pending& pending);
  Line AnsiLine(Pending& pending, std::u16string& line, std::size_t keepUnits);

  std::unique_ptr<platform::ByteStream> stream_;
  platform::AnsiCodec& ansi_;
  ReopenFile reopen_;
  Encoding encoding_ = Encoding::Unknown;
  std::vector<char> buffer_;
  std::size_t pos_ = 0, end_ = 0;
  bool eof_ = false;
  bool skipLf_ = false;  // the last line ended in CR: an LF right after it is its end too
  int oddByte_ = -1;     // UTF-16: the first byte of a unit that a chunk border split
  bool bigEndian_ = false;  // UTF-16: high byte first
  std::size_t lf_ = 0;   // the next LF in the buffer (or end_), while lfKnown_
  bool lfKnown_ = false;
};

}  // namespace palette
