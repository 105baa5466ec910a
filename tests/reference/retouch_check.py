"""Recomputes the retouch brushes' single dabs and the brush colour strip independently and
compares them with what the program produced.

  retouch_check.py dabs FOLDER
    FOLDER holds the 8 x 8 colour fixture red.raw, green.raw, blue.raw (uint16, little-endian,
    row by row from the bottom row: A[y - 1, x - 1] is pixel (x, y)), the pseudo-colour tables
    pseudo.raw (256 bytes each of red, green, blue) and cases.txt, one case per line:
      <name> paint R G B          every plane := 8-bit colour * 257
      <name> retouch METHOD P     colour retouch, methods in the order of the method list
      <name> smooth P             w = P / 20
      <name> sharpen KERNEL       0 LoG, 1 Smart, 2 Smart II, 3 Smart III
    For each case <name>.red.raw, .green.raw, .blue.raw hold at pixel (x, y) the value that one
    dab at (x, y) gave that pixel on a fresh copy of the fixture. A dab outside its range
    (paint and retouch 1..8, smoothing 2..7, sharpening 3..6) leaves the pixel as it was.
    Real expressions are evaluated in numpy's extended precision (the x87 80-bit type on amd64),
    every rounding is np.rint (halves to even); the kernels go through scipy.ndimage.correlate.

  retouch_check.py strip FILE
    FILE holds 11 pictures of 95 x 29 pixels (palettes 0..10), 3 bytes R, G, B per pixel, row
    after row: the colour strip as shown.
"""
import os
import sys

import numpy as np
from scipy import ndimage

L = np.longdouble
assert np.finfo(L).nmant == 63, "numpy longdouble is not the x87 extended type"
C_R, C_G, C_B = L(3) / L(10), L(59) / L(100), L(11) / L(100)
SIZE = 8


def luminance(r, g, b):
    return int(np.rint(C_R * L(r) + C_G * L(g) + C_B * L(b)))


def clip(v):
    return int(min(65535, max(0, v)))


def retouch(method, p, rgb, pseudo):
    r, g, b = rgb
    step = p * 257
    if method == 0:
        return r, clip(g - 2 * step), clip(b - step)
    if method == 1:
        return clip(r - 2 * step), clip(g - step), b
    if method == 2:
        lum = luminance(r, g, b)
        return lum, lum, lum
    if method == 3:
        lum = luminance(r, g, b)
        return min(lum + 11051, 65535), min(lum + 5140, 65535), min(lum + 514, 65535)
    if method in (4, 5):
        sign = 1 if method == 4 else -1
        return tuple(clip(v + sign * step) for v in rgb)
    if method == 6:
        e = L(1) + L(p) / L(2000)
        return tuple(min(int(np.rint(np.power(L(v), e))), 65535) for v in rgb)
    if method == 7:
        e = L(1) - L(p) / L(2000)
        return tuple(int(np.rint(np.power(L(v), e))) for v in rgb)
    if method == 8:
        k = int(np.rint(L(luminance(r, g, b)) / L(257)))
        return tuple(int(table[k]) * 257 for table in pseudo)
    raise ValueError(method)


def smooth(plane, x, y, p):
    w = L(p) / L(20)
    s = int(plane[y - 1, x - 1])
    for dx in (-1, 0, 1):
        for dy in (-1, 0, 1):
            if dx or dy:
                s += int(np.rint(w * L(int(plane[y - 1 + dy, x - 1 + dx]))))
    return min(int(np.rint(L(s) / (L(8) * w + L(1)))), 65535)


KERNELS = {0: (-1, -1, 50), 1: (1, -3, -5), 2: (1, -3, -2), 3: (-1, 3, 0.5)}


def kernel(k):
    outer, inner, centre = KERNELS[k]
    K = np.full((5, 5), float(outer))
    K[1:4, 1:4] = inner
    K[2, 2] = centre
    return K


def check_dabs(folder):
    def read(name):
        return np.fromfile(os.path.join(folder, name), dtype="<u2").reshape(SIZE, SIZE).astype(np.int64)

    planes = [read(c + ".raw") for c in ("red", "green", "blue")]
    pseudo = np.fromfile(os.path.join(folder, "pseudo.raw"), dtype=np.uint8).reshape(3, 256)
    failures = 0
    cases = [line.split() for line in open(os.path.join(folder, "cases.txt")) if line.strip()]
    for case in cases:
        name, kind, args = case[0], case[1], [int(a) for a in case[2:]]
        got = [read(name + "." + c + ".raw") for c in ("red", "green", "blue")]
        expected = [p.copy() for p in planes]
        if kind == "sharpen":
            K = kernel(args[0])
            S = K.sum()
            assert S == {0: 26, 1: -13, 2: -10, 3: 8.5}[args[0]]
            sharpened = [np.clip(np.rint(ndimage.correlate(p.astype(np.float64), K, mode="nearest") / S), 0, 65535)
                         for p in planes]
        for x in range(1, SIZE + 1):
            for y in range(1, SIZE + 1):
                rgb = tuple(int(p[y - 1, x - 1]) for p in planes)
                if kind == "paint":
                    new = tuple(v * 257 for v in args)
                elif kind == "retouch":
                    new = retouch(args[0], args[1], rgb, pseudo)
                elif kind == "smooth":
                    new = tuple(smooth(p, x, y, args[0]) for p in planes) if 2 <= min(x, y) and max(x, y) <= SIZE - 1 else rgb
                elif kind == "sharpen":
                    inside = 3 <= min(x, y) and max(x, y) <= SIZE - 2
                    new = tuple(int(s[y - 1, x - 1]) for s in sharpened) if inside else rgb
                else:
                    raise ValueError(kind)
                for i in range(3):
                    expected[i][y - 1, x - 1] = new[i]
        for i, channel in enumerate(("red", "green", "blue")):
            bad = np.argwhere(expected[i] != got[i])
            if len(bad):
                failures += 1
                y, x = bad[0]
                print(f"{name} {channel}: {len(bad)} pixels differ, first ({x + 1}, {y + 1}): "
                      f"got {got[i][y, x]}, expected {expected[i][y, x]}")
    print(f"{len(cases)} dab cases checked")
    return failures


def strip_colour(palette, column):
    c = int(np.rint(L(column * 255) / L(94)))
    table = {
        0: (c, c, c), 1: (c, 0, 0), 2: (0, c, 0), 3: (0, 0, c), 4: (c, c, 0), 5: (c, 0, c), 6: (0, c, c),
        7: (c, c // 2, 0), 8: (c // 2, c, 0), 9: (255, 255 - c, c // 4), 10: (c // 4, 255 - c, 255),
    }
    return table[palette]


def check_strip(path):
    shown = np.fromfile(path, dtype=np.uint8).reshape(11, 29, 95, 3)
    expected = np.zeros_like(shown)
    for palette in range(11):
        for column in range(95):
            expected[palette, :, column] = strip_colour(palette, column)
    assert tuple(expected[9, 0, 0]) == (255, 255, 0) and tuple(expected[9, 0, 94]) == (255, 0, 63)
    bad = np.argwhere(shown != expected)
    if len(bad):
        p, row, column, _ = bad[0]
        print(f"{len(bad)} strip values differ, first palette {p} row {row} column {column}: "
              f"got {tuple(shown[p, row, column])}, expected {tuple(expected[p, row, column])}")
        return 1
    print("11 strips checked")
    return 0


def main():
    mode, target = sys.argv[1], sys.argv[2]
    failures = check_dabs(target) if mode == "dabs" else check_strip(target)
    sys.exit(1 if failures else 0)


main()
