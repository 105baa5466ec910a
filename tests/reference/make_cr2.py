"""Writes small files with CR2 header values at their fixed byte offsets (little-endian).

make_cr2.py FOLDER

The converter window reads: a 19-character date and time at 250, the ISO speed (2 bytes) at
316, the exposure time as numerator and denominator (4 + 4 bytes) at 612, the aperture likewise
at 620, a 32-character firmware text at 1204, a 31-character owner's name at 1236 and two
2-byte dimensions at 2296.
"""
import os
import struct
import sys


def header(size, time=b"2024:03:05 21:14:07", iso=800, tv=(1, 250), av=(56, 10),
           firmware=b"Firmware Version 1.0.9", owner=b"Jane Observer", dims=(5184, 3456)):
    data = bytearray(max(size, 2300))
    data[0:4] = b"II*\0"
    data[250:269] = time.ljust(19, b"\0")
    struct.pack_into("<H", data, 316, iso)
    struct.pack_into("<II", data, 612, *tv)
    struct.pack_into("<II", data, 620, *av)
    data[1204:1236] = firmware.ljust(32, b"\0")
    data[1236:1267] = owner.ljust(31, b"\0")
    struct.pack_into("<HH", data, 2296, *dims)
    return bytes(data[:size])


FILES = {
    "IMG_0001.CR2": header(4096),
    "IMG_0002.cr2": header(2300, tv=(30, 1), av=(71, 10), iso=100, dims=(6000, 4000)),
    "IMG_0003.Cr2": header(4096),
    "IMG_0004.CR2": header(300),
    "IMG_0005.CR2": header(2300, tv=(7, 0), av=(0, 0)),
    "IMG_0006.CR2": header(2300, tv=(5, 2), av=(4, 1), owner=b"O" * 31),
    "IMG_0007.CR2": header(1240),
}

for name, data in FILES.items():
    with open(os.path.join(sys.argv[1], name), "wb") as f:
        f.write(data)
print("ok")
