"""Checks the calibration corrections against independent models.

  calibration_check.py frames FOLDER WIDTH HEIGHT
      writes dark and flat frames: dark.bmp and flat.bmp with Pillow, dark.jpg and flat.jpg with
      cjpeg (from PPM files of random bytes).
  calibration_check.py verify FOLDER
      reads FOLDER/cases.txt, one case a line: OPERATION BEFORE.fits AFTER.fits MASK.fits PARAMS...
      The FITS files are the program's planes (three for dark and flat frames, else one) and the
      selection weights, read with astropy; pixel (x, y) is data[..., y - 1, x - 1], the first
      stored row being the bottom row y = 1. Frames are decoded with Pillow (.bmp) and djpeg
      (.jpg); their row 0 is the top, plane row H.

Models, every step in numpy's extended precision (the x87 80-bit type on amd64), halves to even:
  a new value f is stored as round(m*k*f + (255 - m)*k*v), k = 1/255; zeroing stores f = 0.
  dark FRAME          v := max(v - 257*c8, 0), no selection
  flat FRAME          v := round(min(max(v / (257*c8) * 65535, 0), 65535)) when c8 > 0, no selection
  offset_auto         zero v <= round(sum / (W*H))
  offset_manual L     zero v <= L
  hot T, dust         the in-place scan as a plain loop: rows 2..H-1, columns 2..W-1
  background S L B    numpy block means over S x S tiles (partial last tiles included)
  gradient S C        numpy block means of the samples below min(C, 65535), moved towards their mean
  blooming P T        columns with a streak of at least P/100*H samples >= T, filled left to right
"""
import os
import subprocess
import sys

import numpy as np
from astropy.io import fits
from PIL import Image

L = np.longdouble
assert np.finfo(L).nmant == 63, "numpy longdouble is not the x87 extended type"
K = L(1) / L(255)


def blend(m, f, v):
    """round(m*k*f + (255 - m)*k*v), with (m*k)*f evaluated as written."""
    a = np.asarray(m).astype(L) * K
    b = (L(255) - np.asarray(m).astype(L)) * K
    return np.clip(np.rint(a * np.asarray(f).astype(L) + b * np.asarray(v).astype(L)), 0, 65535)


def zeroed(m, v):
    return blend(m, 0, v)


# ---- Frames ---------------------------------------------------------------------------------------

def write_jpeg(folder, name, a):
    """FOLDER/NAME.jpg from the bytes a (rows from the top) through cjpeg, by way of NAME.ppm."""
    h, w, _ = a.shape
    ppm = os.path.join(folder, name + ".ppm")
    with open(ppm, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (w, h))
        f.write(a.tobytes())
    with open(os.path.join(folder, name + ".jpg"), "wb") as out:
        subprocess.run(["cjpeg", "-quality", "85", ppm], stdout=out, check=True)


def frames(folder, w, h):
    rng = np.random.RandomState(4107)
    dark = rng.randint(0, 41, size=(h, w, 3)).astype(np.uint8)
    flat = rng.randint(0, 256, size=(h, w, 3)).astype(np.uint8)
    flat[rng.rand(h, w, 3) < 0.05] = 0
    Image.fromarray(dark, "RGB").save(os.path.join(folder, "dark.bmp"))
    Image.fromarray(flat, "RGB").save(os.path.join(folder, "flat.bmp"))
    for name, a in (("dark", dark), ("flat", flat)):
        write_jpeg(folder, name, a)


def decode_frame(path):
    """The frame's bytes, row 0 at the top."""
    if path.lower().endswith(".bmp"):
        with Image.open(path) as im:
            return np.asarray(im.convert("RGB"))
    ppm = subprocess.run(["djpeg", "-pnm", path], stdout=subprocess.PIPE, check=True).stdout
    fields, pos = [], 0
    while len(fields) < 4:
        while ppm[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not ppm[pos:pos + 1].isspace():
            pos += 1
        fields.append(ppm[start:pos])
    pos += 1
    w, h = int(fields[1]), int(fields[2])
    data = np.frombuffer(ppm[pos:pos + w * h * 3], dtype=np.uint8).reshape(h, w, 3)
    return data if fields[0] == b"P6" else np.stack([data[:, :, 0]] * 3, axis=-1)


def frame_planes(path):
    """The frame as three planes in the program's row order: index [c, y - 1, x - 1]."""
    return decode_frame(path)[::-1].transpose(2, 0, 1).astype(np.int64)


# ---- Layer corrections --------------------------------------------------------------------------------

def isolated_peaks(v, m, threshold, below):
    """The in-place scan, row by row, left to right; neighbours as they stand."""
    p = v.astype(np.int64).copy()
    h, w = p.shape
    for y in range(1, h - 1):
        for x in range(1, w - 1):
            c = p[y, x]
            if c >= below:
                continue
            if all(c - p[y + dy, x + dx] > threshold
                   for dy in (-1, 0, 1) for dx in (-1, 0, 1) if dy or dx):
                p[y, x] = int(zeroed(m[y, x], c))
    return p


def tiles(shape, s):
    h, w = shape
    for ty in range(h // s + 1):
        for tx in range(w // s + 1):
            rows, cols = slice(ty * s, ty * s + s), slice(tx * s, tx * s + s)
            if rows.start < h and cols.start < w:
                yield rows, cols


def background(v, m, s, limit, only_below):
    out = v.astype(L).copy()
    for rows, cols in tiles(v.shape, s):
        block, weight = v[rows, cols].astype(np.int64), m[rows, cols]
        sel = block < limit if only_below else np.ones(block.shape, bool)
        if not sel.any():
            continue
        mu = np.rint(L(int(block[sel].sum())) / L(int(sel.sum())))
        new = np.where(mu < block, blend(weight, block.astype(L) - mu, block), zeroed(weight, block))
        out[rows, cols] = np.where(sel, new, block)
    return out


def gradient(v, m, s, ceiling):
    top = min(float(ceiling), 65535.0)
    below = v.astype(np.float64) < top
    count = int(below.sum())
    g = L(int(v[below].astype(np.int64).sum())) / L(count) if count else L(0)
    out = v.astype(L).copy()
    for rows, cols in tiles(v.shape, s):
        block, weight, sel = v[rows, cols].astype(np.int64), m[rows, cols], below[rows, cols]
        n = int(sel.sum())
        if not n:
            continue
        mean = L(int(block[sel].sum())) / L(n)
        d = int(np.rint((g - mean) / L(n)))
        new = blend(weight, np.clip(block + d, 0, 65535), block)
        out[rows, cols] = np.where(sel, new, block)
    return out


def blooming(v, m, percent, t):
    p = v.astype(np.int64).copy()
    h, w = p.shape
    for x in range(1, w - 1):
        longest = run = 0
        for y in range(h):
            run = run + 1 if v[y, x] >= t else 0
            longest = max(longest, run)
        if longest * 100 < percent * h:
            continue
        for y in range(h):
            c = p[y, x]
            if c <= t:
                continue
            if p[y, x - 1] < t:
                p[y, x] = int(blend(m[y, x], p[y, x - 1], c))
            elif p[y, x + 1] < t:
                p[y, x] = int(blend(m[y, x], p[y, x + 1], c))
    return p


def expected(op, params, before, mask, folder):
    if op in ("dark", "flat"):
        c = frame_planes(os.path.join(folder, params[0]))
        v = before.astype(np.int64)
        if op == "dark":
            return np.maximum(v - 257 * c, 0)
        with np.errstate(divide="ignore", invalid="ignore"):
            q = np.rint(np.clip(v.astype(L) / (L(257) * c.astype(L)) * L(65535), 0, 65535))
        return np.where(c == 0, v, q)
    v = before
    if op == "offset_auto":
        mean = np.rint(L(int(v.astype(np.int64).sum())) / L(v.size))
        return np.where(v <= mean, zeroed(mask, v), v)
    if op == "offset_manual":
        return np.where(v <= int(params[0]), zeroed(mask, v), v)
    if op == "hot":
        return isolated_peaks(v, mask, int(params[0]), 65536)
    if op == "dust":
        return isolated_peaks(v, mask, 10, 64)
    if op == "background":
        return background(v, mask, int(params[0]), int(params[1]), params[2] == "1")
    if op == "gradient":
        return gradient(v, mask, int(params[0]), float(params[1]))
    if op == "blooming":
        return blooming(v, mask, int(params[0]), int(params[1]))
    raise ValueError(op)


def read_plane(path):
    with fits.open(path) as f:
        return np.asarray(f[0].data).astype(np.int64)


def verify(folder):
    bad = count = 0
    for line in open(os.path.join(folder, "cases.txt")):
        parts = line.split()
        if not parts:
            continue
        op, before_name, after_name, mask_name, params = parts[0], parts[1], parts[2], parts[3], parts[4:]
        before = read_plane(os.path.join(folder, before_name))
        after = read_plane(os.path.join(folder, after_name))
        mask = read_plane(os.path.join(folder, mask_name))
        want = expected(op, params, before, mask, folder).astype(np.int64)
        count += 1
        diff = np.argwhere(want != after)
        changed = int((after != before).sum())
        if len(diff):
            bad += 1
            print(f"{op} {params} {after_name}: {len(diff)} samples differ ({changed} changed)")
            for idx in diff[:5]:
                i = tuple(idx)
                print(f"  at {i[::-1]} (x-1, y-1[, plane]): before {before[i]} got {after[i]} expected {want[i]}")
        else:
            print(f"{op} {params} {after_name}: ok ({changed} samples changed)")
    print(f"{count} cases, {bad} with mismatches")
    return 1 if bad or count == 0 else 0


if __name__ == "__main__":
    if sys.argv[1] == "frames":
        frames(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
        sys.exit(0)
    sys.exit(verify(sys.argv[2]))
