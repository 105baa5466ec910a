"""Recomputes selection masks with numpy's extended precision (the x87 80-bit type on amd64) and
compares them with the masks the program produced.

Argument: a folder holding cases.txt, the planes layer.raw, red.raw, green.raw, blue.raw
(uint16, little-endian) and for each case <name>.before.raw and <name>.after.raw (uint8). Every
file holds a whole plane of (W + 1) columns of (H + 1) entries, column after column; entry
[x][y] is pixel (x, y), y = 1 the bottom row.

cases.txt, one case per line:
  rect <name> W H startX startY endX endY profile sign
  circle <name> W H cx cy R profile sign
  pattern <name> W H kind source          kind 0 Center .. 4 Horizontal gradient
  colour <name> W H lo hi source
profile 0 None, 1 Linear, 2 Gaussian, 3 Smooth edge; source "layer" or "rgb". Shapes take rows
counted from the top (row r is mask row H - r) and combine m := clip(m + sign * w, 0, 255).
Every rounding is np.rint (halves to even) in extended precision.
"""
import os
import sys

import numpy as np

L = np.longdouble
assert np.finfo(L).nmant == 63, "numpy longdouble is not the x87 extended type"
LN255 = np.log(L(255))
C_R, C_G, C_B = L(3) / L(10), L(59) / L(100), L(11) / L(100)

folder = sys.argv[1]


def read(name, dtype, w, h):
    return np.fromfile(os.path.join(folder, name), dtype=dtype).reshape(w + 1, h + 1).astype(np.int64)


def bell(factor, t):
    return int(np.clip(np.rint(L(factor) * np.power(L("2.71"), -t)), 0, 255))


def cone(radius, d):
    return int(max(0, np.rint(L(radius - d) / L(radius) * L(255))))


def rounded_distance(squared):
    return int(np.rint(np.sqrt(L(squared))))


def rect(mask, w, h, sx, sy, ex, ey, profile, sign):
    def cx_(v):
        return 1 if v <= 0 else (w if v > w else v)

    def cy_(v):
        return 0 if v < 0 else (h - 1 if v >= h else v)

    sx, ex, sy, ey = cx_(sx), cx_(ex), cy_(sy), cy_(ey)
    x0, x1, y0, y1 = min(sx, ex), max(sx, ex), min(sy, ey), max(sy, ey)
    hx, hy = (x1 - x0) // 2, (y1 - y0) // 2
    cx, cy = x0 + hx, y0 + hy
    for x in range(x0, x1 + 1):
        for r in range(y0, y1 + 1):
            dx, dy = x - cx, r - cy
            if profile == 0:
                wt = 255
            elif profile == 1:
                radius = min(hx, hy) or 1
                wt = cone(radius, rounded_distance(dx * dx + dy * dy))
            else:
                sxx = L(hx * hx) / LN255
                syy = L(hy * hy) / LN255
                sxx = L(1) if sxx == 0 else sxx
                syy = L(1) if syy == 0 else syy
                t = L(dx * dx) / sxx + L(dy * dy) / syy
                wt = bell(255 if profile == 2 else 2000, t)
            mask[x, h - r] = min(255, max(0, mask[x, h - r] + sign * wt))


def circle(mask, w, h, cx, cy, radius, profile, sign):
    s = L(radius * radius) / LN255
    s = L(1) if s == 0 else s
    if profile != 0 and radius == 0:
        radius = 1
    for a in range(-radius, radius + 1):
        for b in range(-radius, radius + 1):
            if a * a + b * b > radius * radius:
                continue
            c, r = cx + a, cy + b
            if c < 1 or c > w or r < 0 or r >= h:
                continue
            d = rounded_distance(a * a + b * b)
            if profile == 0:
                wt = 255
            elif profile == 1:
                wt = cone(radius, d)
            else:
                wt = bell(255 if profile == 2 else 2000, L(a * a + b * b) / s)
            mask[c, h - r] = min(255, max(0, mask[c, h - r] + sign * wt))


def luminance(planes, source):
    if source == "layer":
        return planes["layer"].astype(L)
    return C_R * planes["red"].astype(L) + C_G * planes["green"].astype(L) + C_B * planes["blue"].astype(L)


def pattern(mask, w, h, kind, planes, source):
    xs = np.arange(w + 1)[:, None]
    ys = np.arange(h + 1)[None, :]
    if kind == 0:
        cx, cy = w // 2, h // 2
        sigma = max(min(cx, cy), 1)
        d = ((xs - cx) ** 2 + (ys - cy) ** 2).astype(L)
        value = np.rint(L(255) * np.exp(-d / L(2 * sigma * sigma)))
    elif kind in (1, 2):
        lum = luminance(planes, source)
        d = L(65535) - lum if kind == 1 else lum
        value = np.rint(L(255) * np.exp(-(d * d) / (L(2) * L(13107) * L(13107))))
    elif kind == 3:
        value = np.rint(ys.astype(L) / L(h) * L(255)) + 0 * xs
    else:
        value = np.rint(xs.astype(L) / L(w) * L(255)) + 0 * ys
    mask[1:, 1:] = np.clip(value, 0, 255)[1:, 1:]


def colour(mask, lo, hi, planes, source):
    lum = luminance(planes, source)
    inside = (L(lo) <= lum) & (lum <= L(hi))
    mask[1:, 1:] = np.where(inside, 255, 0)[1:, 1:]


failures = 0
cases = 0
with open(os.path.join(folder, "cases.txt")) as f:
    for line in f:
        parts = line.split()
        if not parts:
            continue
        kind, name, w, h = parts[0], parts[1], int(parts[2]), int(parts[3])
        args = parts[4:]
        planes = {p: read(p + ".raw", "<u2", w, h) for p in ("layer", "red", "green", "blue")}
        mask = read(name + ".before.raw", "u1", w, h)
        if kind == "rect":
            rect(mask, w, h, *(int(a) for a in args))
        elif kind == "circle":
            circle(mask, w, h, *(int(a) for a in args))
        elif kind == "pattern":
            pattern(mask, w, h, int(args[0]), planes, args[1])
        elif kind == "colour":
            colour(mask, int(args[0]), int(args[1]), planes, args[2])
        else:
            print("unknown case", line.strip())
            failures += 1
            continue
        cases += 1
        got = read(name + ".after.raw", "u1", w, h)
        bad = np.argwhere(mask != got)
        if len(bad):
            failures += 1
            print(f"{name}: {len(bad)} weights differ")
            for x, y in bad[:5]:
                print(f"  [{x}][{y}] program {got[x, y]} expected {mask[x, y]}")
print(f"{cases} cases, {failures} failing")
sys.exit(1 if failures or cases == 0 else 0)
