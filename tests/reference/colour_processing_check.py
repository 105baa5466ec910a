"""Checks colour processing against a model written with numpy's extended precision (the x87
80-bit type on amd64), the planes read back through FITS files with astropy, and the hue
component against Python's colorsys.

Argument: a folder holding cases.txt (one line per case: kind and name) and the case files, all
little-endian:
  hue      int32 n; then n records of int32 lo, hi, angle, channel, result
  curve    float64 G; then the 65536 entries of f(t) as numpy longdouble (16 bytes each)
  apply    <name>.bin: int32 w, h; int32 sliders[8] (brightness ×3, saturation ×3, gamma, hue);
           uint8 mask[w·h] (column by column from x = 1, bottom to top);
           <name>.before.fits, <name>.after.fits: the three planes (BZERO 32768)
  preview  int32 W, H, zoom position, shift x, shift y, image w, image h; int32 sliders[8];
           uint8 mask[w·h] (as above); uint8 red, green, blue[W·H] (screen bytes row by row from
           the top); uint8 before[W·H·3], shown[W·H·3] (RGB row by row)

Model (every step in extended precision, rounding halves to even; k = 1/255):
  L = √(0.241·R² + 0.691·G² + 0.068·B²), held as a double;
  t = clamp(round(max(0, L + (s / 100)·(v − L)) + offset)), offset 15·b (samples) or
      round(15·b / 257) (bytes);
  f = (65535 − t)·t / G + t·(t − G)·H, H = 1 / (65535 − G) held as a double (samples), or
      (255 − t)·t·O + t·(t − g)·M with g = round(G / 257), O = 1 / g and M = 1 / (255 − g) held as
      doubles (bytes); G = (32 − e)·500 + 24768;
  new = clamp(round(m·k·f + (255 − m)·k·v));
  when h ≠ 0, red, green, blue in turn := round(m·k·hue(lo, hi, 5h, channel) + (255 − m)·k·value),
  lo and hi the smallest and largest current values, taken anew for each channel."""
import colorsys
import os
import sys

import numpy as np
from astropy.io import fits

L = np.longdouble
assert np.finfo(L).nmant == 63, "numpy longdouble is not the x87 extended type"
K = L(1) / L(255)
WEIGHTS = (L("0.241"), L("0.691"), L("0.068"))

failures = []


def fail(name, text):
    failures.append(f"{name}: {text}")


def tone_g(e):
    return np.float64((32 - e) * 500 + 24768)


def curve_samples(t, G):
    H = np.float64(L(1) / (L(65535) - L(G)))
    t = t.astype(np.int64)
    return ((65535 - t) * t).astype(L) / L(G) + t.astype(L) * (t.astype(L) - L(G)) * L(H)


def curve_bytes(t, G):
    g = np.float64(np.rint(L(G) / L(257)))
    O = np.float64(L(1) / L(g))
    M = np.float64(L(1) / (L(255) - L(g)))
    t = t.astype(np.int64)
    return ((255 - t) * t).astype(L) * L(O) + t.astype(L) * (t.astype(L) - L(g)) * L(M)


def hue_component(lo, hi, angle, channel):
    """The component of the hue `angle` for arrays lo, hi."""
    c = int(angle)
    if c < 0:
        c += 360
    if c >= 360:
        c -= 360
    lo = np.asarray(lo, dtype=np.int64)
    hi = np.asarray(hi, dtype=np.int64)
    if not 0 <= c < 360:
        return np.clip(lo, 0, 65535)
    sector = c // 60
    x = c if c < 60 else c - 120 if c < 180 else c - 360 if c >= 300 else c - 240
    e = np.rint(L(abs(x)) / L(60) * (hi - lo).astype(L) + lo.astype(L)).astype(np.int64)
    picks = {0: ("h", "e", "l", "l", "e", "h"), 1: ("e", "h", "h", "e", "l", "l"), 2: ("l", "l", "e", "h", "h", "e")}
    pick = picks[channel][sector]
    return np.clip({"h": hi, "e": e, "l": lo}[pick], 0, 65535)


def blend(m, f, v):
    a = m.astype(L) * K
    b = (L(255) - m.astype(L)) * K
    return np.rint(a * f + b * v.astype(L))


def process(rgb, m, sliders, top):
    """rgb: three int64 arrays of old values; m: weights; top 65535 (samples) or 255 (bytes)."""
    b, s, e, h = sliders[0:3], sliders[3:6], int(sliders[6]), int(sliders[7])
    v = [c.astype(L) for c in rgb]
    light = np.sqrt(WEIGHTS[0] * (rgb[0] * rgb[0]).astype(L) + WEIGHTS[1] * (rgb[1] * rgb[1]).astype(L)
                    + WEIGHTS[2] * (rgb[2] * rgb[2]).astype(L)).astype(np.float64).astype(L)
    G = tone_g(e)
    out = []
    for c in range(3):
        offset = L(15 * int(b[c])) if top == 65535 else np.rint(L(15 * int(b[c])) / L(257))
        y = light + (L(int(s[c])) / L(100)) * (v[c] - light)
        y = np.where(y > 0, y, L(0))
        t = np.clip(np.rint(y + offset), 0, top).astype(np.int64)
        f = curve_samples(t, G) if top == 65535 else curve_bytes(t, G)
        out.append(np.clip(blend(m, f, rgb[c]), 0, top).astype(np.int64))
    if h != 0:
        for c in range(3):
            lo = np.minimum(np.minimum(out[0], out[1]), out[2])
            hi = np.maximum(np.maximum(out[0], out[1]), out[2])
            out[c] = blend(m, hue_component(lo, hi, 5 * h, c).astype(L), out[c]).astype(np.int64)
    return out


def check_hue(name, raw):
    n = int(np.frombuffer(raw[:4], dtype="<i4")[0])
    rec = np.frombuffer(raw[4:4 + 20 * n], dtype="<i4").reshape(n, 5)
    for lo, hi, angle, channel, got in rec:
        want = int(hue_component(lo, hi, angle, channel))
        if got != want:
            fail(name, f"hue({lo}, {hi}, {angle}, {channel}) = {got}, model {want}")
        ref = 0.0 if hi == 0 else colorsys.hsv_to_rgb((angle % 360) / 360.0, (hi - lo) / hi, float(hi))[channel]
        if abs(got - ref) > 1:
            fail(name, f"hue({lo}, {hi}, {angle}, {channel}) = {got}, colorsys {ref:.3f}")


def check_curve(name, raw):
    G = float(np.frombuffer(raw[:8], dtype="<f8")[0])
    got = np.frombuffer(raw[8:8 + 16 * 65536], dtype=L)
    t = np.arange(65536)
    want = curve_samples(t, G)
    if np.any(got != want):
        bad = np.flatnonzero(got != want)
        fail(name, f"{len(bad)} entries differ, first t = {bad[0]}")
    # f(0) and f(G) are exact; f(65535) = 65535·(65535 − G)·H errs by the rounding of H.
    if got[0] != 0 or got[int(G)] != L(65535) - L(G) or abs(got[65535] - L(65535)) > L(1e-9):
        fail(name, "the curve misses (0, 0), (G, 65535 − G) or (65535, 65535)")
    if G == 32768 and np.max(np.abs(got - t.astype(L))) > 1:
        fail(name, "at G = 32768 the curve leaves the identity by more than one unit")


def read_planes(path):
    with fits.open(path) as hdul:
        data = hdul[0].data
        if data.dtype != np.uint16 or data.ndim != 3 or data.shape[0] != 3:
            raise ValueError(f"{path}: {data.dtype} {data.shape}")
        return [np.asarray(data[c], dtype=np.int64) for c in range(3)]  # [row from the bottom][x]


def check_apply(name, folder, raw):
    w, h = (int(v) for v in np.frombuffer(raw[:8], dtype="<i4"))
    sliders = np.frombuffer(raw[8:40], dtype="<i4")
    mask = np.frombuffer(raw[40:40 + w * h], dtype=np.uint8).reshape(w, h).T.astype(np.int64)
    before = read_planes(os.path.join(folder, name + ".before.fits"))
    after = read_planes(os.path.join(folder, name + ".after.fits"))
    want = process(before, mask, sliders, 65535)
    for c in range(3):
        if not np.array_equal(after[c], want[c]):
            bad = np.argwhere(after[c] != want[c])
            y, x = bad[0]
            fail(name, f"{len(bad)} samples of plane {c} differ; first at x = {x + 1}, y = {y + 1}: "
                       f"{after[c][y, x]}, model {want[c][y, x]}")


def check_preview(name, raw):
    head = np.frombuffer(raw[:28], dtype="<i4")
    W, H, zoom, sx, sy, w, h = (int(v) for v in head)
    sliders = np.frombuffer(raw[28:60], dtype="<i4")
    p = 60
    mask = np.frombuffer(raw[p:p + w * h], dtype=np.uint8).reshape(w, h)  # [x − 1][y − 1]
    p += w * h
    screen = [np.frombuffer(raw[p + k * W * H:p + (k + 1) * W * H], dtype=np.uint8).reshape(H, W).astype(np.int64)
              for k in range(3)]
    p += 3 * W * H
    before = np.frombuffer(raw[p:p + 3 * W * H], dtype=np.uint8).reshape(H, W, 3).astype(np.int64)
    p += 3 * W * H
    shown = np.frombuffer(raw[p:p + 3 * W * H], dtype=np.uint8).reshape(H, W, 3).astype(np.int64)

    z = L(zoom) / L(10)
    xs = sx + np.rint(z * np.arange(W).astype(L)).astype(np.int64)
    ys = h - sy - np.rint(z * np.arange(H).astype(L)).astype(np.int64)
    on_x = (xs >= 1) & (xs <= w)
    on_y = (ys >= 1) & (ys <= h)
    jj, ii = np.nonzero(on_y[:, None] & on_x[None, :])
    m = mask[xs[ii] - 1, ys[jj] - 1].astype(np.int64)
    out = process([screen[c][jj, ii] for c in range(3)], m, sliders, 255)
    want = before.copy()
    for c in range(3):
        want[jj, ii, c] = out[c]
    if not np.array_equal(shown, want):
        bad = np.argwhere(np.any(shown != want, axis=2))
        j, i = bad[0]
        fail(name, f"{len(bad)} screen pixels differ; first at ({i}, {j}): {shown[j, i]}, model {want[j, i]}")
    if len(jj) == 0:
        fail(name, "no screen pixel lies on the image")


def main(folder):
    with open(os.path.join(folder, "cases.txt")) as f:
        cases = [line.split() for line in f if line.strip()]
    for kind, name in cases:
        with open(os.path.join(folder, name + ".bin"), "rb") as f:
            raw = f.read()
        {"hue": lambda: check_hue(name, raw),
         "curve": lambda: check_curve(name, raw),
         "apply": lambda: check_apply(name, folder, raw),
         "preview": lambda: check_preview(name, raw)}[kind]()
    for text in failures:
        print(text)
    print(f"{len(cases)} cases, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
