"""Independent checks of the histogram, loupe and 3D view windows with numpy, Pillow, Ghostscript
and astropy.

Usage: analysis_views_check.py FOLDER

FOLDER/cases.txt holds one case a line (planes are little-endian 16-bit samples, H x W, row 0 the
bottom row y = 1; pictures are raw RGB bytes, row 0 at the top):
  bars NAME W H NORMALIZE CHANNEL   NAME.u16 and the chart's points NAME.points ("x y" a line):
                                    301 bars of width 218 centred on 218 b, as tall as
                                    bincount(v // 218) (x 100 / (W H) when normalised); none for
                                    a channel other than red, green or blue
  lines NAME W H NORMALIZE          NAME.{r,g,b}.u16 and NAME.{r,g,b}.points: one point a bar
  bmp NAME W H                      NAME.bmp as Pillow reads it has the chart's size W x H
  eps NAME BMPNAME W H              Ghostscript renders NAME.eps at W x H with the pixels of BMPNAME.bmp
  loupe NAME W H OW OH MX MY LO HI SCALE COLOUR
                                    NAME.loupe (241 x 161) against a crop of the plane(s)
  view3d NAME W H ANGLE ZOOM HEIGHT PANX PANY WHITE PSEUDO LINES
                                    NAME.bmp (401 x 401, Pillow) against a model of the drawing
                                    of NAME.u16, pseudo-colour tables from pseudo.tables
  export NAME PICTURE               NAME.fits (astropy): shape (3, 400, 400), plane k = channel k
                                    of PICTURE.bmp x 257, picture rows 1..400 from the bottom
"""
import io
import os
import subprocess
import sys

import numpy as np
from astropy.io import fits
from PIL import Image

import case_runner

L = np.longdouble
folder = sys.argv[1]


def path(name):
    return os.path.join(folder, name)


def plane(name, w, h):
    return case_runner.read(folder, name, w, h)


def points(name):
    with open(path(name)) as f:
        rows = [line.split() for line in f if line.strip()]
    return np.array([[float(x), float(y)] for x, y in rows]).reshape(-1, 2)


def heights(v, w, h, normalize):
    bars = np.bincount((v.astype(np.int64) // 218).ravel(), minlength=301).astype(np.float64)
    return bars * 100.0 / (w * h) if normalize else bars


def compare_heights(label, got, expected):
    if got.shape != expected.shape:
        return "%s: %s points, expected %s" % (label, got.shape, expected.shape)
    if not np.allclose(got, expected, rtol=1e-12, atol=0):
        worst = int(np.argmax(np.abs(got - expected)))
        return "%s: point %d is %r, numpy %r" % (label, worst, got[worst], expected[worst])
    return None


def check_bars(f):
    name, w, h, normalize, channel = f[0], int(f[1]), int(f[2]), f[3] == "1", f[4]
    got = points(name + ".points")
    if channel not in ("red", "green", "blue"):
        return None if len(got) == 0 else "%s: %d points for channel %s" % (name, len(got), channel)
    tall = heights(plane(name + ".u16", w, h), w, h, normalize)
    x = 218.0 * np.arange(301)
    expected = np.stack([np.repeat(x, 2) + np.tile([-109.0, 109.0], 301), np.repeat(tall, 2)], axis=1)
    if got.shape != expected.shape or not np.array_equal(got[:, 0], expected[:, 0]):
        return "%s: bar corners differ" % name
    return compare_heights(name, got[:, 1], expected[:, 1])


def check_lines(f):
    name, w, h, normalize = f[0], int(f[1]), int(f[2]), f[3] == "1"
    for c in "rgb":
        got = points("%s.%s.points" % (name, c))
        if got.shape != (301, 2) or not np.array_equal(got[:, 0], 218.0 * np.arange(301)):
            return "%s.%s: line x differ" % (name, c)
        failure = compare_heights("%s.%s" % (name, c), got[:, 1],
                                  heights(plane("%s.%s.u16" % (name, c), w, h), w, h, normalize))
        if failure:
            return failure
    return None


def check_bmp(f):
    name, w, h = f[0], int(f[1]), int(f[2])
    with Image.open(path(name + ".bmp")) as im:
        return None if im.size == (w, h) else "%s: Pillow reads %s, chart %dx%d" % (name, im.size, w, h)


def ppm_pixels(data):
    with Image.open(io.BytesIO(data)) as im:
        return np.asarray(im.convert("RGB"))


def check_eps(f):
    name, bmp, w, h = f[0], f[1], int(f[2]), int(f[3])
    rendered = subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=ppmraw",
                               "-r72", "-sOutputFile=-", path(name + ".eps")], capture_output=True, check=True).stdout
    got = ppm_pixels(rendered)
    if got.shape != (h, w, 3):
        return "%s: Ghostscript renders %s, chart %dx%d" % (name, got.shape, w, h)
    with Image.open(path(bmp + ".bmp")) as im:
        expected = np.asarray(im.convert("RGB"))
    if not np.array_equal(got, expected):
        return "%s: %d pixels differ from the BMP export" % (name, int(np.any(got != expected, axis=2).sum()))
    return None


def stretch(v, lo, hi, scale):
    d = np.rint((v.astype(L) - L(lo)) * L(scale))
    d = np.clip(d, 0, 255).astype(np.int64)
    d = np.where(v > hi, 255, d)
    return np.where(v < lo, 0, d)


def check_loupe(f):
    name = f[0]
    w, h, ow, oh, mx, my, lo, hi = (int(x) for x in f[1:9])
    scale, colour = float(f[9]), f[10] == "1"
    planes = [plane("%s.%s.u16" % (name, c), w, h) for c in "rgb"] if colour else [plane(name + ".u16", w, h)] * 3
    cx = int(np.rint(L(mx) * L(w) / L(ow)))
    cy = int(np.rint(L(my) * L(h) / L(oh)))
    expected = np.full((161, 241, 3), 255, dtype=np.uint8)
    for row in range(161):
        y = h - (cy - 80 + row)
        for col in range(241):
            x = cx - 120 + col
            if 1 <= x <= w and 1 <= y <= h:
                expected[row, col] = [stretch(p[y - 1, x - 1], lo, hi, scale) for p in planes]
    got = np.fromfile(path(name + ".loupe"), dtype=np.uint8).reshape(161, 241, 3)
    if not np.array_equal(got, expected):
        bad = np.argwhere(np.any(got != expected, axis=2))[0]
        return "%s: loupe pixel (%d, %d) is %s, numpy %s" % (name, bad[1], bad[0], got[tuple(bad)],
                                                             expected[tuple(bad)])
    return None


def view3d_model(v, w, h, angle, zoom, height, pan_x, pan_y, white, pseudo, lines, tables):
    hf = L(height) / L(255)
    t = L(99999) if angle == 0 else L(30) / L(angle)
    z = L(zoom) / L(40)

    def slant(d):
        t2 = t * t
        return np.sqrt(t2 * (d * d) / (t2 + L(1)))

    def place(value):
        return int(min(max(np.rint(value), 1), 400))

    sh = slant(L(h) * z / L(2))
    ox = (L(200) - sh / t) / z + L(pan_x)
    oy = (L(200) - sh) / z + L(pan_y)
    picture = np.full((401, 401, 3), 255, dtype=np.uint8)
    picture[1:, 1:] = 255 if white else 0
    for q in range(h):
        s = slant(L(q) * z)
        base = np.rint(oy * z + s)
        for x in range(1, w + 1):
            sample = int(v[h - q - 1, x - 1])
            sx = place(s / t + L(x) * z + ox * z)
            sy = place(oy * z + s - L(sample) * z * hf / L(257))
            level = int(np.rint(L(sample) / L(257)))
            colour = tables[:, level] if pseudo else [level] * 3
            picture[sy, sx] = colour
            if lines:
                for j in range(sy, int(min(base, 399)) + 1):
                    if 0 < j < 400:
                        picture[j, sx] = colour
    return picture


def check_view3d(f):
    name = f[0]
    w, h, angle, zoom, height, pan_x, pan_y = (int(x) for x in f[1:8])
    white, pseudo, lines = (x == "1" for x in f[8:11])
    tables = np.fromfile(path("pseudo.tables"), dtype=np.uint8).reshape(3, 256)
    expected = view3d_model(plane(name + ".u16", w, h), w, h, angle, zoom, height, pan_x, pan_y, white, pseudo, lines,
                            tables)
    with Image.open(path(name + ".bmp")) as im:
        got = np.asarray(im.convert("RGB"))
    if got.shape != expected.shape:
        return "%s: Pillow reads %s" % (name, got.shape)
    if not np.array_equal(got, expected):
        bad = np.argwhere(np.any(got != expected, axis=2))
        return "%s: %d pixels differ, first (%d, %d): %s, model %s" % (
            name, len(bad), bad[0][1], bad[0][0], got[tuple(bad[0])], expected[tuple(bad[0])])
    return None


def check_export(f):
    name, picture_name = f
    with fits.open(path(name + ".fits")) as hdus:
        data = np.asarray(hdus[0].data).astype(np.int64)
    if data.shape != (3, 400, 400):
        return "%s: astropy reads shape %s" % (name, data.shape)
    with Image.open(path(picture_name + ".bmp")) as im:
        rgb = np.asarray(im.convert("RGB")).astype(np.int64)
    for k in range(3):
        # Plane row y = 1 (FITS row 0) is picture row 400.
        expected = rgb[400:0:-1, 1:401, k] * 257
        if not np.array_equal(data[k], expected):
            return "%s: plane %d differs from the picture" % (name, k)
    return None


sys.exit(case_runner.run(folder, {"bars": check_bars, "lines": check_lines, "bmp": check_bmp, "eps": check_eps,
                                  "loupe": check_loupe, "view3d": check_view3d, "export": check_export}))
