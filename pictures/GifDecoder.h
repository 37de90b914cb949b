// The picture of a GIF (87a or 89a) from the file's bytes, without the system's codecs.
//
// The picture is the logical screen with frame 0 drawn at its place and transparent
// around it; a frame that does not lie inside the screen (a broken header) is taken alone.
// A frame whose compressed data stops early (an end code or the end of its data blocks
// before the last pixel) keeps the rest transparent; a file cut before that point is
// damaged.
//
// An animation shows its face rather than frame 0 alone: its first frames are drawn one
// over another as the file says (places, disposal, transparency), and the picture is the
// first of them that shows the picture (see Canvas.h). A file of one frame is read as it
// always was, never past that frame. The frames after the first cannot make a file fail:
// one that is cut or cannot be drawn ends the animation before it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pictures/Image.h"
#include "platform/Picture.h"

namespace pictures {

enum class GifProblem {
  kNone,
  kNotAGif,   // no GIF signature: another format, for another decoder to try
  kDamaged,   // cut short or not built as a GIF is
  kTooLarge,  // more than kMaxGifSide pixels on a side
};

// The words the loader shows after the file name ("it is damaged"); empty for kNone.
std::u16string_view Describe(GifProblem problem);

// Wider or taller than this is refused. Decoding row by row needs memory for one row.
constexpr int kMaxGifSide = 16384;
// A whole decoded Image holds 4 bytes a pixel, so it is bounded too (64 MB).
constexpr std::int64_t kMaxImagePixels = std::int64_t{4096} * 4096;

// An animation is composed only on a screen of at most this many pixels (a 4 MB canvas,
// and as much again under a frame that is to be put back); a larger one shows frame 0.
constexpr std::int64_t kMaxComposedPixels = std::int64_t{1} << 20;
// The face is looked for among this many first frames, decoding at most kFaceWork of
// their pixels (the frames' areas, wherever they lie) in all after frame 0.
constexpr std::size_t kFaceFrames = 64;
constexpr std::int64_t kFaceWork = std::int64_t{1} << 24;

// Decodes the picture into sink. Nothing reaches the sink unless the header is sound; after
// a problem the sink's rows so far mean nothing.
GifProblem DecodeGif(std::string_view bytes, RowSink& sink);

// Decodes the picture into a whole image (empty after a problem); a picture of more than
// kMaxImagePixels is too large here.
GifProblem DecodeGif(std::string_view bytes, Image& image);

// Decodes the picture and fits it into a square of side pixels at the screen's scale (see
// Fit.h) in one pass: memory for one row of the file and the square, whatever its size
// (and an animation's canvas).
// picture is empty after a problem.
GifProblem LoadGif(std::string_view bytes, int side, double scale, platform::Picture& picture);

}  // namespace pictures
