"""The one GIF writer in Python, for the shipped set's drawing script, the tests, the
benchmarks and the fuzz seeds: LZW-coded as giflib codes it (a clear code whenever the
table is full), frames with local colour tables, offsets, interlacing, disposal and a
transparent index, and pictures of one colour at any size without holding their pixels. (The C++ tests have theirs in tests/unit/GifFiles.h.)"""
import struct


class _Bits:
    """Codes of growing width, least significant bit first, as GIF packs them."""

    def __init__(self):
        self.out = bytearray()
        self.acc = self.nbits = 0

    def put(self, code, size):
        self.acc |= code << self.nbits
        self.nbits += size
        while self.nbits >= 8:
            self.out.append(self.acc & 0xFF)
            self.acc >>= 8
            self.nbits -= 8

    def bytes(self):
        return bytes(self.out) + (bytes([self.acc & 0xFF]) if self.nbits else b"")


def lzw(indices, min_size):
    """The LZW code stream of colour indices for a minimum code size (2 to 8)."""
    clear, end = 1 << min_size, (1 << min_size) + 1
    bits = _Bits()
    size, table, next_code = min_size + 1, {}, end + 1
    bits.put(clear, size)
    prefix = None
    for k in indices:
        if prefix is None:
            prefix = k
            continue
        if (prefix, k) in table:
            prefix = table[(prefix, k)]
            continue
        bits.put(prefix, size)
        if next_code < 4096:
            table[(prefix, k)] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            bits.put(clear, size)
            size, table, next_code = min_size + 1, {}, end + 1
        prefix = k
    if prefix is not None:
        bits.put(prefix, size)
    bits.put(end, size)
    return bits.bytes()


def blocks(data):
    """Data sub-blocks of at most 255 bytes and the terminator."""
    return b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255]
                    for i in range(0, len(data), 255)) + b"\x00"


def _table_bits(n):
    bits = 1
    while (1 << bits) < n:
        bits += 1
    return bits


def _table(colours, bits):
    return b"".join(bytes(c) for c in colours) + b"\0\0\0" * ((1 << bits) - len(colours))


def _interlaced(rows):
    return [rows[y] for start, step in ((0, 8), (4, 8), (2, 4), (1, 2))
            for y in range(start, len(rows), step)]


def frame(left, top, width, height, indices, min_size, transparent=None, disposal=0, delay=0,
          colours=None, interlaced=False):
    """One frame as a GIF stores it: its graphic control block (transparent index or None,
    disposal method 0-3, delay in 1/100 s), the image descriptor with a local table of
    colours if given, and the LZW data of the indices (row by row) in sub-blocks."""
    out = bytearray(b"\x21\xF9\x04")
    out += struct.pack("<BHBB", disposal << 2 | (transparent is not None), delay, transparent or 0, 0)
    flags = 0x40 if interlaced else 0
    if colours is not None:
        flags |= 0x80 | (_table_bits(len(colours)) - 1)
    out += b"\x2C" + struct.pack("<HHHHB", left, top, width, height, flags)
    if colours is not None:
        out += _table(colours, _table_bits(len(colours)))
    if interlaced:
        rows = [indices[y * width:(y + 1) * width] for y in range(height)]
        indices = [i for row in _interlaced(rows) for i in row]
    out.append(min_size)
    out += blocks(lzw(indices, min_size))
    return bytes(out)


def file(width, height, colours, frames, loop=None):
    """A GIF89a of a logical screen with a global table of colours (padded to a power of
    two), a looping block when loop is a count (0: for ever), and frames from frame()."""
    bits = _table_bits(len(colours))
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", width, height, 0x80 | ((bits - 1) << 4) | (bits - 1), 0, 0)
    out += _table(colours, bits)
    if loop is not None:
        out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01" + struct.pack("<H", loop) + b"\x00"
    return bytes(out) + b"".join(frames) + b"\x3B"


def rows_frame(rows, table, left=0, top=0, **kw):
    """frame() of rows of colour indices, coded for the file's table (or for the frame's
    own, kw's colours, if it has one)."""
    used = kw.get("colours") or table
    return frame(left, top, len(rows[0]), len(rows), [i for row in rows for i in row],
                 max(2, _table_bits(len(used))), **kw)


def picture(rows, colours, transparent=None):
    """A file of one frame filling the screen."""
    return file(len(rows[0]), len(rows), colours, [rows_frame(rows, colours, transparent=transparent)])


def constant(width, height, rgb=(255, 0, 0)):
    """A picture of one colour at any size up to 65535 square, coded without its pixels:
    after a clear, runs of 1, 2, 3, ... pixels, each the code the one before added."""
    bits = _Bits()
    clear, end = 4, 5
    size, next_code, limit = 3, 6, 8
    bits.put(clear, size)
    remaining, longest = width * height, 1
    while remaining:
        take = min(longest, remaining)
        bits.put(0 if take == 1 else take + 4, size)  # the run of n >= 2 pixels is code n + 4
        if next_code >= limit and size < 12:
            size += 1
            limit <<= 1
        remaining -= take
        if not remaining:
            break
        if next_code >= 4095:
            bits.put(clear, size)
            size, next_code, limit, longest = 3, 6, 8, 1
        else:
            next_code += 1
            longest += 1
    bits.put(end, size)
    head = b"GIF89a" + struct.pack("<HHBBB", width, height, 0x91, 0, 0)
    colours = bytes(rgb) + b"\0\0\0" + b"\xff\xff\xff" + b"\0\0\xff"
    image = b"\x2c" + struct.pack("<HHHHB", 0, 0, width, height, 0)
    return head + colours + image + b"\x02" + blocks(bits.bytes()) + b"\x3b"
