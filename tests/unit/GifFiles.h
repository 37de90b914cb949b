// GIF files for the picture tests: the checkout's (the Win32 tests' fixtures, the shipped
// set) and small ones made here: blocks written by hand, pixels by a plain LZW encoder with
// the knobs the odd files need (where clears go, a full table kept, no end code).
#pragma once
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "pictures/GifDecoder.h"
#include "platform/Types.h"

namespace pictures {

// Problems by name in test failures.
inline void PrintTo(GifProblem problem, std::ostream* out) {
  *out << (problem == GifProblem::kNone ? "no problem" : platform::ToUtf8(Describe(problem)));
}

}  // namespace pictures

namespace gifs {

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::filesystem::path Source(const char* path) {
  return std::filesystem::path(GRINLET_SOURCE_DIR) / path;
}

inline std::string Fixture(const char* name) {
  return ReadFile(Source("tests/win32/fixtures") / name);
}

// LSB-first bit packing, as GIF stores its codes.
class Bits {
 public:
  void Put(int code, int width) {
    acc_ |= static_cast<std::uint32_t>(code) << count_;
    count_ += width;
    while (count_ >= 8) {
      bytes_ += static_cast<char>(acc_ & 0xFF);
      acc_ >>= 8;
      count_ -= 8;
    }
  }
  std::string Bytes() const {
    return count_ ? bytes_ + static_cast<char>(acc_ & 0xFF) : bytes_;
  }

 private:
  std::string bytes_;
  std::uint32_t acc_ = 0;
  int count_ = 0;
};

struct LzwOptions {
  bool clearWhenFull = true;  // false: go on with the full table (a deferred clear)
  bool endCode = true;
  int clearEvery = 0;         // also a clear code before every n-th pixel
};

// Codes as a decoder must read them: a code is as wide as the next free one needs.
inline std::string Lzw(const std::vector<std::uint8_t>& indices, int minCodeSize,
                       LzwOptions options = {}) {
  const int clear = 1 << minCodeSize, end = clear + 1;
  Bits out;
  std::vector<int> table(4096 * 256, -1);  // (prefix, index) -> code
  std::vector<int> used;
  int next = 0, width = 0, prefix = -1;
  auto reset = [&] {
    out.Put(clear, width ? width : minCodeSize + 1);
    for (int key : used) table[key] = -1;
    used.clear();
    next = clear + 2;
    width = minCodeSize + 1;
    prefix = -1;
  };
  // A decoder adds an entry for every code but the first after a clear, one code later
  // than here, so counting every code keeps both widths alike.
  auto emit = [&](int code, int index) {
    out.Put(code, width);
    if (next < 4096) {
      if (index >= 0) {
        table[code * 256 + index] = next;
        used.push_back(code * 256 + index);
      }
      ++next;
      if (next - 1 >= (1 << width) && width < 12) ++width;
    }
    if (next == 4096 && options.clearWhenFull) reset();
  };
  reset();
  for (std::size_t i = 0; i < indices.size(); ++i) {
    const int c = indices[i];
    if (options.clearEvery && i && i % options.clearEvery == 0 && prefix >= 0) {
      emit(prefix, -1);
      reset();
    }
    if (prefix < 0) {
      prefix = c;
      continue;
    }
    if (const int found = table[prefix * 256 + c]; found >= 0) {
      prefix = found;
      continue;
    }
    emit(prefix, c);
    prefix = c;
  }
  if (prefix >= 0) emit(prefix, -1);
  if (options.endCode) out.Put(end, width);
  return out.Bytes();
}

// Data split into sub-blocks of at most blockSize bytes, with the terminator.
inline std::string Blocks(const std::string& data, std::size_t blockSize = 255) {
  std::string out;
  for (std::size_t i = 0; i < data.size(); i += blockSize) {
    const std::string part = data.substr(i, blockSize);
    out += static_cast<char>(part.size());
    out += part;
  }
  return out + '\0';
}

inline std::string Word(int v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)};
}

// A colour table of 2^(bits) entries from 0xRRGGBB colours, padded with black.
inline std::string Table(const std::vector<std::uint32_t>& rgb, int bits) {
  std::string out;
  for (int i = 0; i < (1 << bits); ++i) {
    const std::uint32_t c = i < static_cast<int>(rgb.size()) ? rgb[i] : 0;
    out += static_cast<char>(c >> 16 & 0xFF);
    out += static_cast<char>(c >> 8 & 0xFF);
    out += static_cast<char>(c & 0xFF);
  }
  return out;
}

// The table size field for n colours: 2^(field + 1) >= n.
inline int TableBits(std::size_t n) {
  int bits = 1;
  while ((std::size_t{1} << bits) < n) ++bits;
  return bits;
}

// Header and logical screen; no global table when the list is empty.
inline std::string Header(int width, int height, const std::vector<std::uint32_t>& global,
                          const char* version = "GIF89a") {
  std::string out = version + Word(width) + Word(height);
  const int bits = TableBits(global.size());
  out += static_cast<char>(global.empty() ? 0 : 0x80 | (bits - 1));
  out += std::string("\0\0", 2);
  if (!global.empty()) out += Table(global, bits);
  return out;
}

// A graphic control block: the transparent index (-1: none) and the disposal method (0-7).
inline std::string Control(int transparent, int disposal = 0) {
  return std::string("\x21\xF9\x04", 3) +
         static_cast<char>(disposal << 2 | (transparent >= 0 ? 1 : 0)) +
         std::string("\x0A\0", 2) + static_cast<char>(transparent >= 0 ? transparent : 0) +
         '\0';
}

inline std::string Extension(std::uint8_t label, const std::string& data) {
  return std::string("\x21") + static_cast<char>(label) + Blocks(data);
}

struct Frame {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<std::uint8_t> indices;  // rows top-down
  std::vector<std::uint32_t> local;   // a local colour table when not empty
  bool interlaced = false;
  int minCodeSize = 0;                // 0: what the indices need, at least 2
  LzwOptions lzw;
  std::size_t blockSize = 255;
};

inline std::string Image(const Frame& f) {
  // Appended one by one: GCC 12 at -O3 takes the chain of + for an overlapping copy.
  std::string out = "\x2C";
  for (int v : {f.left, f.top, f.width, f.height}) out += Word(v);
  const int bits = TableBits(f.local.size());
  out += static_cast<char>((f.local.empty() ? 0 : 0x80 | (bits - 1)) | (f.interlaced ? 0x40 : 0));
  if (!f.local.empty()) out += Table(f.local, bits);
  std::vector<std::uint8_t> order;
  if (f.interlaced) {
    const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int y = start[pass]; y < f.height; y += step[pass])
        order.insert(order.end(), f.indices.begin() + y * f.width,
                     f.indices.begin() + (y + 1) * f.width);
  } else {
    order = f.indices;
  }
  int mcs = f.minCodeSize;
  if (!mcs) {
    const int top = order.empty() ? 0 : *std::max_element(order.begin(), order.end());
    mcs = 2;
    while ((1 << mcs) <= top) ++mcs;
  }
  out += static_cast<char>(mcs);
  return out + Blocks(Lzw(order, mcs, f.lzw), f.blockSize);
}

inline const std::string kTrailer = "\x3B";

}  // namespace gifs
