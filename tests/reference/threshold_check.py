"""Checks the black-and-white thresholds against a numpy model of their definitions.

Argument: the work folder. cases.txt holds one case a line:

    estimate W H red green blue T_KSW T_WSH       the whole image's estimates (T x 257)
    fixed W H red green blue mask c out_red out_green out_blue
    local W H red green blue B method out_red out_green out_blue     method 0 KSW, 1 WSH
    histograms FILE COUNT                         COUNT rows of 258 uint64: T_KSW, T_WSH, counts

Planes are little-endian 16-bit samples, H x W, row 0 the bottom row y = 1; the mask holds 8-bit
weights in the same layout.

The model, every step in numpy's longdouble (the x87 extended type on amd64), halves to even:
  bin of a pixel       rint((0.299 R + 0.587 G + 0.114 B) / 257)
  h, P                 counts / pixel count; P the running sum (np.cumsum adds in order)
  for every t 0..255   Hb = -sum_{i<=t} r log10 r, r = h[i] / P[t] (all r = 1 when P[t] = 0)
                       Hw = -sum_{i>t} s log10 s, s = h[i] / (1 - P[t]) (all s = 1 when P[t] >= 1)
                       over the terms with r, s > 0, summed in index order
  T                    the first t of the largest Hb + Hw (KSW) or the smallest |Hb - Hw| (WSH)
  fixed                L = rint(0.3 R + 0.59 G + 0.11 B); v := rint((255 - m)/255 v) when L < c,
                       else rint((255 - m)/255 v + m/255 65535)
  local                tiles of B x B from the bottom-left corner (the last ones partial), each with
                       its own T; a pixel becomes 65535 in all channels when
                       rint(0.299 R + 0.587 G + 0.114 B) >= 257 T, else 0; no selection.
The sums of a t inside a run of empty bins are those of the run's first t (the same terms): the
model computes them once per number of non-empty bins at or below t, then takes T over all 256 t."""
import os
import sys

import numpy as np

from case_runner import read, run
from filter_models import L, blend

W299, W587, W114 = L("0.299"), L("0.587"), L("0.114")
W30, W59, W11 = L("0.3"), L("0.59"), L("0.11")


def planes(folder, names, width, height):
    return [read(folder, n, width, height).astype(L) for n in names]


def estimate_bins(r, g, b):
    return np.rint((W299 * r + W587 * g + W114 * b) / L(257)).astype(np.int64)


def local_luminance(r, g, b):
    return np.rint(W299 * r + W587 * g + W114 * b)


def threshold_bin(counts, method):
    """T of a histogram of pixel counts by the defining sums."""
    counts = np.asarray(counts, dtype=np.int64)
    h = counts.astype(L) / L(int(counts.sum()))
    p = np.cumsum(h)
    present = np.nonzero(counts)[0]
    hp = h[present]
    k = len(present)
    below = np.cumsum(counts > 0)  # non-empty bins at or below t
    # One row per number j of non-empty bins at or below t, with that P.
    groups = np.unique(below)
    pj = np.array([p[np.argmax(below == j)] for j in groups], dtype=L)
    inside = np.arange(k)[None, :] < groups[:, None]
    with np.errstate(divide="ignore", invalid="ignore", over="ignore"):
        r = hp[None, :] / pj[:, None]
        terms_b = np.where(inside, r * np.log10(np.where(inside, r, L(1))), L(0))
        q = L(1) - pj
        s = hp[None, :] / q[:, None]
        outside = ~inside
        terms_w = np.where(outside & (s > 0), s * np.log10(np.where(outside & (s > 0), s, L(1))), L(0))
    hb = -np.cumsum(terms_b, axis=1)[:, -1] if k else np.zeros(len(groups), dtype=L)
    hw = -np.cumsum(terms_w, axis=1)[:, -1] if k else np.zeros(len(groups), dtype=L)
    hb = np.where(pj == 0, L(0), hb)
    hw = np.where(pj >= 1, L(0), hw)
    e_group = hb + hw if method == 0 else np.abs(hb - hw)
    assert not np.any(np.isnan(e_group)), "NaN in the sums"
    e = e_group[np.searchsorted(groups, below)]
    # First maximum ("not <= best") or first strict minimum.
    return int(np.argmax(e)) if method == 0 else int(np.argmin(e))


def check_estimate(folder, w, h, names, expected):
    r, g, b = planes(folder, names, w, h)
    counts = np.bincount(estimate_bins(r, g, b).ravel(), minlength=256)
    got = [threshold_bin(counts, m) * 257 for m in (0, 1)]
    if got != expected:
        return "estimate %s: model %s, program %s" % (names[0], got, expected)
    return None


def check_fixed(folder, w, h, names, mask, c, outs):
    r, g, b = planes(folder, names, w, h)
    m = read(folder, mask, w, h, np.uint8)
    lum = np.rint(W30 * r + W59 * g + W11 * b)
    result = np.where(lum < c, 0, 65535)
    for plane, out in zip((r, g, b), outs):
        want = blend(m, result, plane)
        got = read(folder, out, w, h)
        if not np.array_equal(want, got):
            y, x = np.argwhere(want != got)[0]
            return "fixed %s c=%d: (%d, %d) model %d, program %d" % (out, c, x + 1, y + 1, want[y, x], got[y, x])
    return None


def check_local(folder, w, h, names, size, method, outs):
    r, g, b = planes(folder, names, w, h)
    bins = estimate_bins(r, g, b)
    lum = local_luminance(r, g, b)
    want = np.zeros((h, w), dtype=np.uint16)
    for x0 in range(0, w, size):
        for y0 in range(0, h, size):
            tile = (slice(y0, min(y0 + size, h)), slice(x0, min(x0 + size, w)))
            t = threshold_bin(np.bincount(bins[tile].ravel(), minlength=256), method)
            want[tile] = np.where(lum[tile] >= 257 * t, 65535, 0)
    for out in outs:
        got = read(folder, out, w, h)
        if not np.array_equal(want, got):
            y, x = np.argwhere(want != got)[0]
            return "local %s B=%d method %d: (%d, %d) model %d, program %d" % (
                out, size, method, x + 1, y + 1, want[y, x], got[y, x])
    return None


def check_histograms(folder, name, count):
    rows = np.fromfile(os.path.join(folder, name), dtype="<u8").reshape(count, 258)
    for row in rows:
        counts = row[2:]
        got = [threshold_bin(counts, 0), threshold_bin(counts, 1)]
        if got != [int(row[0]), int(row[1])]:
            shown = {int(i): int(c) for i, c in enumerate(counts) if c}
            return "histogram %s: model %s, program %s" % (shown, got, [int(v) for v in row[:2]])
    return None


def checks(folder):
    def size(p):
        return int(p[0]), int(p[1])

    return {
        "estimate": lambda p: check_estimate(folder, *size(p), p[2:5], [int(p[5]), int(p[6])]),
        "fixed": lambda p: check_fixed(folder, *size(p), p[2:5], p[5], int(p[6]), p[7:10]),
        "local": lambda p: check_local(folder, *size(p), p[2:5], int(p[5]), int(p[6]), p[7:10]),
        "histograms": lambda p: check_histograms(folder, p[0], int(p[1])),
    }


if __name__ == "__main__":
    sys.exit(run(sys.argv[1], checks(sys.argv[1])))
