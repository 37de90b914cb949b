#include "pictures/GifDecoder.h"

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "pictures/Canvas.h"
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

// The string table of the LZW data: each code is a prefix code plus one index.
class LzwTable {
 public:
  explicit LzwTable(int minCodeSize)
      : tables_(new Tables), clear_(1 << minCodeSize), minWidth_(minCodeSize + 1) {
    Tables& t = *tables_;
    for (int c = 0; c < clear_; ++c) {
      t.prefix[c] = 0;
      t.suffix[c] = t.first[c] = static_cast<std::uint8_t>(c);
      t.length[c] = 1;
    }
    Clear();
  }

  int ClearCode() const { return clear_; }
  int EndCode() const { return clear_ + 1; }
  int Width() const { return width_; }

  void Clear() {
    next_ = clear_ + 2;
    width_ = minWidth_;
  }

  // Takes the code that follows prev into the table; false when the code cannot be (it
  // refers to an entry that does not exist yet). Codes grow by a bit when the next free
  // code no longer fits (checked after every code, as giflib does, which matters only for
  // a code size of 1); a full table is kept until a clear code.
  bool Follow(int prev, int code) {
    Tables& t = *tables_;
    if (prev < 0) {
      if (code >= clear_) return false;  // nothing to refer to yet
    } else if (code <= next_ && next_ < kMaxCodes) {
      // code == next is the string just being built: prev's and its own first index.
      const std::uint8_t tail = code < next_ ? t.first[code] : t.first[prev];
      t.prefix[next_] = static_cast<std::uint16_t>(prev);
      t.suffix[next_] = tail;
      t.first[next_] = t.first[prev];
      t.length[next_] = static_cast<std::uint16_t>(t.length[prev] + 1);
      ++next_;
    } else if (code >= next_) {
      return false;
    }
    if (next_ >= (1 << width_) && width_ < 12) ++width_;
    return true;
  }

  // The indices code stands for, first to last; valid until the next call.
  const std::uint8_t* Expand(int code, std::size_t& n) {
    Tables& t = *tables_;
    n = t.length[code];
    int c = code;
    for (std::size_t i = n; i-- > 0;) {
      t.string[i] = t.suffix[c];
      c = t.prefix[c];
    }
    return t.string;
  }

 private:
  struct Tables {
    std::uint16_t prefix[kMaxCodes];
    std::uint8_t suffix[kMaxCodes];
    std::uint8_t first[kMaxCodes];
    std::uint16_t length[kMaxCodes];
    std::uint8_t string[kMaxCodes];
  };
  const std::unique_ptr<Tables> tables_;  // 24 KB: off the stack, not zeroed
  const int clear_;
  const int minWidth_;
  int next_ = 0;
  int width_ = 0;
};

// The LZW data of one frame.
GifProblem DecodeLzw(Bytes& in, int minCodeSize, FrameWriter& out) {
  LzwTable table(minCodeSize);
  CodeReader codes(in);
  int prev = -1;
  while (!out.Done()) {
    int code = 0;
    const CodeReader::Result r = codes.Read(table.Width(), code);
    if (r == CodeReader::kCut) return GifProblem::kDamaged;
    if (r == CodeReader::kDataEnd) break;
    if (code == table.ClearCode()) {
      table.Clear();
      prev = -1;
      continue;
    }
    if (code == table.EndCode()) break;
    if (!table.Follow(prev, code)) return GifProblem::kDamaged;
    std::size_t n = 0;
    const std::uint8_t* indices = table.Expand(code, n);
    out.Put(indices, n);
    prev = code;
  }
  out.Flush();
  return GifProblem::kNone;
}

// A colour table's RGB triples in the file.
struct ColourTable {
  const std::uint8_t* rgb = nullptr;
  int size = 0;
};

// The table that follows a screen or frame descriptor whose flags say it has one.
bool ReadColourTable(Bytes& in, std::uint8_t flags, ColourTable& table) {
  if (!(flags & 0x80)) return true;
  table.size = 2 << (flags & 7);
  if (!in.Has(3 * table.size)) return false;
  table.rgb = in.Take(3 * table.size);
  return true;
}

// The logical screen descriptor and the global colour table.
struct Screen {
  int width = 0, height = 0;
  ColourTable colours;
};

GifProblem ReadScreen(Bytes& in, Screen& screen) {
  if (!in.Has(13)) return GifProblem::kDamaged;
  in.Take(6);  // signature and version: 87a and 89a read alike
  screen.width = in.Word();
  screen.height = in.Word();
  const std::uint8_t flags = in.Byte();
  in.Take(2);  // background colour, aspect ratio
  return ReadColourTable(in, flags, screen.colours) ? GifProblem::kNone : GifProblem::kDamaged;
}

// What the graphic control extension before a frame says about it.
struct Control {
  int transparent = -1;  // the index drawn clear, or -1
  Disposal disposal = Disposal::kNone;
};

// Reads one graphic control extension's blocks, its label read; false if cut.
bool ReadControl(Bytes& in, Control& control) {
  if (!in.Has(1)) return false;
  const std::size_t n = in.Byte();
  if (!in.Has(n)) return false;
  const std::uint8_t* data = in.Take(n);
  control.transparent = n >= 4 && (data[0] & 1) ? data[3] : -1;
  control.disposal = n >= 1 ? DisposalFromFlags(data[0]) : Disposal::kNone;
  if (n == 0) return true;  // that was the terminator
  return in.SkipBlocks();
}

// Steps over the extensions up to the next image descriptor, and its introducer; the
// last graphic control before the frame counts.
GifProblem ReadExtensions(Bytes& in, Control& control) {
  for (;;) {
    if (!in.Has(1)) return GifProblem::kDamaged;
    const std::uint8_t block = in.Byte();
    if (block == 0x2C) return GifProblem::kNone;  // image descriptor
    if (block != 0x21) return GifProblem::kDamaged;  // the trailer before any frame, too
    if (!in.Has(1)) return GifProblem::kDamaged;
    const std::uint8_t label = in.Byte();
    const bool read = label == 0xF9 ? ReadControl(in, control) : in.SkipBlocks();
    if (!read) return GifProblem::kDamaged;
  }
}

// The image descriptor, its introducer read.
struct Frame {
  int left = 0, top = 0, width = 0, height = 0;
  std::uint8_t flags = 0;
  bool Interlaced() const { return (flags & 0x40) != 0; }
};

GifProblem ReadFrame(Bytes& in, Frame& frame) {
  if (!in.Has(9)) return GifProblem::kDamaged;
  frame.left = in.Word();
  frame.top = in.Word();
  frame.width = in.Word();
  frame.height = in.Word();
  frame.flags = in.Byte();
  if (frame.width == 0 || frame.height == 0) return GifProblem::kDamaged;
  return GifProblem::kNone;
}

// The picture's size: the screen's, unless the frame does not lie inside it, when the
// frame is taken alone at the origin.
void PlaceFrame(const Screen& screen, Frame& frame, int& width, int& height) {
  width = screen.width;
  height = screen.height;
  if (frame.left + frame.width > screen.width || frame.top + frame.height > screen.height) {
    width = frame.width;
    height = frame.height;
    frame.left = frame.top = 0;
  }
}

// Indices past the colour table are black, as a table padded with zeros gives.
std::array<std::uint32_t, 256> Colours(const ColourTable& table, const Control& control) {
  std::array<std::uint32_t, 256> colours;
  for (int i = 0; i < 256; ++i) {
    colours[i] = 0xFF000000u;
    if (i < table.size) {
      const std::uint8_t* rgb = table.rgb + 3 * i;
      colours[i] |= static_cast<std::uint32_t>(rgb[0]) << 16 | rgb[1] << 8 | rgb[2];
    }
  }
  if (control.transparent >= 0) colours[control.transparent] = 0;
  return colours;
}

// The frame's colour table and code size, which come after its descriptor; in is left at
// the first of its data blocks.
GifProblem ReadFrameStart(Bytes& in, const Frame& frame, ColourTable& table, int& minCodeSize) {
  if (!ReadColourTable(in, frame.flags, table)) return GifProblem::kDamaged;
  if (!in.Has(1)) return GifProblem::kDamaged;
  minCodeSize = in.Byte();
  if (minCodeSize < 1 || minCodeSize > 8) return GifProblem::kDamaged;
  return GifProblem::kNone;
}

// One frame of an animation, read up to its data.
struct FrameAt {
  Control control;
  Frame frame;
  ColourTable table;
  int minCodeSize = 0;
  Bytes data;
};

// Whether another frame follows the one whose data in is at. Only the blocks' lengths are
// read, so a file of one frame costs a hop or two per 255 bytes; anything that is not a
// GIF's next frame (the trailer, junk, the file cut) counts as none.
bool HasNextFrame(Bytes in) {
  if (!in.SkipBlocks()) return false;
  Control ignored;
  return ReadExtensions(in, ignored) == GifProblem::kNone;
}

// Steps from the frame at to the next one, which must be one a viewer could draw; false at
// the end of the animation.
bool NextFrame(const Screen& screen, FrameAt& at) {
  Bytes in = at.data;
  if (!in.SkipBlocks()) return false;
  FrameAt next{Control{}, Frame{}, screen.colours, 0, in};
  if (ReadExtensions(in, next.control) != GifProblem::kNone) return false;
  if (ReadFrame(in, next.frame) != GifProblem::kNone) return false;
  if (next.frame.width > kMaxGifSide || next.frame.height > kMaxGifSide) return false;
  if (ReadFrameStart(in, next.frame, next.table, next.minCodeSize) != GifProblem::kNone)
    return false;
  next.data = in;
  at = next;
  return true;
}

// A frame's rows onto the canvas, which cuts them to the screen.
class CanvasSink final : public RowSink {
 public:
  explicit CanvasSink(Canvas& canvas) : canvas_(canvas) {}
  void Start(int /*width*/, int /*height*/) override {}
  void Row(int y, int x, const std::uint32_t* pixels, int count) override {
    canvas_.Draw(y, x, pixels, count);
  }

 private:
  Canvas& canvas_;
};

GifProblem DrawFrame(const FrameAt& at, Canvas& canvas) {
  canvas.Begin({at.frame.left, at.frame.top, at.frame.width, at.frame.height},
               at.control.disposal);
  CanvasSink sink(canvas);
  const std::array<std::uint32_t, 256> colours = Colours(at.table, at.control);
  FrameWriter out(sink, colours, at.frame.left, at.frame.top, at.frame.width, at.frame.height,
                  at.frame.Interlaced());
  Bytes data = at.data;
  return DecodeLzw(data, at.minCodeSize, out);
}

// The first frames drawn onto the canvas: as many as asked, fewer once the face is
// settled, within the work allowed.
struct Composed {
  GifProblem problem = GifProblem::kNone;  // the first frame's, which is the file's
  std::vector<std::int64_t> visible;       // the visible area after each whole frame
  bool showsLast = true;  // false when a frame was cut in the middle, leaving a part of it
};

Composed Compose(const Screen& screen, FrameAt at, std::size_t frames, Canvas& canvas) {
  Composed out;
  std::int64_t work = 0;
  while (out.visible.size() < frames) {
    if (!out.visible.empty()) {
      if (!NextFrame(screen, at)) break;
      work += std::int64_t{at.frame.width} * at.frame.height;
      if (work > kFaceWork) break;
    }
    if (DrawFrame(at, canvas) != GifProblem::kNone) {
      if (out.visible.empty()) out.problem = GifProblem::kDamaged;
      out.showsLast = false;
      break;
    }
    out.visible.push_back(canvas.Visible());
    if (FaceSettled(out.visible, canvas.Area())) break;
  }
  return out;
}

// The face of an animation: its first frames composed, then, when the face came before
// the last of them, composed again up to the face.
GifProblem DecodeAnimation(const Screen& screen, const FrameAt& first, int width, int height,
                           RowSink& sink) {
  Canvas canvas(width, height);
  const Composed all = Compose(screen, first, kFaceFrames, canvas);
  if (all.problem != GifProblem::kNone) return all.problem;
  const std::size_t face = FaceFrame(all.visible);
  if (face + 1 != all.visible.size() || !all.showsLast) {
    canvas.Clear();
    Compose(screen, first, face + 1, canvas);
  }
  sink.Start(width, height);
  const Image& image = canvas.image();
  for (int y = 0; y < height; ++y)
    sink.Row(y, 0, image.pixels.data() + static_cast<std::size_t>(y) * width, width);
  return GifProblem::kNone;
}

GifProblem Decode(std::string_view bytes, RowSink& sink, std::int64_t maxPixels) {
  if (bytes.size() < 3 || bytes.substr(0, 3) != "GIF") return GifProblem::kNotAGif;
  Bytes in(bytes);
  Screen screen;
  GifProblem problem = ReadScreen(in, screen);
  FrameAt first{Control{}, Frame{}, screen.colours, 0, in};
  if (problem == GifProblem::kNone) problem = ReadExtensions(in, first.control);
  if (problem == GifProblem::kNone) problem = ReadFrame(in, first.frame);
  if (problem != GifProblem::kNone) return problem;

  int width = 0, height = 0;
  PlaceFrame(screen, first.frame, width, height);
  if (width > kMaxGifSide || height > kMaxGifSide ||
      static_cast<std::int64_t>(width) * height > maxPixels)
    return GifProblem::kTooLarge;

  problem = ReadFrameStart(in, first.frame, first.table, first.minCodeSize);
  if (problem != GifProblem::kNone) return problem;
  first.data = in;
  if (static_cast<std::int64_t>(width) * height <= kMaxComposedPixels && HasNextFrame(in))
    return DecodeAnimation(screen, first, width, height, sink);

  const std::array<std::uint32_t, 256> colours = Colours(first.table, first.control);
  sink.Start(width, height);
  FrameWriter out(sink, colours, first.frame.left, first.frame.top, first.frame.width,
                  first.frame.height, first.frame.Interlaced());
  return DecodeLzw(in, first.minCodeSize, out);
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
