"""Writes a tiny uncompressed CFA DNG: RGGB, 16-bit samples, 32 x 24, with ColorMatrix1.

make_dng.py FILE [--damaged]   writes the file; --damaged cuts it inside its header
"""
import struct
import sys

import numpy as np

WIDTH, HEIGHT = 32, 24
WHITE = 4095

# TIFF field types
BYTE, ASCII, SHORT, LONG, RATIONAL, SRATIONAL = 1, 2, 3, 4, 5, 10


def cfa_samples():
    """Deterministic 12-bit samples: a gradient with a fixed pseudo-random texture."""
    rng = np.random.default_rng(1234)
    y, x = np.mgrid[0:HEIGHT, 0:WIDTH]
    base = 200 + 90 * x + 40 * y
    return np.clip(base + rng.integers(0, 400, size=(HEIGHT, WIDTH)), 0, WHITE).astype("<u2")


def dng_bytes():
    data = cfa_samples().tobytes()
    entries = []

    def add(tag, kind, values):
        entries.append((tag, kind, values))

    add(254, LONG, [0])
    add(256, LONG, [WIDTH])
    add(257, LONG, [HEIGHT])
    add(258, SHORT, [16])
    add(259, SHORT, [1])
    add(262, SHORT, [32803])
    add(271, ASCII, b"Orvantica\0")
    add(272, ASCII, b"Test CFA\0")
    add(273, LONG, [0])  # strip offset, set below
    add(274, SHORT, [1])
    add(277, SHORT, [1])
    add(278, LONG, [HEIGHT])
    add(279, LONG, [len(data)])
    add(284, SHORT, [1])
    add(33421, SHORT, [2, 2])
    add(33422, BYTE, [0, 1, 1, 2])
    add(50706, BYTE, [1, 4, 0, 0])
    add(50708, ASCII, b"Orvantica Test CFA\0")
    add(50714, LONG, [0])
    add(50717, LONG, [WHITE])
    # sRGB-like camera: ColorMatrix1 maps XYZ to camera space (values x 10000)
    cm = [32404, -15371, -4985, -9692, 18760, 415, 556, -2040, 10572]
    add(50721, SRATIONAL, [(v, 10000) for v in cm])
    add(50728, RATIONAL, [(5000, 10000), (10000, 10000), (7000, 10000)])
    add(50778, SHORT, [21])
    entries.sort(key=lambda e: e[0])

    def pack_values(kind, values):
        if kind == BYTE:
            return bytes(values)
        if kind == ASCII:
            return values
        if kind == SHORT:
            return struct.pack(f"<{len(values)}H", *values)
        if kind == LONG:
            return struct.pack(f"<{len(values)}I", *values)
        if kind == RATIONAL:
            return b"".join(struct.pack("<II", n, d) for n, d in values)
        if kind == SRATIONAL:
            return b"".join(struct.pack("<ii", n, d) for n, d in values)
        raise ValueError(kind)

    ifd_offset = 8
    ifd_size = 2 + 12 * len(entries) + 4
    extra_offset = ifd_offset + ifd_size
    extra = b""
    packed = []
    for tag, kind, values in entries:
        count = len(values)
        payload = pack_values(kind, values)
        packed.append([tag, kind, count, payload])
    # the strip follows the values that do not fit into their entries
    for item in packed:
        if len(item[3]) > 4:
            item.append(extra_offset + len(extra))
            extra += item[3] + (b"\0" if len(item[3]) % 2 else b"")
        else:
            item.append(None)
    strip_offset = extra_offset + len(extra)
    ifd = struct.pack("<H", len(packed))
    for tag, kind, count, payload, where in packed:
        if tag == 273:
            payload = struct.pack("<I", strip_offset)
        field = payload.ljust(4, b"\0") if where is None else struct.pack("<I", where)
        ifd += struct.pack("<HHI", tag, kind, count) + field
    ifd += struct.pack("<I", 0)
    return b"II*\0" + struct.pack("<I", ifd_offset) + ifd + extra + data


def main():
    raw = dng_bytes()
    if "--damaged" in sys.argv[2:]:
        raw = raw[:60]
    with open(sys.argv[1], "wb") as f:
        f.write(raw)


if __name__ == "__main__":
    main()
