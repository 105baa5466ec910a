"""Writes picture files made by Pillow, ImageMagick and by hand, each with the picture an
independent decoder sees in it.

Usage: image_fixtures.py FOLDER

For every fixture NAME.EXT the folder gets NAME.expect.ppm: a binary PPM (P6, maxval 255, top row
first) of the 8-bit red, green and blue values the file holds, as Pillow, djpeg or the array the
file was made from gives them. The expected pictures of 16-bit files hold round(v / 257) (PNG,
through Qt) or the high byte (TIFF, through libtiff).
"""
import os
import struct
import subprocess
import sys

import numpy as np
from PIL import Image

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
rng = np.random.RandomState(20240611)


def path(name):
    return os.path.join(out, name)


def expect(name, rgb):
    rgb = np.asarray(rgb, dtype=np.uint8)
    if rgb.ndim == 2:
        rgb = np.stack([rgb] * 3, axis=-1)
    h, w, _ = rgb.shape
    stem = name.rsplit(".", 1)[0]
    with open(path(stem + ".expect.ppm"), "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (w, h))
        f.write(rgb[:, :, :3].tobytes())


def pillow_rgb(name):
    with Image.open(path(name)) as im:
        im.seek(0)
        return np.asarray(im.convert("RGB"))


def convert(*args):
    subprocess.run(["convert", *args], check=True)


def random_rgb(w, h, channels=3):
    return rng.randint(0, 256, size=(h, w, channels)).astype(np.uint8)


def netpbm(name, rgb):
    h, w, _ = rgb.shape
    with open(path(name), "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (w, h))
        f.write(rgb.tobytes())


# Bitmaps. Pillow writes 24-bit files with a 40-byte header and rows padded to 4 bytes: widths 1
# to 5 cover every padding.
for w in range(1, 6):
    a = random_rgb(w, 3)
    Image.fromarray(a, "RGB").save(path(f"bmp24_w{w}.bmp"))
    expect(f"bmp24_w{w}.bmp", a)

a = random_rgb(5, 4, 4)
Image.fromarray(a, "RGBA").save(path("bmp32.bmp"))
expect("bmp32.bmp", a[:, :, :3])

# ImageMagick writes a 124-byte (V5) header, data at byte 138; with alpha as 32-bit bit fields.
a = random_rgb(6, 5, 4)
Image.fromarray(a, "RGBA").save(path("v5_src.png"))
convert(path("v5_src.png"), path("bmp32_v5.bmp"))
expect("bmp32_v5.bmp", a[:, :, :3])
a = random_rgb(7, 3)
Image.fromarray(a, "RGB").save(path("v5_24_src.png"))
convert(path("v5_24_src.png"), "-define", "bmp:format=bmp4", path("bmp24_v5.bmp"))
expect("bmp24_v5.bmp", a)

# A top-down 24-bit file (negative height), written by hand: rows from the top.
a = random_rgb(5, 4)
row = 5 * 3
pad = (4 - row % 4) % 4
data = b"".join(a[r, :, ::-1].tobytes() + b"\0" * pad for r in range(4))
header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, 5, -4, 1, 24, 0, len(data), 2835, 2835, 0, 0)
with open(path("bmp24_topdown.bmp"), "wb") as f:
    f.write(header + info + data)
expect("bmp24_topdown.bmp", a)

# Two bytes after the pixel data.
with open(path("bmp24_w3.bmp"), "rb") as f:
    trailing = f.read() + b"\x7f\x7f"
with open(path("bmp24_trailing.bmp"), "wb") as f:
    f.write(trailing)
expect("bmp24_trailing.bmp", pillow_rgb("bmp24_w3.bmp"))

# 8-bit grey (a palette file) and 8-bit run-length encoded.
g = rng.randint(0, 256, size=(4, 6)).astype(np.uint8)
Image.fromarray(g, "L").save(path("bmp8_grey.bmp"))
expect("bmp8_grey.bmp", g)
p = Image.fromarray(random_rgb(9, 7)).quantize(colors=12)
p.convert("RGB").save(path("rle_src.png"))
convert(path("rle_src.png"), "-type", "Palette", "-compress", "RLE", "BMP3:" + path("bmp8_rle.bmp"))
expect("bmp8_rle.bmp", pillow_rgb("rle_src.png"))

# JPEG: the expected picture is djpeg's (libjpeg's defaults: accurate integer IDCT, smooth
# upsampling).
def djpeg(name):
    stem = name.rsplit(".", 1)[0]
    decoded = path(stem + ".djpeg.pnm")
    subprocess.run(["djpeg", "-dct", "int", "-pnm", "-outfile", decoded, path(name)], check=True)
    with Image.open(decoded) as im:
        expect(name, np.asarray(im.convert("RGB")))


smooth = np.clip(
    np.add.outer(np.arange(21) * 9, np.arange(33) * 5)[:, :, None] + np.array([0, 60, 120]) + random_rgb(33, 21) // 8,
    0, 255).astype(np.uint8)
Image.fromarray(smooth, "RGB").save(path("jpeg_colour.jpg"), quality=90)
djpeg("jpeg_colour.jpg")
Image.fromarray(smooth[:, :, 1], "L").save(path("jpeg_grey.jpg"), quality=85)
djpeg("jpeg_grey.jpg")
Image.fromarray(smooth, "RGB").save(path("jpeg_progressive.jpg"), quality=80, progressive=True, subsampling=0)
djpeg("jpeg_progressive.jpg")
Image.fromarray(smooth[:13, :17], "RGB").save(path("jpeg_src.png"))
convert(path("jpeg_src.png"), "-sampling-factor", "2x1", "-quality", "75", path("jpeg_422.jpg"))
djpeg("jpeg_422.jpg")
exif = Image.Exif()
exif[0x0112] = 6  # orientation: turn a quarter clockwise to show
Image.fromarray(smooth[:13, :17], "RGB").save(path("jpeg_exif_turned.jpg"), quality=88, exif=exif)
with Image.open(path("jpeg_exif_turned.jpg")) as im:
    assert im.getexif().get(0x0112) == 6
djpeg("jpeg_exif_turned.jpg")
Image.fromarray(smooth, "RGB").convert("CMYK").save(path("jpeg_cmyk.jpg"))

# GIF: two frames, interlaced (ImageMagick); the second frame must not be read.
palette = rng.randint(0, 256, size=(16, 3)).astype(np.uint8)
idx = rng.randint(0, 16, size=(20, 17)).astype(np.uint8)
for k in range(2):
    Image.fromarray(palette[(idx + k) % 16], "RGB").save(path(f"gif_frame{k}.png"))
convert(path("gif_frame0.png"), path("gif_frame1.png"), "-interlace", "GIF", path("gif_interlaced.gif"))
with open(path("gif_interlaced.gif"), "rb") as f:
    gif = f.read()
assert gif[gif.index(b"\x2c\x00\x00\x00\x00\x11\x00\x14\x00") + 9] & 0x40, "first frame not interlaced"
expect("gif_interlaced.gif", palette[idx])
# Index 3 transparent: such pixels read black.
im = Image.fromarray(idx[:8, :10], "P")
im.putpalette(palette.flatten().tolist())
im.save(path("gif_transparent.gif"), transparency=3)
t = palette[idx[:8, :10]].copy()
t[idx[:8, :10] == 3] = 0
expect("gif_transparent.gif", t)
# ImageMagick, not interlaced, the frame at (5, 4) of a 20 × 15 screen: the rest is black.
small = palette[idx[:8, :10]]
Image.fromarray(small, "RGB").save(path("gif_src.png"))
convert(path("gif_src.png"), "-page", "20x15+5+4", path("gif_offset.gif"))
canvas = np.zeros((15, 20, 3), np.uint8)
canvas[4:12, 5:15] = small
expect("gif_offset.gif", canvas)

# PNG.
a = random_rgb(7, 5)
Image.fromarray(a, "RGB").save(path("png_rgb.png"))
expect("png_rgb.png", a)
a = random_rgb(6, 4, 4)
a[0, 0, 3] = 0
Image.fromarray(a, "RGBA").save(path("png_rgba.png"))
expect("png_rgba.png", a[:, :, :3])
g = rng.randint(0, 256, size=(5, 9)).astype(np.uint8)
Image.fromarray(g, "L").save(path("png_grey.png"))
expect("png_grey.png", g)
im = Image.fromarray(idx[:6, :7], "P")
im.putpalette(palette.flatten().tolist())
im.save(path("png_palette.png"))
expect("png_palette.png", palette[idx[:6, :7]])
g16 = rng.randint(0, 65536, size=(4, 5)).astype(np.uint16)
g16[0, :5] = [0, 128, 129, 65535, 32896]
Image.fromarray(g16, "I;16").save(path("png_grey16.png"))
expect("png_grey16.png", np.rint(g16 / 257.0).astype(np.uint8))

# TIFF through libtiff: strips, LZW, deflate, tiles, grey, palette and 16-bit grey.
a = random_rgb(9, 6)
Image.fromarray(a, "RGB").save(path("tiff_rgb.tif"))
expect("tiff_rgb.tif", a)
Image.fromarray(a, "RGB").save(path("tiff_lzw.tif"), compression="tiff_lzw")
expect("tiff_lzw.tif", a)
Image.fromarray(a, "RGB").save(path("tiff_src.png"))
convert(path("tiff_src.png"), "-compress", "zip", path("tiff_zip.tif"))
expect("tiff_zip.tif", a)
big = random_rgb(40, 33)
Image.fromarray(big, "RGB").save(path("tiff_big_src.png"))
convert(path("tiff_big_src.png"), "-define", "tiff:tile-geometry=16x16", path("tiff_tiled.tif"))
expect("tiff_tiled.tif", big)
g = rng.randint(0, 256, size=(5, 8)).astype(np.uint8)
Image.fromarray(g, "L").save(path("tiff_grey.tif"))
expect("tiff_grey.tif", g)
im = Image.fromarray(idx[:5, :6], "P")
im.putpalette(palette.flatten().tolist())
im.save(path("tiff_palette.tif"))
expect("tiff_palette.tif", palette[idx[:5, :6]])
# libtiff's RGBA interface keeps the high byte of 16-bit samples.
Image.fromarray(g16, "I;16").save(path("tiff_grey16.tif"))
expect("tiff_grey16.tif", (g16 >> 8).astype(np.uint8))

# Targa, portable anymaps, PCX, icon and MNG.
a = random_rgb(6, 4)
Image.fromarray(a, "RGB").save(path("tga_rgb.tga"))
expect("tga_rgb.tga", a)
Image.fromarray(a, "RGB").save(path("tga_rle.tga"), compression="tga_rle")
expect("tga_rle.tga", a)
netpbm("ppm_p6.ppm", a)
expect("ppm_p6.ppm", a)
Image.fromarray(g, "L").save(path("pgm_p5.pgm"))
expect("pgm_p5.pgm", g)

a = random_rgb(7, 5)
Image.fromarray(a, "RGB").save(path("pcx_rgb.pcx"))
expect("pcx_rgb.pcx", pillow_rgb("pcx_rgb.pcx"))
Image.fromarray(g, "L").save(path("pcx_grey.pcx"))
expect("pcx_grey.pcx", pillow_rgb("pcx_grey.pcx"))
im = Image.fromarray(idx[:6, :9], "P")
im.putpalette(palette.flatten().tolist())
im.save(path("pcx_palette.pcx"))
expect("pcx_palette.pcx", pillow_rgb("pcx_palette.pcx"))
Image.fromarray(g > 127).save(path("pcx_mono.pcx"))
expect("pcx_mono.pcx", pillow_rgb("pcx_mono.pcx"))
Image.fromarray(a, "RGB").save(path("pcx_src.png"))
convert(path("pcx_src.png"), "PCX:" + path("pcx_convert.pcx"))
expect("pcx_convert.pcx", pillow_rgb("pcx_convert.pcx"))

a = random_rgb(16, 16)
Image.fromarray(a, "RGB").save(path("icon.ico"), sizes=[(16, 16)])
expect("icon.ico", pillow_rgb("icon.ico"))
Image.fromarray(a, "RGB").save(path("mng_src.png"))
convert(path("mng_src.png"), path("anim.mng"))
expect("anim.mng", a)

# The program's own Targa reader: bottom-left (Pillow's default, with an image ID and the
# version 2 footer after the pixels), top-left, right-to-left by hand, and run-length encoded
# (refused).
a = random_rgb(5, 3)
Image.fromarray(a, "RGB").save(path("own_tga_bottomleft.tga"), id_section=b"fixture")
expect("own_tga_bottomleft.tga", a)
Image.fromarray(a, "RGB").save(path("own_tga_topleft.tga"), orientation=1)
expect("own_tga_topleft.tga", a)
with open(path("own_tga_righttoleft.tga"), "wb") as f:
    f.write(struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, 5, 3, 24, 0x10))
    f.write(a[::-1, ::-1, ::-1].tobytes())  # bottom row first, each row from its right end, B G R
expect("own_tga_righttoleft.tga", a)
Image.fromarray(a, "RGB").save(path("own_tga_rle.tga"), compression="tga_rle")


# The program's own portable pixmap reader: every pixel becomes
# round((0.3 r + 0.59 g + 0.11 b) * 255 / m) in x87 extended precision, halves to even.
def ppm_grey(rgb, m):
    L = np.longdouble
    assert np.finfo(L).nmant == 63, "numpy longdouble is not the x87 extended type"
    r, g, b = (rgb[..., c].astype(L) for c in range(3))
    v = (L("0.3") * r + L("0.59") * g + L("0.11") * b) * (L(255) / L(m))
    return np.clip(np.rint(v), 0, 255).astype(np.uint8)


def read_p6(name):
    """Samples of a binary portable pixmap with a three-line header (as netpbm writes it)."""
    with open(path(name), "rb") as f:
        data = f.read()
    fields = data.split(maxsplit=4)
    assert fields[0] == b"P6", name
    w, h, m = int(fields[1]), int(fields[2]), int(fields[3])
    pixels = data[len(data) - w * h * 3 * (2 if m > 255 else 1):]
    dtype = ">u2" if m > 255 else np.uint8
    return np.frombuffer(pixels, dtype=dtype).reshape(h, w, 3).astype(np.int64), m


# netpbm's plain output (several pixels on a line) and its 16-bit binary output.
a = random_rgb(7, 4)
a[0, :3] = [[0, 50, 0], [255, 255, 255], [1, 2, 3]]  # (0, 50, 0) lies on a half: 29.5
netpbm("own_ppm_source.ppm", a)
with open(path("own_ppm_plain.ppm"), "wb") as f:
    subprocess.run(["pnmtoplainpnm", path("own_ppm_source.ppm")], stdout=f, check=True)
expect("own_ppm_plain.ppm", ppm_grey(a, 255))
with open(path("own_ppm_16bit.ppm"), "wb") as f:
    subprocess.run(["pamdepth", "65535", path("own_ppm_source.ppm")], stdout=f, check=True)
samples, m = read_p6("own_ppm_16bit.ppm")
assert m == 65535
expect("own_ppm_16bit.ppm", ppm_grey(samples, m))
# Pillow's binary file and a maximum value of 127 ((127, 127, 127) is white).
Image.fromarray(a, "RGB").save(path("own_ppm_pillow.ppm"))
expect("own_ppm_pillow.ppm", ppm_grey(a, 255))
b = (a // 2).astype(np.uint8)
b[1, 1] = [127, 127, 127]
with open(path("own_ppm_max127.ppm"), "wb") as f:
    f.write(b"P6\n7 4\n127\n" + b.tobytes())
expect("own_ppm_max127.ppm", ppm_grey(b, 127))
# Comments in the header and between samples, a one-line binary header.
with open(path("own_ppm_comments.ppm"), "wb") as f:
    f.write(b"P3 # plain\n# size next\n7 4\n255 # maximum\n")
    for row in a:
        f.write(b" ".join(b"%d %d %d" % tuple(p) for p in row) + b" # row\n")
expect("own_ppm_comments.ppm", ppm_grey(a, 255))
with open(path("own_ppm_oneline.ppm"), "wb") as f:
    f.write(b"P6 7 4 255\n" + a.tobytes())
expect("own_ppm_oneline.ppm", ppm_grey(a, 255))

print("fixtures written to", out)
