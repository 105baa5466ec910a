"""The program's 8-bit picture files checked by independent readers.

  picture_writers_check.py files FOLDER
      For every STEM.json / STEM.samples pair (the 16-bit samples, rows from the top, channel after
      channel, and the display window), computes the expected 8-bit picture with numpy and checks
      each STEM.* file the program wrote:
        .bmp        Pillow, exact; the header says 32 bits per pixel, the unused bytes are 0
        .png        pngcheck, Pillow, exact
        .tif        tiffinfo (8-bit RGB, one plane, LZW), Pillow, exact
        .ico .cur   Pillow, exact, and opaque
        .pcx        Pillow and netpbm's pcxtoppm, exact
        .gif        giftext (one image, at most 256 colours); Pillow exact when the picture has
                    at most 256 colours, otherwise a PSNR bound
        .qN.jpg     Pillow's quantization tables equal the IJG tables scaled for quality N, and
                    a PSNR bound that grows with N
        .mng        pngcheck, ImageMagick, exact
        .wmf        the records one by one (placeable header and checksum, metafile header,
                    SETWINDOWORG, SETWINDOWEXT, STRETCHDIB with the picture, EOF), exact
        .jp2        opj_dump (components, precision, reversible wavelet), opj_decompress, exact
  picture_writers_check.py jpeg2000 FOLDER
      Writes JPEG 2000 files with OpenJPEG's opj_compress (lossless) for the program to read
      through its plug-in, each with NAME.expect.ppm, the 8-bit picture it holds (16-bit samples
      as round(v / 257)): rgb8.jp2, rgb8.j2k, rgb8.jpc, grey16.jp2, rgb16.j2k, rgba8.jp2 (four
      components); and files to refuse: la8.jp2 (two components), sub.j2k (subsampled chroma).
  picture_writers_check.py colours FOLDER
      input.rgb holds sample triples; YCbCr.rgb and Lab.rgb the program's sRGB for them read as
      JFIF YCbCr (checked against Pillow) and as 8-bit CIE L*a*b* under D65 (L scaled to 0..255,
      a and b offset by 128; checked against scikit-image). Each within one level.

The display stretch: scale s = 255 / (high - low) kept as a double; d = round((v - low) * s) in
extended precision, halves to even; 255 above high, 0 below low.
"""
import glob
import io
import json
import os
import re
import struct
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image

failures = []


def fail(name, why):
    failures.append(f"{name}: {why}")


def run(args):
    return subprocess.run(args, capture_output=True, text=True)


def expected_picture(folder, stem):
    with open(os.path.join(folder, stem + ".json")) as f:
        info = json.load(f)
    w, h, channels, low, high = info["width"], info["height"], info["channels"], info["low"], info["high"]
    samples = np.fromfile(os.path.join(folder, stem + ".samples"), dtype="<u2").reshape(channels, h, w)
    scale = np.float64(np.longdouble(255) / np.longdouble(high - low)) if high != low else np.float64(1)
    v = samples.astype(np.longdouble)
    d = np.rint((v - low) * np.longdouble(scale))
    d = np.where(samples > high, 255, d)
    d = np.where(samples < low, 0, d)
    d = d.astype(np.uint8)
    if channels == 1:
        d = np.repeat(d, 3, axis=0)
    return np.transpose(d, (1, 2, 0))  # rows, columns, RGB


def compare(name, got, want):
    got = np.asarray(got)
    if got.shape != want.shape:
        fail(name, f"shape {got.shape}, expected {want.shape}")
        return
    wrong = np.argwhere(np.any(got != want, axis=2))
    if len(wrong):
        r, c = wrong[0]
        fail(name, f"{len(wrong)} pixels differ, first at row {r} column {c}: {got[r, c]} != {want[r, c]}")


def psnr(got, want):
    err = np.mean((np.asarray(got, dtype=np.float64) - want.astype(np.float64)) ** 2)
    return float("inf") if err == 0 else 10 * np.log10(255.0 ** 2 / err)


def pillow_rgb(path):
    with Image.open(path) as im:
        return np.asarray(im.convert("RGB"))


def check_bmp(path, want):
    compare(path, pillow_rgb(path), want)
    data = open(path, "rb").read()
    h, w = want.shape[:2]
    magic, size, _, offset, header, width, height, planes, bits, compression, image = struct.unpack_from("<2sIIIIiiHHII", data)
    if (magic, size, offset, header, width, height, planes, bits, compression, image) != (
            b"BM", 54 + 4 * w * h, 54, 40, w, h, 1, 32, 0, 4 * w * h) or len(data) != size:
        fail(path, "unexpected bitmap header")
    if any(data[54 + 3::4]):
        fail(path, "an unused byte is not 0")


def check_png(path, want):
    r = run(["pngcheck", "-q", path])
    if r.returncode != 0:
        fail(path, "pngcheck: " + r.stdout + r.stderr)
    compare(path, pillow_rgb(path), want)


def check_tif(path, want):
    out = run(["tiffinfo", path]).stdout
    for field in ["Bits/Sample: 8", "Samples/Pixel: 3", "Compression Scheme: LZW", "Photometric Interpretation: RGB color",
                  "Planar Configuration: single image plane", f"Image Width: {want.shape[1]} Image Length: {want.shape[0]}"]:
        if field not in out:
            fail(path, f"tiffinfo lacks '{field}':\n{out}")
    compare(path, pillow_rgb(path), want)


def check_icon(path, want):
    with Image.open(path) as im:
        rgba = np.asarray(im.convert("RGBA"))
    compare(path, rgba[:, :, :3], want)
    if np.any(rgba[:, :, 3] != 255):
        fail(path, "not opaque")


def check_pcx(path, want):
    compare(path, pillow_rgb(path), want)
    r = subprocess.run(["pcxtoppm", path], capture_output=True)
    if r.returncode != 0:
        fail(path, "pcxtoppm failed: " + r.stderr.decode())
    else:
        compare(path + " (pcxtoppm)", np.asarray(Image.open(io.BytesIO(r.stdout)).convert("RGB")), want)


def check_gif(path, want):
    out = run(["giftext", "-c", path]).stdout
    images = len(re.findall(r"^Image #\d+:", out, re.M))
    entries = len(re.findall(r"\d+: [0-9a-f]{2}h [0-9a-f]{2}h [0-9a-f]{2}h", out))
    if "GIF file terminated normally" not in out or images != 1 or not 2 <= entries <= 256:
        fail(path, f"giftext: {images} images, {entries} colour-map entries:\n{out[:400]}")
    got = pillow_rgb(path)
    colours = len(np.unique(want.reshape(-1, 3), axis=0))
    if colours <= 256:
        compare(path, got, want)
    elif psnr(got, want) < 30:
        fail(path, f"PSNR {psnr(got, want):.1f} dB")


# The IJG example tables (natural order) and their scaling by jpeg_set_quality(q, TRUE).
LUMINANCE = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57, 69, 56,
             14, 17, 22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92,
             49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
CHROMINANCE = [17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99, 99, 99,
               47, 66, 99, 99, 99, 99, 99, 99] + [99] * 32


def scaled(table, q):
    s = 5000 // q if q < 50 else 200 - 2 * q
    return [min(max((t * s + 50) // 100, 1), 255) for t in table]


def check_jpeg(path, want, q):
    with Image.open(path) as im:
        tables = im.quantization
        got = np.asarray(im.convert("RGB"))
    if list(tables[0]) != scaled(LUMINANCE, q) or list(tables[1]) != scaled(CHROMINANCE, q):
        fail(path, f"quantization tables are not those of quality {q}")
    bound = {10: 22, 50: 30, 85: 34, 100: 38}[q]
    if psnr(got, want) < bound:
        fail(path, f"PSNR {psnr(got, want):.1f} dB below {bound}")


def check_mng(path, want):
    r = run(["pngcheck", "-q", path])
    if r.returncode != 0:
        fail(path, "pngcheck: " + r.stdout + r.stderr)
    r = subprocess.run(["convert", path, "ppm:-"], capture_output=True)
    if r.returncode != 0:
        fail(path, "ImageMagick: " + r.stderr.decode())
    else:
        compare(path + " (ImageMagick)", np.asarray(Image.open(io.BytesIO(r.stdout)).convert("RGB")), want)


def check_wmf(path, want):
    data = open(path, "rb").read()
    h, w = want.shape[:2]
    key, handle, left, top, right, bottom, inch, reserved, checksum = struct.unpack_from("<IHhhhhHIH", data, 0)
    words = struct.unpack_from("<10H", data, 0)
    xor = 0
    for word in words:
        xor ^= word
    if (key, handle, left, top, right, bottom, reserved) != (0x9AC6CDD7, 0, 0, 0, w, h, 0) or inch == 0 or xor != checksum:
        fail(path, "placeable header")
        return
    mtype, header_words, version, size_words, objects, max_record, members = struct.unpack_from("<HHHIHIH", data, 22)
    if (mtype, header_words, version, objects, members) != (1, 9, 0x0300, 0, 0) or 22 + 2 * size_words != len(data):
        fail(path, "metafile header")
        return
    pos, records = 22 + 18, []
    while pos < len(data):
        size, function = struct.unpack_from("<IH", data, pos)
        if size < 3 or pos + 2 * size > len(data):
            fail(path, f"record at {pos} has size {size}")
            return
        records.append((function, data[pos + 6:pos + 2 * size]))
        if size > max_record:
            fail(path, "a record is larger than the header's largest")
        pos += 2 * size
    functions = [f for f, _ in records]
    if functions != [0x020B, 0x020C, 0x0F43, 0x0000]:
        fail(path, f"records {functions}")
        return
    if struct.unpack("<hh", records[0][1]) != (0, 0) or struct.unpack("<hh", records[1][1]) != (h, w):
        fail(path, "window origin or extent")
    body = records[2][1]
    rop, usage, sh, sw, sy, sx, dh, dw, dy, dx = struct.unpack_from("<IHhhhhhhhh", body)
    if (rop, usage, sh, sw, sy, sx, dh, dw, dy, dx) != (0x00CC0020, 0, h, w, 0, 0, h, w, 0, 0):
        fail(path, "STRETCHDIB parameters")
    dib = body[22:]
    size, dw2, dh2, planes, bits, compression = struct.unpack_from("<IiiHHI", dib)
    if (size, dw2, dh2, planes, bits, compression) != (40, w, h, 1, 24, 0):
        fail(path, "bitmap header")
        return
    stride = (3 * w + 3) // 4 * 4
    rows = np.frombuffer(dib[40:40 + stride * h], dtype=np.uint8).reshape(h, stride)[:, :3 * w].reshape(h, w, 3)
    compare(path, rows[::-1, :, ::-1], want)


def check_jp2(path, want):
    dump = run(["opj_dump", "-i", path]).stdout
    if "numcomps=3" not in dump or dump.count("prec=8") != 3 or "qmfbid=1" not in dump:
        fail(path, "opj_dump: not three 8-bit components with the reversible wavelet")
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "x.ppm")
        r = run(["opj_decompress", "-i", path, "-o", out])
        if r.returncode != 0:
            fail(path, "opj_decompress: " + r.stdout + r.stderr)
            return
        compare(path, pillow_rgb(out), want)


def files(folder):
    checks = {".bmp": check_bmp, ".png": check_png, ".tif": check_tif, ".ico": check_icon, ".cur": check_icon,
              ".pcx": check_pcx, ".gif": check_gif, ".mng": check_mng, ".wmf": check_wmf, ".jp2": check_jp2}
    checked = 0
    for info in sorted(glob.glob(os.path.join(folder, "*.json"))):
        stem = os.path.basename(info)[:-5]
        want = expected_picture(folder, stem)
        for path in sorted(glob.glob(os.path.join(folder, stem + ".*"))):
            ext = os.path.splitext(path)[1]
            m = re.search(r"\.q(\d+)\.jpg$", path)
            if m:
                check_jpeg(path, want, int(m.group(1)))
            elif ext in checks:
                checks[ext](path, want)
            else:
                continue
            checked += 1
    print(f"checked {checked} files")
    if checked == 0:
        fail(folder, "no files")


def write_pnm(path, data, maxval):
    """P5/P6 for 1 or 3 channels, P7 (PAM) for 2 or 4; 16-bit samples big-endian."""
    h, w, c = data.shape
    raw = data.astype(">u2" if maxval > 255 else np.uint8).tobytes()
    with open(path, "wb") as f:
        if c in (1, 3):
            f.write(f"P{5 if c == 1 else 6}\n{w} {h}\n{maxval}\n".encode())
        else:
            kind = "GRAYSCALE_ALPHA" if c == 2 else "RGB_ALPHA"
            f.write(f"P7\nWIDTH {w}\nHEIGHT {h}\nDEPTH {c}\nMAXVAL {maxval}\nTUPLTYPE {kind}\nENDHDR\n".encode())
        f.write(raw)


def jpeg2000(folder):
    h, w = 13, 21
    y, x = np.mgrid[0:h, 0:w]
    def pattern(c, scale):
        return np.stack([(x * 37 + y * 91 + k * 53) % scale for k in range(c)], axis=2)
    def expect(name, rgb8):
        if rgb8.shape[2] == 1:
            rgb8 = np.repeat(rgb8, 3, axis=2)
        write_pnm(os.path.join(folder, name + ".expect.ppm"), rgb8[:, :, :3].astype(np.uint8), 255)
    def compress(source, target):
        r = run(["opj_compress", "-n", "3", "-i", os.path.join(folder, source), "-o", os.path.join(folder, target)])
        if r.returncode != 0:
            fail(target, r.stdout + r.stderr)
    rgb8 = pattern(3, 256)
    write_pnm(os.path.join(folder, "rgb8.ppm"), rgb8, 255)
    for target in ("rgb8.jp2", "rgb8.j2k", "rgb8.jpc"):
        compress("rgb8.ppm", target)
        expect(target[:-4] + "_" + target[-3:], rgb8)
    grey16 = pattern(1, 65536)
    write_pnm(os.path.join(folder, "grey16.pgm"), grey16, 65535)
    compress("grey16.pgm", "grey16.jp2")
    expect("grey16_jp2", (grey16.astype(np.int64) + 128) // 257)
    rgb16 = (pattern(3, 65536) * 7) % 65536
    write_pnm(os.path.join(folder, "rgb16.ppm"), rgb16, 65535)
    compress("rgb16.ppm", "rgb16.j2k")
    expect("rgb16_j2k", (rgb16.astype(np.int64) + 128) // 257)
    rgba8 = pattern(4, 256)
    write_pnm(os.path.join(folder, "rgba8.pam"), rgba8, 255)
    compress("rgba8.pam", "rgba8.jp2")
    expect("rgba8_jp2", rgba8)
    write_pnm(os.path.join(folder, "la8.pam"), pattern(2, 256), 255)
    compress("la8.pam", "la8.jp2")
    planes = np.concatenate([np.full(8 * 6, 100, np.uint8), np.full(4 * 3 * 2, 50, np.uint8)])
    planes.tofile(os.path.join(folder, "sub.raw"))
    r = run(["opj_compress", "-i", os.path.join(folder, "sub.raw"), "-o", os.path.join(folder, "sub.j2k"),
             "-n", "2", "-F", "8,6,3,8,u@1x1:2x2:2x2"])
    if r.returncode != 0:
        fail("sub.j2k", r.stdout + r.stderr)
    print("wrote JPEG 2000 files")


def colours(folder):
    from skimage.color import lab2rgb, lab2xyz
    from skimage.color.colorconv import rgb_from_xyz
    source = np.fromfile(os.path.join(folder, "input.rgb"), dtype=np.uint8).reshape(-1, 3)
    ycc = np.fromfile(os.path.join(folder, "YCbCr.rgb"), dtype=np.uint8).reshape(-1, 3)
    lab = np.fromfile(os.path.join(folder, "Lab.rgb"), dtype=np.uint8).reshape(-1, 3)
    pillow = np.asarray(Image.frombytes("YCbCr", (len(source), 1), source.tobytes()).convert("RGB")).reshape(-1, 3)
    worst = np.abs(pillow.astype(int) - ycc.astype(int)).max()
    if worst > 1:
        fail("YCbCr", f"differs from Pillow by {worst}")
    lab_values = np.stack([source[:, 0] * 100.0 / 255.0, source[:, 1] - 128.0, source[:, 2] - 128.0], axis=1)
    reference = np.clip(lab2rgb(lab_values.reshape(1, -1, 3), illuminant="D65").reshape(-1, 3), 0, 1)
    reference = np.rint(reference * 255).astype(int)
    # Colours outside the sRGB gamut have no agreed conversion (scikit-image, for one, sets negative
    # Z to 0): only colours whose linear sRGB lies inside the cube are compared.
    xyz = lab2xyz(lab_values.reshape(1, -1, 3), illuminant="D65").reshape(-1, 3)
    linear = xyz @ rgb_from_xyz.T
    inside = np.all((linear >= -1e-9) & (linear <= 1 + 1e-9), axis=1)
    difference = np.abs(reference - lab.astype(int)).max(axis=1)
    worst = difference[inside].max()
    if worst > 1 or inside.sum() < 500:
        i = np.argmax(np.where(inside, difference, -1))
        fail("Lab", f"differs from scikit-image by {worst} at {source[i]}: {lab[i]} != {reference[i]}")
    print(f"checked {len(source)} colours, {inside.sum()} of them in the sRGB gamut")


def main():
    import warnings
    warnings.simplefilter("ignore")
    command, folder = sys.argv[1], sys.argv[2]
    {"files": files, "colours": colours, "jpeg2000": jpeg2000}[command](folder)
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
