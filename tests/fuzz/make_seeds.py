"""Writes the seed inputs of the fuzz targets: one folder per target under FOLDER.

Usage: make_seeds.py FOLDER

Picture seeds are the fixtures of the normal suite (tests/reference/image_fixtures.py, made by
Pillow, ImageMagick and by hand); FITS files, undo slot files, channel snapshots, settings and
task lists are written here in their layouts; the rich-text seeds are the shipped help pages and
two scripts.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

out = sys.argv[1]
here = os.path.dirname(os.path.abspath(__file__))


def seed(target, name, data):
    folder = os.path.join(out, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# Pictures, by the reader that takes them.
by_extension = {
    ".bmp": ["fuzz_bitmap", "fuzz_image_classes"],
    ".gif": ["fuzz_gif"],
    ".jpg": ["fuzz_jpeg"],
    ".tif": ["fuzz_tiff", "fuzz_image_classes"],
    ".pcx": ["fuzz_pcx"],
    ".tga": ["fuzz_image_classes", "fuzz_tga"],
    ".ppm": ["fuzz_ppm"],
    ".png": ["fuzz_image_classes"],
    ".pgm": ["fuzz_image_classes"],
}
with tempfile.TemporaryDirectory() as pictures:
    subprocess.run([sys.executable, os.path.join(here, "..", "reference", "image_fixtures.py"), pictures],
                   check=True)
    for name in sorted(os.listdir(pictures)):
        stem, ext = os.path.splitext(name)
        if stem.endswith(".expect") or stem.endswith("_src"):
            continue
        for target in by_extension.get(ext, []):
            with open(os.path.join(pictures, name), "rb") as f:
                seed(target, name, f.read())


# FITS: one and three planes, 8 and 16 bits, small sizes.
def card(key, value):
    return (key.ljust(8) + "= " + str(value).rjust(20)).ljust(80).encode()


def fits(bitpix, sizes, data):
    cards = card("SIMPLE", "T") + card("BITPIX", bitpix) + card("NAXIS", len(sizes))
    for i, n in enumerate(sizes, start=1):
        cards += card("NAXIS%d" % i, n)
    cards += card("BZERO", 32768) + b"END".ljust(80)
    header = cards.ljust(2880 * ((len(cards) + 2879) // 2880), b" ")
    return header + data.ljust(2880 * ((len(data) + 2879) // 2880), b"\0")


seed("fuzz_fits", "grey16.fits", fits(16, [3, 2], bytes(range(12))))
seed("fuzz_fits", "grey8.fits", fits(8, [4, 3], bytes(range(12))))
seed("fuzz_fits", "colour16.fits", fits(16, [2, 2, 3], bytes(range(24))))


# Undo slot plane (3 × 2, index-0 entries included), its .inf, and a channel snapshot (3 × 2).
seed("fuzz_undo_files", "0.red", struct.pack("<ii", 3, 2) + struct.pack("<12H", *range(12)))
seed("fuzz_undo_files", "0.inf", b"RGB\r\nrgb\r\n")
seed("fuzz_undo_files", "save_001_red.tmp", struct.pack("<ii", 3, 2) + struct.pack("<6H", *range(6)))

# Settings lines (numbers, check-box states, texts) with a recent-files list after a zero byte.
settings = b"\r\n".join([b"1", b"TRUE", b"FALSE", b"10", b"0", b"C:\\converters\\dcraw.exe", b"-32768", b"7"] * 12)
seed("fuzz_settings", "settings.txt", settings + b"\r\n\0/data/a.fits\r\n/data/b.bmp\r\n")

# Task lists: the count, then "kind seconds" lines.
seed("fuzz_task_list", "night.tsk", b"3\r\n1 30\r\n0 5\r\n1 120\r\n")
seed("fuzz_task_list", "empty.tsk", b"0\r\n")

# Frequency domain file: width, height, then 512 x 512 real and 512 x 512 imaginary doubles.
seed("fuzz_frequency_file", "8x6.fft", struct.pack("<dd", 8, 6) + struct.pack("<4d", 48.0, -1.5, 0.25, 7.0) * (512 * 128 * 2))

# Language files: resource-only modules (PE32+ and PE32) from the suite's fixture maker.
with tempfile.TemporaryDirectory() as modules:
    subprocess.run([sys.executable, os.path.join(here, "..", "reference", "make_lcf.py"), "make", modules],
                   check=True, stdout=subprocess.DEVNULL)
    for name in ["main64.lcf", "main32.lcf", "short.lcf"]:
        with open(os.path.join(modules, name), "rb") as f:
            seed("fuzz_language_file", name, f.read())

# Script files and help pages: the shipped help pages, a script in a rich-edit control's style
# and a plain script.
help_pages = os.path.join(here, "..", "..", "resources", "help1")
for name in sorted(os.listdir(help_pages)):
    with open(os.path.join(help_pages, name), "rb") as f:
        seed("fuzz_rich_text", name.replace(" ", "_"), f.read())
seed("fuzz_rich_text", "script.rtf",
     b"{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Courier New;}}\r\n"
     b"{\\colortbl ;\\red0\\green0\\blue255;\\red0\\green128\\blue0;}\r\n"
     b"{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1\\pard\\cf1\\b\\f0\\fs20 crop\\cf0\\b0 (1;2;3;4);\\par\r\n"
     b"\\cf2\\i // caf\\'e9 \\u8364?{\\pict\\bin3 abc}\\cf0\\i0\\tab\\line x\\par\r\n}\r\n")
seed("fuzz_rich_text", "plain.txt", b"undo(0);\r\nlayer(1);\r\nbrightness(500);\r\n")
