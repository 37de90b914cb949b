// Reads a text file line by line from its start, in chunks, as far as the caller asks.
// Without a byte-order mark the file is ANSI; a UTF-8 or UTF-16 LE mark selects that
// encoding. Lines end with CR LF or LF; the last line may lack its end.
#pragma once
#include <memory>
#include <string>

#include "platform/Services.h"

namespace palette {

class TextLines {
 public:
  TextLines(std::unique_ptr<platform::ByteStream> stream, platform::AnsiCodec& ansi);
  // False at the end of the file.
  bool ReadLine(std::u16string& line);

 private:
  enum class Encoding { Unknown, Ansi, Utf8, Utf16 };
  bool Fill();
  std::u16string Decode(const std::string& bytes) const;

  std::unique_ptr<platform::ByteStream> stream_;
  platform::AnsiCodec& ansi_;
  Encoding encoding_ = Encoding::Unknown;
  std::string buffer_;
  size_t pos_ = 0;
  bool eof_ = false;
};

}  // namespace palette
