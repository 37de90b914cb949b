#include "pictures/GifDecoder.h"

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "pictures/Fit.h"

namespace pictures {

namespace {

constexpr int kMaxCodes = 4096;  // 12-bit codes

// The file's bytes, read forwards; running out is the file being cut short.
class Bytes {
 public:
  explicit Bytes(std::string_view bytes)
      : p_(reinterpret_cast<const std::uint8_t*>(bytes.data())), end_(p_ + bytes.size()) {}

  bool Has(std::size_t n) const { return static_cast<std::size_t>(end_ - p_) >= n; }
  // Callers check Has first.
  std::uint8_t Byte() { return *p_++; }
  int Word() {
    const int v = p_[0] | p_[1] << 8;
    p_ += 2;
    return v;
  }
  const std::uint8_t* Take(std::size_t n) {
    const std::uint8_t* at = p_;
    p_ += n;
    return at;
  }

  // Steps over a chain of data sub-blocks up to its terminator.
  bool SkipBlocks() {
    for (;;) {
      if (!Has(1)) return false;
      const std::size_t n = Byte();
      if (n == 0) return true;
      if (!Has(n)) return false;
      p_ += n;
    }
  }

 private:
  const std::uint8_t* p_;
  const std::uint8_t* end_;
};

// LZW codes of the frame's data sub-blocks, least significant bit first.
class CodeReader {
 public:
  enum Result { kCode, kDataEnd, kCut };

  explicit CodeReader(Bytes& in) : in_(in) {}

  Result Read(int width, int& code) {
    while (bitCount_ < width) {
      if (blockLeft_ == 0) {
        if (!in_.Has(1)) return kCut;
        blockLeft_ = in_.Byte();
        if (blockLeft_ == 0) return kDataEnd;
      }
      if (!in_.Has(1)) return kCut;
      bits_ |= static_cast<std::uint32_t>(in_.Byte()) << bitCount_;
      bitCount_ += 8;
      --blockLeft_;
    }
    code = static_cast<int>(bits_ & ((1u << width) - 1));
    bits_ >>= width;
    bitCount_ -= width;
    return kCode;
  }

 private:
  Bytes& in_;
  std::uint32_t bits_ = 0;
  int bitCount_ = 0;
  int blockLeft_ = 0;
};

// Where the decoded pixels go: frame rows, in the file's order, as colours.
class FrameWriter {
 public:
  FrameWriter(RowSink& sink, const std::array<std::uint32_t, 256>& colours, int left, int top,
              int width, int height, bool interlaced)
      : sink_(sink), colours_(colours), left_(left), top_(top), height_(height),
        interlaced_(interlaced), row_(static_cast<std::size_t>(width)) {}

  bool Done() const { return y_ >= height_; }

  // Writes indices until the frame is full; returns how many were taken.
  std::size_t Put(const std::uint8_t* indices, std::size_t n) {
    std::size_t taken = 0;
    while (taken < n && !Done()) {
      const std::size_t room = row_.size() - x_;
      const std::size_t now = n - taken < room ? n - taken : room;
      for (std::size_t i = 0; i < now; ++i) row_[x_ + i] = colours_[indices[taken + i]];
      x_ += now;
      taken += now;
      if (x_ == row_.size()) NextRow();
    }
    return taken;
  }

  // The data stopped early: what was decoded of the last row is kept, the rest stays clear.
  void Flush() {
    if (Done() || x_ == 0) return;
    for (std::size_t i = x_; i < row_.size(); ++i) row_[i] = 0;
    sink_.Row(top_ + y_, left_, row_.data(), static_cast<int>(row_.size()));
  }

 private:
  void NextRow() {
    sink_.Row(top_ + y_, left_, row_.data(), static_cast<int>(row_.size()));
    x_ = 0;
    if (!interlaced_) {
      ++y_;
      return;
    }
    // Passes: every 8th row from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
    static constexpr int kStart[] = {0, 4, 2, 1};
    static constexpr int kStep[] = {8, 8, 4, 2};
    y_ += kStep[pass_];
    while (y_ >= height_ && pass_ < 3) {
      ++pass_;
      y_ = kStart[pass_];
    }
  }

  RowSink& sink_;
  const std::array<std::uint32_t, 256>& colours_;
  const int left_, top_, height_;
  const bool interlaced_;
  std::vector<std::uint32_t> row_;
  std::size_t x_ = 0;
  int y_ = 0;
  int pass_ = 0;
};

// The LZW data of one frame. Codes grow by a bit when the next free code no longer fits
// (checked after every code, as giflib does, which matters only for a code size of 1);
// a full table is kept until a clear code.
GifProblem DecodeLzw(Bytes& in, int minCodeSize, FrameWriter& out) {
  struct Tables {
    std::uint16_t prefix[kMaxCodes];
    std::uint8_t suffix[kMaxCodes];
    std::uint8_t first[kMaxCodes];
    std::uint16_t length[kMaxCodes];
    std::uint8_t string[kMaxCodes];
  };
  const std::unique_ptr<Tables> tables(new Tables);  // 24 KB: off the stack, not zeroed
  Tables& t = *tables;

  const int clear = 1 << minCodeSize;
  const int end = clear + 1;
  for (int c = 0; c < clear; ++c) {
    t.prefix[c] = 0;
    t.suffix[c] = t.first[c] = static_cast<std::uint8_t>(c);
    t.length[c] = 1;
  }
  int next = clear + 2;
  int width = minCodeSize + 1;
  int prev = -1;
  CodeReader codes(in);

  while (!out.Done()) {
    int code = 0;
    const CodeReader::Result r = codes.Read(width, code);
    if (r == CodeReader::kCut) return GifProblem::kDamaged;
    if (r == CodeReader::kDataEnd) break;
    if (code == clear) {
      next = clear + 2;
      width = minCodeSize + 1;
      prev = -1;
      continue;
    }
    if (code == end) break;

    if (prev < 0) {
      if (code >= clear) return GifProblem::kDamaged;  // nothing to refer to yet
    } else if (code <= next && next < kMaxCodes) {
      // code == next is the string just being built: prev's and its own first index.
      const std::uint8_t tail = code < next ? t.first[code] : t.first[prev];
      t.prefix[next] = static_cast<std::uint16_t>(prev);
      t.suffix[next] = tail;
      t.first[next] = t.first[prev];
      t.length[next] = static_cast<std::uint16_t>(t.length[prev] + 1);
      ++next;
    } else if (code >= next) {
      return GifProblem::kDamaged;
    }
    if (next >= (1 << width) && width < 12) ++width;

    const int n = t.length[code];
    int c = code;
    for (int i = n - 1; i >= 0; --i) {
      t.string[i] = t.suffix[c];
      c = t.prefix[c];
    }
    out.Put(t.string, static_cast<std::size_t>(n));
    prev = code;
  }
  out.Flush();
  return GifProblem::kNone;
}

GifProblem Decode(std::string_view bytes, RowSink& sink, std::int64_t maxPixels) {
  if (bytes.size() < 3 || bytes.substr(0, 3) != "GIF") return GifProblem::kNotAGif;
  Bytes in(bytes);
  if (!in.Has(13)) return GifProblem::kDamaged;
  in.Take(6);  // signature and version: 87a and 89a read alike
  const int screenWidth = in.Word();
  const int screenHeight = in.Word();
  const std::uint8_t screenFlags = in.Byte();
  in.Take(2);  // background colour, aspect ratio
  const std::uint8_t* globalTable = nullptr;
  int globalSize = 0;
  if (screenFlags & 0x80) {
    globalSize = 2 << (screenFlags & 7);
    if (!in.Has(3 * globalSize)) return GifProblem::kDamaged;
    globalTable = in.Take(3 * globalSize);
  }

  int transparent = -1;
  for (;;) {
    if (!in.Has(1)) return GifProblem::kDamaged;
    const std::uint8_t block = in.Byte();
    if (block == 0x2C) break;  // image descriptor
    if (block != 0x21) return GifProblem::kDamaged;  // the trailer before any frame, too
    if (!in.Has(1)) return GifProblem::kDamaged;
    const std::uint8_t label = in.Byte();
    if (label == 0xF9) {  // graphic control: the last one before the frame counts
      if (!in.Has(1)) return GifProblem::kDamaged;
      const std::size_t n = in.Byte();
      if (!in.Has(n)) return GifProblem::kDamaged;
      const std::uint8_t* data = in.Take(n);
      transparent = n >= 4 && (data[0] & 1) ? data[3] : -1;
      if (n == 0) continue;  // that was the terminator
    }
    if (!in.SkipBlocks()) return GifProblem::kDamaged;
  }

  if (!in.Has(9)) return GifProblem::kDamaged;
  int left = in.Word();
  int top = in.Word();
  const int frameWidth = in.Word();
  const int frameHeight = in.Word();
  const std::uint8_t frameFlags = in.Byte();
  if (frameWidth == 0 || frameHeight == 0) return GifProblem::kDamaged;
  int width = screenWidth, height = screenHeight;
  if (left + frameWidth > screenWidth || top + frameHeight > screenHeight) {
    width = frameWidth;
    height = frameHeight;
    left = top = 0;
  }
  if (width > kMaxGifSide || height > kMaxGifSide ||
      static_cast<std::int64_t>(width) * height > maxPixels)
    return GifProblem::kTooLarge;

  const std::uint8_t* table = globalTable;
  int tableSize = globalSize;
  if (frameFlags & 0x80) {
    tableSize = 2 << (frameFlags & 7);
    if (!in.Has(3 * tableSize)) return GifProblem::kDamaged;
    table = in.Take(3 * tableSize);
  }
  if (!in.Has(1)) return GifProblem::kDamaged;
  const int minCodeSize = in.Byte();
  if (minCodeSize < 1 || minCodeSize > 8) return GifProblem::kDamaged;

  // Indices past the colour table are black, as a table padded with zeros gives.
  std::array<std::uint32_t, 256> colours;
  for (int i = 0; i < 256; ++i) {
    colours[i] = 0xFF000000u;
    if (i < tableSize) {
      const std::uint8_t* rgb = table + 3 * i;
      colours[i] |= static_cast<std::uint32_t>(rgb[0]) << 16 | rgb[1] << 8 | rgb[2];
    }
  }
  if (transparent >= 0) colours[transparent] = 0;

  sink.Start(width, height);
  FrameWriter out(sink, colours, left, top, frameWidth, frameHeight, (frameFlags & 0x40) != 0);
  return DecodeLzw(in, minCodeSize, out);
}

class ImageSink final : public RowSink {
 public:
  explicit ImageSink(Image& image) : image_(image) {}
  void Start(int width, int height) override {
    image_.width = width;
    image_.height = height;
    image_.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  }
  void Row(int y, int x, const std::uint32_t* pixels, int count) override {
    std::uint32_t* to = image_.pixels.data() + static_cast<std::size_t>(y) * image_.width + x;
    for (int i = 0; i < count; ++i) to[i] = pixels[i];
  }

 private:
  Image& image_;
};

}  // namespace

std::u16string_view Describe(GifProblem problem) {
  switch (problem) {
    case GifProblem::kNone:
      return u"";
    case GifProblem::kNotAGif:
      return u"it is not a picture";
    case GifProblem::kDamaged:
      return u"it is damaged";
    case GifProblem::kTooLarge:
      return u"it is too large";
  }
  return u"it cannot be read";
}

GifProblem DecodeGif(std::string_view bytes, RowSink& sink) {
  return Decode(bytes, sink, std::int64_t{kMaxGifSide} * kMaxGifSide);
}

GifProblem DecodeGif(std::string_view bytes, Image& image) {
  ImageSink sink(image);
  const GifProblem problem = Decode(bytes, sink, kMaxImagePixels);
  if (problem != GifProblem::kNone) image = Image{};
  return problem;
}

GifProblem LoadGif(std::string_view bytes, int side, double scale, platform::Picture& picture) {
  Fitter fitter(side, scale);
  const GifProblem problem = DecodeGif(bytes, fitter);
  picture = problem == GifProblem::kNone ? fitter.Finish() : platform::Picture{};
  return problem;
}

}  // namespace pictures
