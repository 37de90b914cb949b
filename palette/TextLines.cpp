#include "palette/TextLines.h"

#include <cstring>

namespace palette {

TextLines::TextLines(std::unique_ptr<platform::ByteStream> stream, platform::AnsiCodec& ansi)
    : stream_(std::move(stream)), ansi_(ansi) {}

bool TextLines::Fill() {
  if (eof_) return false;
  char chunk[4096];
  size_t n = stream_->Read(chunk, sizeof chunk);
  if (n == 0) {
    eof_ = true;
    return false;
  }
  buffer_.erase(0, pos_);
  pos_ = 0;
  buffer_.append(chunk, n);
  return true;
}

std::u16string TextLines::Decode(const std::string& bytes) const {
  switch (encoding_) {
    case Encoding::Utf8:
      return platform::FromUtf8(bytes);
    case Encoding::Utf16: {
      std::u16string out(bytes.size() / 2, u'\0');
      for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
      return out;
    }
    default:
      return ansi_.Decode(bytes);
  }
}

bool TextLines::ReadLine(std::u16string& line) {
  if (encoding_ == Encoding::Unknown) {
    while (buffer_.size() < 3 && Fill()) {
    }
    encoding_ = Encoding::Ansi;
    if (buffer_.compare(0, 3, "\xEF\xBB\xBF") == 0) {
      encoding_ = Encoding::Utf8;
      pos_ = 3;
    } else if (buffer_.compare(0, 2, "\xFF\xFE") == 0) {
      encoding_ = Encoding::Utf16;
      pos_ = 2;
    }
  }
  const size_t unit = encoding_ == Encoding::Utf16 ? 2 : 1;
  size_t scan = pos_;
  for (;;) {
    // Find the next LF (in UTF-16, the unit 0x000A).
    size_t end = std::string::npos;
    for (size_t i = scan; i + unit <= buffer_.size(); i += unit) {
      if (buffer_[i] == '\n' && (unit == 1 || buffer_[i + 1] == '\0')) {
        end = i;
        break;
      }
    }
    if (end != std::string::npos) {
      size_t stop = end;
      bool cr = stop >= pos_ + unit && buffer_[stop - unit] == '\r' &&
                (unit == 1 || buffer_[stop - unit + 1] == '\0');
      if (cr) stop -= unit;
      line = Decode(buffer_.substr(pos_, stop - pos_));
      pos_ = end + unit;
      return true;
    }
    // Fill() moves the unread bytes to the front, so count from pos_.
    const size_t scanned = (buffer_.size() - pos_) / unit * unit;
    if (!Fill()) break;
    scan = pos_ + scanned;
  }
  if (pos_ >= buffer_.size()) return false;
  line = Decode(buffer_.substr(pos_));
  pos_ = buffer_.size();
  return true;
}

}  // namespace palette
