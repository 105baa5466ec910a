"""Checks exposure blending and anaglyphs against independent models.

  exposure_check.py pictures FOLDER WIDTH HEIGHT
      writes the second exposures: second.bmp with Pillow and second.jpg with cjpeg (random bytes,
      with black and white patches).
  exposure_check.py verify FOLDER
      reads FOLDER/cases.txt, one case a line: BEFORE.fits AFTER.fits PICTURE METHOD. The FITS
      files hold the three colour planes, read with astropy; pixel (x, y) is data[c, y - 1, x - 1],
      the first stored row being the bottom row y = 1. Pictures are decoded with Pillow (.bmp) and
      djpeg (.jpg, .jpeg in any case); their row 0 is the top, plane row H.
  exposure_check.py anaglyph_inputs FOLDER WIDTH HEIGHT
      writes first.bmp and second.bmp with Pillow and second.jpg with cjpeg.
  exposure_check.py anaglyph_verify FOLDER
      reads FOLDER/cases.txt, one case a line: OUTPUT FIRST SECOND DX DY MODE (cyan or blue), and
      reads OUTPUT with Pillow.

Blending model, every step in numpy's extended precision (the x87 80-bit type on amd64), halves
to even: q = (0.3 R + 0.59 G + 0.11 B) / 65535; w = ln(q + 1), sqrt(q), q^(1/4) or 1 / (q + 1);
each channel v with the picture's byte c becomes round((1 - w) v + w c 257), limited to 0..65535.
Black and white pixels are also checked against the weights alone: "Hyperbolic" gives black
pixels all of the picture and white ones half, "Logarithmic" black pixels none and white ones ln 2.

Anaglyph model: a 24-bit bitmap of the first picture's size; pixel (a, r) is (first red at (a, r),
b, b) for cyan and (first red, 0, b) for blue, b the second picture's blue at (a + dx, r + dy), where
0 < a + dx < W and 0 < r + dy < H; black elsewhere.
"""
import os
import struct
import sys

import numpy as np
from PIL import Image

from calibration_check import decode_frame, read_plane, write_jpeg
from red_eye_check import cases, report

L = np.longdouble
assert np.finfo(L).nmant == 63, "numpy longdouble is not the x87 extended type"


def random_bytes(w, h, seed):
    rng = np.random.RandomState(seed)
    a = rng.randint(0, 256, size=(h, w, 3)).astype(np.uint8)
    a[: h // 4, : w // 4] = 0
    a[-(h // 4):, -(w // 4):] = 255
    return a


# ---- Exposure blending --------------------------------------------------------------------------------

def pictures(folder, w, h):
    a = random_bytes(w, h, 66)
    Image.fromarray(a, "RGB").save(os.path.join(folder, "second.bmp"))
    write_jpeg(folder, "second", a)


WEIGHTS = {
    "logarithmic": lambda q: np.log(q + L(1)),
    "square_root": np.sqrt,
    "fourth_root": lambda q: np.power(q, L("0.25")),
    "hyperbolic": lambda q: L(1) / (q + L(1)),
}


def blend(planes, c, method):
    v = planes.astype(L)
    q = (L("0.3") * v[0] + L("0.59") * v[1] + L("0.11") * v[2]) / L(65535)
    w = WEIGHTS[method](q)
    return np.clip(np.rint((L(1) - w) * v + w * c.astype(L) * L(257)), 0, 65535).astype(np.int64)


def weight_promises(method, before, after, c):
    """Black and white pixels against the weights alone (within the rounding)."""
    problems = []
    black = (before == 0).all(axis=0)
    white = (before == 65535).all(axis=0)
    if not black.any() or not white.any():
        return ["the fixture has no black or no white pixel"]
    c257 = c.astype(np.float64) * 257
    if method == "hyperbolic":
        on_black, on_white = c257, (65535 + c257) / 2
    elif method == "logarithmic":
        on_black, on_white = np.zeros(c.shape), (1 - np.log(2)) * 65535 + np.log(2) * c257
    else:
        return problems
    if np.abs(after[:, black] - on_black[:, black]).max() > 0.5:
        problems.append("black pixels do not take the weight of black")
    if np.abs(after[:, white] - on_white[:, white]).max() > 0.5 + 1e-6:
        problems.append("white pixels do not take the weight of white")
    return problems


def verify(folder):
    bad = count = 0
    for before_name, after_name, picture, method in cases(folder):
        before = read_plane(os.path.join(folder, before_name))
        after = read_plane(os.path.join(folder, after_name))
        c = decode_frame(os.path.join(folder, picture))[::-1].transpose(2, 0, 1)
        count += 1
        bad += not report(f"{method} {picture}", before, after, blend(before, c, method),
                          weight_promises(method, before, after, c))
    print(f"{count} cases, {bad} with mismatches")
    return 1 if bad or count == 0 else 0


# ---- Anaglyphs --------------------------------------------------------------------------------------------

def anaglyph_inputs(folder, w, h):
    Image.fromarray(random_bytes(w, h, 55), "RGB").save(os.path.join(folder, "first.bmp"))
    second = random_bytes(w, h, 56)
    Image.fromarray(second, "RGB").save(os.path.join(folder, "second.bmp"))
    write_jpeg(folder, "second", second)


def anaglyph(first, second, dx, dy, cyan):
    h, w, _ = first.shape
    out = np.zeros_like(first)
    for r in range(h):
        for a in range(w):
            if 0 < a + dx < w and 0 < r + dy < h:
                b = second[r + dy, a + dx, 2]
                out[r, a] = (first[r, a, 0], b if cyan else 0, b)
    return out


def anaglyph_verify(folder):
    bad = count = 0
    for output, first, second, dx, dy, mode in cases(folder):
        path = os.path.join(folder, output)
        with open(path, "rb") as f:
            header = f.read(54)
        bits = struct.unpack_from("<H", header, 28)[0]
        with Image.open(path) as im:
            mode_ok = im.format == "BMP" and im.mode == "RGB"
            got = np.asarray(im)
        want = anaglyph(decode_frame(os.path.join(folder, first)), decode_frame(os.path.join(folder, second)),
                        int(dx), int(dy), mode == "cyan")
        count += 1
        problems = []
        if bits != 24 or not mode_ok:
            problems.append(f"not a 24-bit RGB bitmap ({bits} bits)")
        if got.shape != want.shape:
            problems.append(f"size {got.shape} instead of {want.shape}")
        elif (got != want).any():
            diff = np.argwhere((got != want).any(axis=2))
            problems.append(f"{len(diff)} pixels differ, first at (a, r) = {tuple(diff[0][::-1])}")
        if problems:
            bad += 1
        print(f"{output} {dx} {dy} {mode}: {'; '.join(problems) or 'ok'}")
    print(f"{count} cases, {bad} with mismatches")
    return 1 if bad or count == 0 else 0


if __name__ == "__main__":
    command, folder = sys.argv[1], sys.argv[2]
    if command == "pictures":
        pictures(folder, int(sys.argv[3]), int(sys.argv[4]))
        sys.exit(0)
    if command == "anaglyph_inputs":
        anaglyph_inputs(folder, int(sys.argv[3]), int(sys.argv[4]))
        sys.exit(0)
    if command == "anaglyph_verify":
        sys.exit(anaglyph_verify(folder))
    sys.exit(verify(folder))
