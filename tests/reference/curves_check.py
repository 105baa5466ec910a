"""Checks the five-node curves (contrast curves and the pseudo-colour palette) against a model
written with numpy's extended precision (the x87 80-bit type on amd64) and against scipy's
Lagrange interpolation.

Argument: a folder holding cases.txt (one line per case: kind and file name) and the case files,
all little-endian:
  tables   int32 sliders[5]; uint16 curve16[65536]; uint16 curve8[256]; float64 chart[256]
  apply    int32 w, h, planes; int32 sliders[15]; uint8 mask[w·h]; uint16 before[planes][w·h];
           uint16 after[planes][w·h]   (samples column by column from x = 1, bottom to top)
  preview  int32 W, H, zoom position, shift x, shift y, image w, image h, colour;
           int32 sliders[15]; uint8 mask[w·h] (as above); uint8 red, green, blue[W·H] (screen
           bytes row by row from the top); uint8 before[W·H·3], shown[W·H·3] (RGB row by row)
  palette  int32 sliders[15]; uint8 red, green, blue[256]; then the palette file's bytes

Model: a slider position t gives the ordinate (255 − t) / 255 in extended precision, held as a
double; the curve is the sum over i of Y[i]·L_i with L_i := (x − X[j])·L_i / (X[i] − X[j]) for
j ≠ i in order, in extended precision, held as a double and clipped to 0..1 (NaN → 0); tables
round halves to even. The blend is round(m·k·T + (255 − m)·k·v), k = 1/255, in extended
precision."""
import os
import re
import subprocess
import sys

import numpy as np
from scipy.interpolate import lagrange

L = np.longdouble
assert np.finfo(L).nmant == 63, "numpy longdouble is not the x87 extended type"
K = L(1) / L(255)
X64 = np.array([0.0, 0.2, 0.5, 0.8, 1.0], dtype=np.float64)
X = X64.astype(L)

failures = []


def ordinates(sliders):
    return np.array([np.float64((L(255) - L(int(t))) / L(255)) for t in sliders], dtype=np.float64)


def curve(x, y):
    """The clipped curve value (a double) at the extended-precision abscissae x."""
    s = np.zeros_like(x)
    for i in range(5):
        li = np.ones_like(x)
        for j in range(5):
            if j != i:
                li = (x - X[j]) * li / (X[i] - X[j])
        s = s + L(y[i]) * li
    c = s.astype(np.float64)
    c = np.where(c >= 0, c, 0.0)
    return np.where(c > 1, 1.0, c)


def tables(sliders):
    y = ordinates(sliders)
    c16 = curve(np.arange(65536).astype(L) / L(65535), y)
    t16 = np.rint(c16.astype(L) * L(65535))
    i8 = np.array([257 * k + 128 for k in range(255)] + [65535])
    t8 = np.rint(c16[i8].astype(L) * L(255))
    return y, c16, t16, t8


def blend(m, t, v):
    a = m.astype(L) * K
    b = (L(255) - m.astype(L)) * K
    return np.rint(a * t + b * v.astype(L))


def fail(name, text):
    failures.append(f"{name}: {text}")


def check_tables(name, raw):
    sliders = np.frombuffer(raw[:20], dtype="<i4")
    got16 = np.frombuffer(raw[20:20 + 131072], dtype="<u2").astype(L)
    got8 = np.frombuffer(raw[131092:131092 + 512], dtype="<u2").astype(L)
    chart = np.frombuffer(raw[131604:131604 + 2048], dtype="<f8")
    y, _, t16, t8 = tables(sliders)
    if np.any(got16 != t16):
        i = np.nonzero(got16 != t16)[0][0]
        fail(name, f"curve16[{i}] = {got16[i]}, model {t16[i]}")
    if np.any(got8 != t8):
        i = np.nonzero(got8 != t8)[0][0]
        fail(name, f"curve8[{i}] = {got8[i]}, model {t8[i]}")
    want_chart = curve(np.arange(256).astype(L) / L(255), y)
    if np.any(chart != want_chart):
        fail(name, "chart points differ from the model")
    # Independent: scipy's Lagrange polynomial, clipped, within one unit everywhere.
    poly = lagrange(X64, y)
    s16 = np.rint(np.clip(poly(np.arange(65536) / 65535.0), 0, 1) * 65535)
    if np.max(np.abs(s16 - got16.astype(np.float64))) > 1:
        fail(name, "curve16 more than 1 away from scipy")
    s_chart = np.clip(poly(np.arange(256) / 255.0), 0, 1)
    if np.max(np.abs(s_chart - chart)) > 1e-9:
        fail(name, "chart more than 1e-9 away from scipy")


def check_apply(name, raw):
    w, h, planes = (int(v) for v in np.frombuffer(raw[:12], dtype="<i4"))
    sliders = np.frombuffer(raw[12:72], dtype="<i4")
    n = w * h
    at = 72
    m = np.frombuffer(raw[at:at + n], dtype=np.uint8)
    at += n
    before = np.frombuffer(raw[at:at + 2 * n * planes], dtype="<u2").reshape(planes, n)
    at += 2 * n * planes
    after = np.frombuffer(raw[at:at + 2 * n * planes], dtype="<u2").reshape(planes, n)
    for p in range(planes):
        _, _, t16, _ = tables(sliders[5 * p:5 * p + 5])
        want = blend(m, t16[before[p].astype(np.int64)], before[p])
        bad = np.nonzero(want != after[p].astype(L))[0]
        for i in bad[:5]:
            fail(name, f"plane {p} sample {i}: m={m[i]} v={before[p][i]} got {after[p][i]} expected {want[i]}")


def check_preview(name, raw):
    W, H, zpos, sx, sy, w, h, colour = (int(v) for v in np.frombuffer(raw[:32], dtype="<i4"))
    sliders = np.frombuffer(raw[32:92], dtype="<i4")
    at = 92
    mask = np.frombuffer(raw[at:at + w * h], dtype=np.uint8).reshape(w, h)  # [x − 1][y − 1]
    at += w * h
    screen = []
    for _ in range(3):
        screen.append(np.frombuffer(raw[at:at + W * H], dtype=np.uint8).reshape(H, W))
        at += W * H
    before = np.frombuffer(raw[at:at + W * H * 3], dtype=np.uint8).reshape(H, W, 3)
    at += W * H * 3
    shown = np.frombuffer(raw[at:at + W * H * 3], dtype=np.uint8).reshape(H, W, 3)
    curves8 = [tables(sliders[5 * c:5 * c + 5])[3] for c in range(3)]
    z = L(zpos) / L(10)
    xs = sx + np.rint(z * np.arange(W).astype(L)).astype(np.int64)
    ys = h - sy - np.rint(z * np.arange(H).astype(L)).astype(np.int64)
    want = before.copy()
    cols = np.nonzero((xs >= 1) & (xs <= w))[0]
    rows = np.nonzero((ys >= 1) & (ys <= h))[0]
    if len(cols) == 0 or len(rows) == 0:
        fail(name, "no screen pixel lies on the image")
        return
    m = mask[np.ix_(xs[cols] - 1, ys[rows] - 1)].T  # [row][column] of the screen block
    block = np.ix_(rows, cols)
    for c in range(3):
        r = screen[0 if not colour else c][block]
        t = curves8[0 if not colour else c][r.astype(np.int64)]
        want[rows[:, None], cols[None, :], c] = blend(m, t, r).astype(np.uint8)
    bad = np.argwhere(np.any(want != shown, axis=2))
    for j, i in bad[:5]:
        fail(name, f"screen pixel ({i}, {j}): shown {shown[j][i]} expected {want[j][i]}")


def check_palette(name, raw):
    sliders = np.frombuffer(raw[:60], dtype="<i4")
    got = [np.frombuffer(raw[60 + 256 * c:60 + 256 * (c + 1)], dtype=np.uint8) for c in range(3)]
    data = raw[60 + 768:]
    x = np.arange(256).astype(L) / L(255)
    for c in range(3):
        y = ordinates(sliders[5 * c:5 * c + 5])
        c8 = curve(x, y)
        model = np.rint(c8.astype(L) * L(255))
        if np.any(got[c].astype(L) != model):
            fail(name, f"channel {c} differs from the model")
        # scipy decides wherever the value is not within a hair of a half.
        s = np.clip(lagrange(X64, y)(np.arange(256) / 255.0), 0, 1) * 255
        clear = np.abs(s - np.floor(s) - 0.5) > 1e-9
        if np.any(np.rint(s)[clear] != got[c][clear]):
            fail(name, f"channel {c} differs from scipy")
    if data:
        lines = data.split(b"\r\n")
        if lines[-1] != b"" or len(lines) != 16:
            fail(name, "the palette file is not fifteen CR LF lines")
        for k, line in enumerate(lines[:-1]):
            if not re.fullmatch(rb"0|[1-9][0-9]*", line) or int(line) != int(sliders[k]):
                fail(name, f"palette file line {k + 1} is {line!r}, slider {sliders[k]}")
        path = os.path.join(os.path.dirname(name), os.path.basename(name) + ".pal")
        with open(path, "wb") as f:
            f.write(data)
        kind = subprocess.run(["file", "-b", path], capture_output=True, text=True).stdout.strip()
        if kind != "ASCII text, with CRLF line terminators":
            fail(name, f"file(1) says {kind!r}")


def main(folder):
    count = 0
    for line in open(os.path.join(folder, "cases.txt")):
        parts = line.split()
        if not parts:
            continue
        kind, name = parts
        raw = open(os.path.join(folder, name + ".bin"), "rb").read()
        {"tables": check_tables, "apply": check_apply, "preview": check_preview,
         "palette": check_palette}[kind](os.path.join(folder, name), raw)
        count += 1
    for f in failures[:40]:
        print(f)
    print(f"{count} cases, {len(failures)} failures")
    return 1 if failures or count == 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
