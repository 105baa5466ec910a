"""Checks the tone operations against a model written with numpy's extended precision (the x87
80-bit type on amd64), and the histogram shapings against scipy's distributions.

Argument: a folder holding cases.txt (one line per case: file name, operation, parameters) and
for each case a .bin file: int32 width, int32 height, then the weights (uint8), the samples
before and the samples after (uint16), each column by column from x = 1, bottom to top.

Model: the stored value is round(m·k·f + (255 − m)·k·v) with k = 1/255, every step in extended
precision, halves to even, clamped to 0..65535; f is computed as each operation defines it. The
gamma step of the one-click shortcuts ("gammastep g") writes the other form of the blend,
round(m/255 × a + (255 − m)/255 × v)."""
import os
import sys

import numpy as np
from scipy import stats

L = np.longdouble
assert np.finfo(L).nmant == 63, "numpy longdouble is not the x87 extended type"
K = L(1) / L(255)


def blend(m, f, v):
    """round(m·k·f + (255 − m)·k·v) clamped; m·k·f evaluated as (m·k)·f."""
    a = m.astype(L) * K
    b = (L(255) - m.astype(L)) * K
    return np.clip(np.rint(a * f + b * v.astype(L)), 0, 65535)


def blend_frac(m, a, v):
    """round(m/255 × a + (255 − m)/255 × v), the factors m/255 and (255 − m)/255 in extended
    precision."""
    w = m.astype(L) / L(255)
    u = (L(255) - m.astype(L)) / L(255)
    return np.rint(w * a + u * v.astype(L))


def stretch_range(m, v):
    """The literal scan: lo starts at 132000, hi at 0; c = m·k·v unrounded."""
    lo, hi = L(132000), L(0)
    c = m.astype(L) * K * v.astype(L)
    for ci in c:
        if lo > ci:
            lo = np.rint(ci)
        if ci > hi:
            hi = np.rint(ci)
    return int(lo), int(hi)


def histogram(m, v):
    """Weight bins accumulated pixel by pixel in extended precision, total in a double, r, P."""
    bins = np.zeros(65536, dtype=L)
    np.add.at(bins, v.astype(np.int64), m.astype(L) * K)
    total = np.float64(0)
    for b in bins:
        total = np.float64(L(total) + b)
    r = np.float64(L(1) / L(total))
    p = np.cumsum(bins * L(r))  # P[i] = bin[i]·r + P[i − 1], left to right
    return total, r, p


def expected(op, params, m, v):
    vl = v.astype(L)
    if op == "brightness":
        f = np.clip(v.astype(np.int64) + int(params[0]), 0, 65535).astype(L)
    elif op == "gamma":
        g = L(201 - int(params[0])) / L(100)
        f = np.minimum(np.rint(L(65535) * np.power(vl / L(65535), g)), L(65535))
    elif op == "gammastep":
        # a = round((v / 65535)^g × 65535) limited to 65535; g parsed in extended precision.
        g = L(params[0])
        a = np.minimum(np.rint(np.power(vl / L(65535), g) * L(65535)), L(65535))
        return blend_frac(m, a, v)
    elif op == "contrast":
        f = L(np.float64(params[0])) * (vl - L(32767)) + L(32767)
    elif op == "negative":
        f = L(65535) - vl
    elif op == "more":
        f = np.rint((v.astype(np.int64) * v.astype(np.int64)).astype(L) / L(65535))
    elif op == "less":
        f = np.rint(np.sqrt(L(65535) * vl))
    elif op == "reduce":
        f = np.rint(vl / L(int(params[0]))) * L(int(params[1]))
    elif op == "stretch":
        lo, hi = stretch_range(m, v)
        s = np.float64(L(65535) / L(hi - lo))
        f = L(s) * (vl - L(lo))
    elif op in ("cdf", "rayleigh", "exponential"):
        total, r, p = histogram(m, v)
        pv = p[v.astype(np.int64)]
        with np.errstate(divide="ignore", invalid="ignore"):
            if op == "cdf":
                f = np.rint(L(65535) * pv)
            elif op == "rayleigh":
                sigma = np.float64(L(1200) / np.log(L(1) / (L(1) - L(r))))
                f = np.where(pv < 1, np.rint(np.sqrt(L(sigma) * np.log(L(1) / (L(1) - pv)))), L(65535))
                check_distribution(stats.rayleigh(scale=np.sqrt(sigma / 2)), m, pv, f)
            else:
                lam = np.float64(L(-0.05) / np.log(L(1) - L(r)))
                f = np.where(pv < 1, np.rint(L(lam) * np.log(L(1) / (L(1) - pv))), L(65535))
                check_distribution(stats.expon(scale=lam), m, pv, f)
    else:
        raise ValueError(op)
    return blend(m, f, v)


distribution_mismatches = 0
checked = [0]


def check_distribution(dist, m, pv, f):
    """Where the share is below 1 and the result below 65535, f is the quantile of P (±1). Shares
    within 1e-12 of 1 are left out: as doubles they lose the digits the quantile depends on."""
    global distribution_mismatches
    sel = (m == 255) & (pv < L(1) - L(1e-12)) & (f < 65535)
    q = dist.ppf(pv[sel].astype(np.float64))
    checked[0] += int(np.sum(sel))
    distribution_mismatches += int(np.sum(np.abs(q - f[sel].astype(np.float64)) > 1))


def main(folder):
    bad_cases = 0
    count = 0
    for line in open(os.path.join(folder, "cases.txt")):
        parts = line.split()
        if not parts:
            continue
        name, op, params = parts[0], parts[1], parts[2:]
        raw = open(os.path.join(folder, name + ".bin"), "rb").read()
        w, h = np.frombuffer(raw[:8], dtype="<i4")
        n = int(w) * int(h)
        m = np.frombuffer(raw[8:8 + n], dtype=np.uint8)
        before = np.frombuffer(raw[8 + n:8 + 3 * n], dtype="<u2")
        after = np.frombuffer(raw[8 + 3 * n:8 + 5 * n], dtype="<u2")
        want = expected(op, params, m, before)
        diff = np.nonzero(want != after.astype(L))[0]
        count += 1
        if len(diff):
            bad_cases += 1
            for i in diff[:5]:
                print(f"{name} {op} {params}: m={m[i]} v={before[i]} got {after[i]} expected {want[i]}")
    print(f"{count} cases, {bad_cases} with mismatches, {distribution_mismatches} quantile mismatches"
          f" in {checked[0]} samples")
    return 1 if bad_cases or distribution_mismatches or count == 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
