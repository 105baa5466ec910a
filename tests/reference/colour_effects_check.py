"""Checks colour balance, decolorize, old photography and the grayscale conversions against a
model written with numpy's extended precision (the x87 80-bit type on amd64), and the colour
planes that "Layer => RGB" writes to FITS with astropy.

  colour_effects_check.py cases FOLDER
      FOLDER holds cases.txt (one line per case: file name, operation, parameters), palette.bin
      (the pseudo-colour table: 256 red, 256 green, 256 blue bytes) and for each case a .bin file:
      int32 width, int32 height, the weights (uint8), the three planes before and the three
      planes after (uint16), each column by column from x = 1, bottom to top.
  colour_effects_check.py layer FILE
      FILE is a 5 × 3 three-plane FITS file whose three planes must all hold the pattern
      (x*7919 + y*104729 + 12345) & 0xFFFF with pixel (x, y) at data[p, y-1, x-1].

Model: luminance L = round(0.3·R + 0.59·G + 0.11·B), L8 = round((0.3·R + 0.59·G + 0.11·B) / 257);
a result f is stored as round(m·k·f + (255 − m)·k·v) with k = 1/255, every step in extended
precision, halves to even; each operation clamps as it is defined."""
import os
import sys

import numpy as np

L = np.longdouble
assert np.finfo(L).nmant == 63, "numpy longdouble is not the x87 extended type"
K = L(1) / L(255)


def blend(m, f, v):
    a = m.astype(L) * K
    b = (L(255) - m.astype(L)) * K
    return np.rint(a * f.astype(L) + b * v.astype(L))


def clip(x):
    return np.clip(x, 0, 65535)


def weighted(r, g, b):
    return L("0.3") * r.astype(L) + L("0.59") * g.astype(L) + L("0.11") * b.astype(L)


def lum(r, g, b):
    return np.rint(weighted(r, g, b))


def lum8(r, g, b):
    return np.rint(weighted(r, g, b) / L(257)).astype(np.int64)


def shifted(m, planes, shifts):
    return [clip(blend(m, p.astype(L) + L(int(d)), p)) if d else p.astype(L) for p, d in zip(planes, shifts)]


def towards_mean(refs):
    target = np.float64((L(refs[0]) + L(refs[1]) + L(refs[2])) / L(3))
    return [int(np.rint(L(target) - L(r))) for r in refs]


def balance(item, m, planes, palette):
    r, g, b = planes
    n = r.size
    if item == 0:
        means = [np.float64(L(int(p.sum())) / L(n)) for p in planes]
        return shifted(m, planes, towards_mean(means))
    if item == 1:
        peaks = [float(np.argmax(np.bincount(p, minlength=65536))) for p in planes]
        return shifted(m, planes, towards_mean(peaks))
    if item == 2:
        return shifted(m, planes, [0, -1285, -2570])
    if item == 3:
        return shifted(m, planes, [-2570, -1285, 0])
    lv = lum(r, g, b)
    if item == 4:
        return [blend(m, lv, p) for p in planes]
    if item == 5:
        return [blend(m, np.minimum(p + 12850, 65535), p) for p in planes]
    if item == 6:
        return [blend(m, np.minimum(lv + d, 65535), p) for p, d in zip(planes, (11051, 5140, 514))]
    if item == 7:
        return [blend(m, lv, r), blend(m, lv, g), blend(m, np.rint(lv * L("0.81")), b)]
    l8 = lum8(r, g, b)
    out = [blend(m, 257 * palette[c][l8].astype(np.int64), p) for c, p in enumerate(planes)]
    if item == 9:
        keep = ~np.isin(l8 % 10, (0, 1, 9))
        out = [np.where(keep, p.astype(L), o) for p, o in zip(planes, out)]
    return out


def decolorize(colour, single, threshold, m, planes):
    lv = lum(*planes)
    index = colour % 3
    v = planes[index].astype(np.int64)
    c = (65535 - v if colour >= 3 else v) - lv.astype(np.int64)
    grey = c < threshold
    out = []
    for i, p in enumerate(planes):
        kept = blend(m, np.zeros_like(p), p) if single and i != index else p.astype(L)
        out.append(np.where(grey, blend(m, lv, p), kept))
    return out


def old_photography(y, c, m, planes):
    r, g, b = planes
    lv = lum(r, g, b)
    tinted = [clip(blend(m, np.rint((L(1) + L(y) / L(50)) * lv), r)), blend(m, lv, g),
              clip(blend(m, np.rint((L(1) - L(y) / L(15)) * lv), b))]
    factor = L(np.float64(L(1) - L(c) / L(20)))
    return [clip(blend(m, factor * (t - L(32767)) + L(32767), t)) for t in tinted]


def grayscale(method, m, planes):
    r, g, b = planes
    lv = lum(r, g, b)
    if method == 4:
        return [blend(m, np.minimum(lv + 3000, 65535), r), blend(m, lv, g), blend(m, np.maximum(lv - 2000, 0), b)]
    if method == 0:
        grey = lv
    elif method == 1:
        grey = np.maximum(np.maximum(r, g), b).astype(L)
    elif method == 2:
        grey = np.minimum(np.minimum(r, g), b).astype(L)
    else:
        sq = [(p.astype(np.int64) * p.astype(np.int64)).astype(L) for p in planes]
        grey = np.rint(np.sqrt(L("0.3") * sq[0] + L("0.59") * sq[1] + L("0.11") * sq[2]))
    return [blend(m, grey, p) for p in planes]


def expected(op, params, m, planes, palette):
    p = [int(x) for x in params]
    if op == "shift":
        return shifted(m, planes, p)
    if op == "balance":
        return balance(p[0], m, planes, palette)
    if op == "decolorize":
        return decolorize(p[0], p[1], p[2], m, planes)
    if op == "oldphoto":
        return old_photography(p[0], p[1], m, planes)
    if op == "gray":
        return grayscale(p[0], m, planes)
    raise ValueError(op)


def cases(folder):
    raw = open(os.path.join(folder, "palette.bin"), "rb").read()
    palette = np.frombuffer(raw, dtype=np.uint8).reshape(3, 256)
    bad = 0
    count = 0
    for line in open(os.path.join(folder, "cases.txt")):
        parts = line.split()
        if not parts:
            continue
        name, op, params = parts[0], parts[1], parts[2:]
        raw = open(os.path.join(folder, name + ".bin"), "rb").read()
        w, h = (int(v) for v in np.frombuffer(raw[:8], dtype="<i4"))
        n = w * h
        m = np.frombuffer(raw[8:8 + n], dtype=np.uint8)
        samples = np.frombuffer(raw[8 + n:8 + 13 * n], dtype="<u2").astype(np.int64).reshape(6, n)
        before, after = list(samples[:3]), samples[3:]
        want = expected(op, params, m, before, palette)
        count += 1
        for k in range(3):
            diff = np.nonzero(want[k] != after[k].astype(L))[0]
            if len(diff):
                bad += 1
                i = diff[0]
                print(f"{name} {op} {params} plane {k + 1}: pixel {i} m={m[i]} in {samples[:3, i]} got {after[k][i]}"
                      f" expected {want[k][i]} ({len(diff)} differ)")
    print(f"{count} cases, {bad} mismatches")
    return 1 if bad or count == 0 else 0


def layer(path):
    from astropy.io import fits
    with fits.open(path) as f:
        data = f[0].data
    if data.shape != (3, 3, 5):
        print(f"shape {data.shape}, expected (3, 3, 5)")
        return 1
    y, x = np.meshgrid(np.arange(1, 4), np.arange(1, 6), indexing="ij")
    want = (x * 7919 + y * 104729 + 12345) & 0xFFFF
    for p in range(3):
        if not np.array_equal(data[p].astype(np.int64), want):
            print(f"plane {p + 1}: {data[p].tolist()} expected {want.tolist()}")
            return 1
    print("three equal planes of the layer")
    return 0


if __name__ == "__main__":
    sys.exit(cases(sys.argv[2]) if sys.argv[1] == "cases" else layer(sys.argv[2]))
