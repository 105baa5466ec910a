"""Recomputes the densitogram's profiles, figures and filters with numpy and scipy, and reads its
chart exports back with Ghostscript and Pillow.

    densitogram_check.py profiles FOLDER
        FOLDER holds size.txt ("W H"), red.u16, green.u16, blue.u16 (H x W little-endian samples,
        row 0 the bottom row y = 1; the single-plane cases read red.u16) and cases.txt, one
        tab-separated case a line:
            name orientation vx vy zoom shiftX shiftY viewW viewH startX startY mode
            average contrast min max rms
        (orientation H, V or F; mode "single" or "rgb"; then the texts of the five labels), with
        the values of the chart's curves in <name>.series, one curve a line.

    densitogram_check.py filters FILE
        FILE: a line "taps NAME DENOMINATOR c-10 .. c10" for each filter, then "input y0 .. yn-1"
        and a line "NAME v0 .. vn-1" with the program's output for each filter.

    densitogram_check.py exports FOLDER
        chart.ppm is the chart as drawn; chart.eps (rendered by Ghostscript at 72 dpi) and
        chart.bmp (read by Pillow) must show it at its size, pixel for pixel.
"""
import io
import os
import subprocess
import sys
from decimal import ROUND_HALF_EVEN, Decimal
from fractions import Fraction

import numpy as np
from PIL import Image
from scipy.signal import savgol_coeffs

# Three decimals and the rounding are the statistics window's.
from statistics_check import fixed, rint

L = np.longdouble
assert np.finfo(L).nmant == 63, "numpy longdouble is not the x87 extended type"


def exponent(value):
    """The exact decimal `value` with 15 significant digits, halves to even, and a signed exponent
    of four digits: 1.23456789012346E+0003. (Through a double the 15th digit can come out one
    off: 36382.230094740848... is the double 36382.23009474085, which prints as ...409.)"""
    value = Decimal(value)
    if value == 0:
        return "0.00000000000000E+0000"
    exp = value.adjusted()
    mantissa = value.scaleb(-exp).quantize(Decimal("1e-14"), rounding=ROUND_HALF_EVEN)
    if mantissa >= 10:
        exp += 1
        mantissa = value.scaleb(-exp).quantize(Decimal("1e-14"), rounding=ROUND_HALF_EVEN)
    return "%sE%s%04d" % (mantissa, "+" if exp >= 0 else "-", abs(exp))


def row_profile(a, w, h, view, vy):
    zoom, sx, sy, vw, _ = view
    z = L(zoom) / L(10)
    y = min(max(h - sy - rint(L(vy) * z), 1), h)
    xs = [rint(L(t) * z) + sx for t in range(1, vw + 1)]
    return [int(a[y - 1, x - 1]) for x in xs if 1 <= x <= w]


def column_profile(a, w, h, view, vx):
    zoom, sx, sy, _, vh = view
    z = L(zoom) / L(10)
    x = min(max(rint(L(vx) * z) + sx, 1), w)
    ys = [h - sy - rint(L(u) * z) for u in range(vh, 0, -1)]
    return [int(a[y - 1, x - 1]) for y in ys if 1 <= y <= h]


def line_profile(a, w, h, view, cursor, start):
    zoom, sx, sy, _, _ = view
    z = L(zoom) / L(10)
    end = (rint(L(cursor[0]) * z) + sx, rint(L(cursor[1]) * z) + sy)
    dx, dy = end[0] - start[0], end[1] - start[1]
    length = np.sqrt(L(dx) * L(dx) + L(dy) * L(dy))
    out = []
    for k in range(1, rint(length) + 1):
        px = rint(L(start[0]) + L(k) * L(dx) / length)
        py = rint(L(start[1]) + L(k) * L(dy) / length)
        if 1 <= px <= w and 1 <= py <= h:
            out.append(int(a[h - py, px - 1]))
    return out


def labels(samples):
    n = len(samples)
    lo, hi = (min(samples), max(samples)) if n else (650000, 0)
    total = sum(samples)
    squares = sum(v * v for v in samples)
    mean = Fraction(total, n) if n else Fraction(0)
    rms = (Decimal(squares) / Decimal(n)).sqrt() if n else Decimal(0)
    contrast = "N/A" if hi == lo else fixed(Fraction(hi - lo, hi + lo), 3)
    return [fixed(mean, 3), contrast, str(lo), str(hi), exponent(rms)]


def profiles(folder):
    w, h = map(int, open(os.path.join(folder, "size.txt")).read().split())
    planes = [np.fromfile(os.path.join(folder, c + ".u16"), dtype="<u2").reshape(h, w).astype(np.int64)
              for c in ("red", "green", "blue")]
    failures = []
    for line in open(os.path.join(folder, "cases.txt")).read().splitlines():
        f = line.split("\t")
        name, orientation = f[0], f[1]
        vx, vy, zoom, sx, sy, vw, vh, startx, starty = map(int, f[2:11])
        mode, shown = f[11], f[12:]
        view = (zoom, sx, sy, vw, vh)

        def profile(a):
            if orientation == "H":
                return row_profile(a, w, h, view, vy)
            if orientation == "V":
                return column_profile(a, w, h, view, vx)
            return line_profile(a, w, h, view, (vx, vy), (startx, starty))

        expected = [profile(a) for a in (planes if mode == "rgb" else planes[:1])]
        got = [[int(v) for v in l.split()] for l in open(os.path.join(folder, name + ".series")).read().split("\n")[:-1]]
        if got != expected:
            failures.append("%s: curves %r, numpy %r" % (name, got, expected))
        want = ["N/A"] * 5 if mode == "rgb" else labels(expected[0])
        if shown != want:
            failures.append("%s: labels %r, expected %r" % (name, shown, want))
    return failures


def scipy_taps(name):
    """The 21 taps of a filter, norm included, from numpy and scipy alone."""
    taps = np.zeros(21)
    if name.startswith("mean"):
        k = int(name[4:])
        taps[10 - k // 2:10 + k // 2 + 1] = 1.0 / k
        return taps, False
    polyorder, deriv = {"cubic": (3, 0), "first": (2, 1), "second": (2, 2), "third": (3, 3)}[name]
    taps[5:16] = savgol_coeffs(11, polyorder, deriv=deriv, use="dot")
    return taps, deriv > 0


def filters(path):
    failures = []
    rows = [l.split() for l in open(path).read().splitlines()]
    program_taps = {r[1]: (int(r[2]), np.array([int(c) for c in r[3:]], dtype=float)) for r in rows if r[0] == "taps"}
    y = np.array([float(v) for v in next(r for r in rows if r[0] == "input")[1:]])
    outputs = {r[0]: np.array([float(v) for v in r[1:]]) for r in rows if r[0] not in ("taps", "input")}
    n = len(y)
    for name, (denominator, coefficients) in program_taps.items():
        taps, derivative = scipy_taps(name)
        if not np.allclose(coefficients / denominator, taps, rtol=0, atol=1e-14):
            failures.append("%s: taps %r / %d, scipy %r" % (name, coefficients, denominator, taps * denominator))
        want = np.zeros(n) if derivative else y.copy()
        for i in range(10, n - 10):
            want[i] = np.dot(taps, y[i - 10:i + 11])
        got = outputs[name]
        if got.shape != want.shape or not np.allclose(got, want, rtol=1e-12, atol=1e-9):
            bad = np.argmax(np.abs(got - want)) if got.shape == want.shape else -1
            failures.append("%s: filtered profile differs from numpy (first at %d: %r vs %r)"
                            % (name, bad, got[bad] if bad >= 0 else None, want[bad] if bad >= 0 else None))
    if len(program_taps) != 7:
        failures.append("%d filters, expected 7" % len(program_taps))
    return failures


def pixels(data_or_path):
    with Image.open(io.BytesIO(data_or_path) if isinstance(data_or_path, bytes) else data_or_path) as im:
        return np.asarray(im.convert("RGB"))


def exports(folder):
    failures = []
    chart = pixels(os.path.join(folder, "chart.ppm"))
    rendered = subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=ppmraw", "-r72",
                               "-sOutputFile=-", os.path.join(folder, "chart.eps")], capture_output=True, check=True).stdout
    for what, got in (("Ghostscript (EPS)", pixels(rendered)), ("Pillow (BMP)", pixels(os.path.join(folder, "chart.bmp")))):
        if got.shape != chart.shape:
            failures.append("%s: %r, the chart is %r" % (what, got.shape, chart.shape))
        elif (got != chart).any():
            failures.append("%s: %d values differ from the chart" % (what, int((got != chart).sum())))
    return failures


def main(argv):
    kind = argv[1]
    failures = {"profiles": profiles, "filters": filters, "exports": exports}[kind](argv[2])
    for f in failures:
        print(f)
    print("%s: %s" % (kind, "ok" if not failures else "%d failures" % len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
