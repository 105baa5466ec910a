"""Writes the seed inputs of the fuzz targets: one folder per target under FOLDER.

Usage: make_seeds.py FOLDER

Picture seeds are the fixtures of the normal suite (tests/reference/image_fixtures.py, made by
Pillow, ImageMagick and by hand), also for the browser's thumbnails; FITS files, undo slot files,
channel snapshots, settings, task lists, frequency domain files, plug-in containers, palette files
and the converter's files are written here in their layouts; JPEG 2000 files and an icon by Pillow;
the rich-text seeds are the shipped help pages and two scripts.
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


# Pictures, by the reader that takes them; for the thumbnail target, by the index of their ending
# in the browser's list (its first byte chooses the name's ending).
thumbnail_endings = {".gif": 0, ".pcx": 2, ".jpg": 4, ".bmp": 6}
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
        with open(os.path.join(pictures, name), "rb") as f:
            picture = f.read()
        for target in by_extension.get(ext, []):
            seed(target, name, picture)
        if ext in thumbnail_endings:
            seed("fuzz_thumbnail", name, bytes([thumbnail_endings[ext]]) + picture)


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

# Frequency domain files: width, height, then 512 x 512 real and 512 x 512 imaginary doubles. The
# target builds the full file from its input: a first byte that is even repeats the rest to the
# full length, an odd one takes the rest as the whole file.
seed("fuzz_frequency_file", "8x6.fft", b"\0" + struct.pack("<dd", 8, 6) + struct.pack("<4d", 48.0, -1.5, 0.25, 7.0))
seed("fuzz_frequency_file", "short.fft", b"\1" + struct.pack("<dd", 8, 6) + struct.pack("<4d", 48.0, -1.5, 0.25, 7.0))
seed("fuzz_frequency_file", "nan.fft", b"\0" + struct.pack("<dd", 512, 1) + struct.pack("<2d", float("nan"), 1.0))


# Plug-in containers: width, height, bytes per line (32-bit each), the pixel format, a byte of flags
# (bits 0-1 the colour space "", "YCbCr", "Lab", "RGB"; bit 2 a palette of 768 bytes follows; bit 3 no
# pixels), then the rows.
def container(w, h, bpl, fmt, flags=0, palette=b"", rows=b""):
    return struct.pack("<iiiBB", w, h, bpl, fmt, flags) + palette + rows


seed("fuzz_plugin_container", "rgb8.bin", container(3, 2, 9, 3, rows=bytes(range(18))))
seed("fuzz_plugin_container", "grey_palette.bin",
     container(3, 2, 4, 1, 4, bytes((i * 7) % 256 for i in range(768)), bytes(range(8))))
seed("fuzz_plugin_container", "rgb16.bin", container(2, 2, 12, 0x13, rows=bytes(range(24))))
seed("fuzz_plugin_container", "ycbcr4.bin", container(2, 2, 8, 4, 1, rows=bytes(range(16))))
seed("fuzz_plugin_container", "lab_bottom_up.bin", container(2, 3, -6, 3, 2, rows=bytes(range(18))))
seed("fuzz_plugin_container", "grey_alpha16.bin", container(2, 1, 8, 0x12, rows=bytes(range(8))))
seed("fuzz_plugin_container", "no_pixels.bin", container(2, 1, 6, 3, 8))


# JPEG 2000 files and code streams, written by Pillow (OpenJPEG).
def jpeg2000(name, image, **options):
    import io
    out = io.BytesIO()
    image.save(out, "JPEG2000", **options)
    seed("fuzz_jpeg2000", name, out.getvalue())


def pillow_seeds():
    from PIL import Image
    rgb = Image.new("RGB", (7, 5))
    rgb.putdata([(x * 30, y * 50, (x + y) * 20) for y in range(5) for x in range(7)])
    jpeg2000("rgb.jp2", rgb, irreversible=False)
    jpeg2000("grey.j2k", rgb.convert("L"), no_jp2=True)
    jpeg2000("rgba.jp2", rgb.convert("RGBA"))
    jpeg2000("tiles.jp2", rgb, tile_size=(4, 4), num_resolutions=2)
    # The thumbnail target: the first byte chooses the name's ending (7: ".ico").
    import io
    out = io.BytesIO()
    rgb.save(out, "ICO", sizes=[(16, 16)])
    seed("fuzz_thumbnail", "icon.ico", b"\7" + out.getvalue())


pillow_seeds()

# Palette files: fifteen slider positions, CR LF or LF, with blanks and text after the numbers.
seed("fuzz_palette_file", "default.pal", b"".join(b"%d\r\n" % v for v in [0, 64, 128, 192, 255] * 3))
seed("fuzz_palette_file", "loose.pal", b"\n".join([b"  12 red", b"300", b"-5"] * 5) + b"\n")

# Converter files: a progress value, a histogram of 255 values, the first bytes of a CR2 file.
seed("fuzz_conversion_files", "progress.txt", b"57\r\n")
seed("fuzz_conversion_files", "histogram.txt", b"".join(b"%.4f\r\n" % (i / 255.0) for i in range(255)))
cr2 = bytearray(2400)
cr2[0:4] = b"II*\0"
cr2[250:269] = b"2021:08:14 23:41:07"
cr2[316:318] = struct.pack("<H", 800)
cr2[612:620] = struct.pack("<II", 1, 250)
cr2[620:628] = struct.pack("<II", 56, 10)
cr2[1204:1236] = b"Firmware 1.0.9".ljust(32, b"\0")
cr2[1236:1267] = b"Observatory".ljust(31, b"\0")
cr2[2296:2300] = struct.pack("<HH", 5184, 3456)
seed("fuzz_conversion_files", "header.cr2", bytes(cr2))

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
