// The Configuration.ini reader against a whole-file model of it, in every encoding (UTF-16
// after either byte order's mark): the same lines, each kept up to its limit and never
// beyond, no CR or LF in a line, and the reader's memory bounded however long the lines
// are.
//
// Input: byte 0 the most a read returns (low 6 bits, 0 meaning a large read), bit 6 the
// double-byte code page instead of Latin-1, bit 7 no second look at the file; bytes 1
// and 2 the units kept of odd and even lines; byte 3 the file is the rest repeated
// 2^(byte 3 % 8) times; the rest the file.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "palette/TextLines.h"
#include "platform/Types.h"
#include "platform/Unicode.h"
#include "tests/support/FakeAnsiCodec.h"

namespace {

using palette::TextLines;

using fakes::DoubleByteCodec;
using platform::IsHighSurrogate;
using platform::IsLowSurrogate;

struct Probe {
  std::size_t chunk = 1;
  std::size_t maxRequest = 0;
  std::size_t heapPeak = 0;
  void Sample() { heapPeak = std::max(heapPeak, fuzz::HeapInUse()); }
};

class Stream : public platform::ByteStream {
 public:
  Stream(std::string_view data, Probe& probe) : data_(data), probe_(probe) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    probe_.maxRequest = std::max(probe_.maxRequest, size);
    probe_.Sample();
    const std::size_t n = std::min({size, probe_.chunk, data_.size() - pos_});
    std::memcpy(buffer, data_.data() + pos_, n);
    pos_ += n;
    return n;
  }

 private:
  std::string_view data_;
  Probe& probe_;
  std::size_t pos_ = 0;
};

enum class Encoding { Ansi, Utf8, Utf16 };

struct ModelLine {
  std::u16string text;
  std::size_t bytes;  // in the file, without the line end
};

// Lines split at CR LF, LF or CR, the units given as numbers.
template <class Unit>
std::vector<std::pair<std::size_t, std::size_t>> Split(const std::vector<Unit>& units) {
  std::vector<std::pair<std::size_t, std::size_t>> lines;  // (start, length)
  std::size_t i = 0;
  while (i < units.size()) {
    const std::size_t start = i;
    while (i < units.size() && units[i] != '\r' && units[i] != '\n') ++i;
    lines.emplace_back(start, i - start);
    if (i < units.size()) i += units[i] == '\r' && i + 1 < units.size() && units[i + 1] == '\n' ? 2 : 1;
  }
  return lines;
}

// The whole file read at once.
std::vector<ModelLine> Model(std::string_view file, bool secondLook, platform::AnsiCodec& codec,
                             Encoding& encoding) {
  std::string_view body = file;
  bool bigEndian = false;
  if (file.substr(0, 3) == "\xEF\xBB\xBF") {
    encoding = Encoding::Utf8;
    body.remove_prefix(3);
  } else if (file.substr(0, 2) == "\xFF\xFE" || file.substr(0, 2) == "\xFE\xFF") {
    encoding = Encoding::Utf16;
    bigEndian = file[0] == '\xFE';
    body.remove_prefix(2);
  } else {
    const bool nonAscii = std::any_of(file.begin(), file.end(), [](char c) { return c & 0x80; });
    // Valid UTF-8 is what decodes and encodes back to the same bytes.
    const bool utf8 = nonAscii && platform::ToUtf8(platform::FromUtf8(file)) == file;
    encoding = secondLook && utf8 ? Encoding::Utf8 : Encoding::Ansi;
  }
  std::vector<ModelLine> out;
  if (encoding == Encoding::Utf16) {
    std::vector<char16_t> units;
    for (std::size_t i = 0; i + 1 < body.size(); i += 2) {
      const unsigned first = static_cast<unsigned char>(body[i]);
      const unsigned second = static_cast<unsigned char>(body[i + 1]);
      units.push_back(static_cast<char16_t>(bigEndian ? first << 8 | second : first | second << 8));
    }
    for (auto [start, length] : Split(units))
      out.push_back({std::u16string(units.begin() + start, units.begin() + start + length), 2 * length});
    return out;
  }
  const std::vector<unsigned char> bytes(body.begin(), body.end());
  for (auto [start, length] : Split(bytes)) {
    const std::string_view line = body.substr(start, length);
    out.push_back({encoding == Encoding::Utf8 ? platform::FromUtf8(line) : codec.Decode(line), length});
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  Probe probe;
  probe.chunk = (data[0] & 0x3F) ? (data[0] & 0x3F) : 1 << 15;
  const bool dbcs = data[0] & 0x40;
  const bool secondLook = !(data[0] & 0x80);
  const std::size_t keep[2] = {data[1], data[2]};
  const std::string_view body(reinterpret_cast<const char*>(data) + 4, size - 4);
  std::string file;
  for (int r = 0; r < 1 << (data[3] % 8); ++r) file += body;

  fakes::FakeAnsiCodec latin1;
  DoubleByteCodec doubleByte;
  platform::AnsiCodec& codec = dbcs ? static_cast<platform::AnsiCodec&>(doubleByte) : latin1;
  Encoding encoding;
  const std::vector<ModelLine> model = Model(file, secondLook, codec, encoding);

  const std::size_t heapBase = fuzz::HeapInUse();
  {
    palette::ReopenFile reopen;
    if (secondLook) reopen = [&] { return std::make_unique<Stream>(file, probe); };
    TextLines lines(std::make_unique<Stream>(file, probe), codec, reopen);
    std::u16string line;
    for (std::size_t i = 0;; ++i) {
      const std::size_t k = keep[i % 2];
      const TextLines::Line got = lines.ReadLine(line, k);
      probe.Sample();
      if (i == model.size()) {
        FUZZ_CHECK(!got);
        FUZZ_CHECK(line.empty());
        FUZZ_CHECK(!lines.ReadLine(line, k));
        break;
      }
      FUZZ_CHECK(got);
      const std::u16string& whole = model[i].text;
      FUZZ_CHECK(line.size() <= k);
      FUZZ_CHECK(line.find_first_of(u"\r\n") == std::u16string::npos);
      std::size_t kept = std::min(whole.size(), k);
      if (whole.size() > k && kept > 0 && IsHighSurrogate(whole[kept - 1]) && IsLowSurrogate(whole[kept])) --kept;
      FUZZ_CHECK(line == whole.substr(0, kept));
      FUZZ_CHECK(got.cut == (whole.size() > k));
      FUZZ_CHECK(!got.units || *got.units == whole.size());
      // Only an ANSI line cut past twice the limit may leave its length unknown.
      if (encoding != Encoding::Ansi || model[i].bytes <= 2 * k) FUZZ_CHECK(got.units);
    }
  }
  FUZZ_CHECK(probe.maxRequest <= TextLines::kChunk);
  // Buffers of a few chunks and the kept units; never a line or the file.
  FUZZ_CHECK(probe.heapPeak < heapBase + 4 * TextLines::kChunk + 8 * 1024);
  return 0;
}
