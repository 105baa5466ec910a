"""Recomputes the read-outs of the statistics, reference-brightness and measurements windows with
numpy and Python's math module and compares them with what the program showed.

    statistics_check.py spots FOLDER
        FOLDER holds size.txt ("W H"), plane.u16 (H x W little-endian samples, row 0 the bottom
        row y = 1) and cases.txt, one tab-separated case a line:
            name vx vy zoom shiftX shiftY size  X Y min max mean contrast mse rmse rms magnitude
        (the view point, zoom slider position, view shift and sample size the program was given,
        then the texts of its labels), with the 100 x 100 grey picture it painted in
        <name>.picture (row after row), white before the case.

    statistics_check.py calibration m1 c1 m2 c2 c3 m3 text
        Two stars of magnitude m1, m2 whose brightness was c1, c2; the program gave a third star
        of brightness c3 the magnitude m3 and showed it as text.

    statistics_check.py measurements FILE
        One tab-separated case a line:
            dx dy micrometres sensorW sensorH resX resY focal sensorIndex
            distance angle levelAngle angularDistance fov cellSize
        ("-" for the three texts a horizontal line leaves as they were).
"""
import math
import os
import sys
from decimal import ROUND_HALF_EVEN, Decimal, getcontext
from fractions import Fraction

import numpy as np

getcontext().prec = 60


def fixed(value, decimals):
    """value (a Fraction or Decimal, exact) rounded halves to even to `decimals` places."""
    q = Decimal(1).scaleb(-decimals)
    if isinstance(value, Fraction):
        value = Decimal(value.numerator) / Decimal(value.denominator)
    return str(Decimal(value).quantize(q, rounding=ROUND_HALF_EVEN))


def exponent(value):
    """15 significant digits and a signed exponent of four digits: 1.23456789012346E+0003."""
    mantissa, exp = ("%.14E" % value).split("E")
    return "%sE%s%04d" % (mantissa, exp[0], abs(int(exp)))


def rint(x):
    return int(np.rint(np.longdouble(x)))


def spots(folder):
    w, h = map(int, open(os.path.join(folder, "size.txt")).read().split())
    plane = np.fromfile(os.path.join(folder, "plane.u16"), dtype="<u2").reshape(h, w).astype(np.int64)
    failures = []
    for line in open(os.path.join(folder, "cases.txt")).read().splitlines():
        f = line.split("\t")
        name = f[0]
        vx, vy, zoom, sx, sy, size = map(int, f[1:7])
        shown = f[7:]
        z = np.longdouble(zoom) / np.longdouble(10)
        x = rint(np.longdouble(vx) * z + sx)
        y = rint(np.longdouble(vy) * z + sy)
        half = rint(np.longdouble(size) / 2)
        # Cell (l, k): column l, row k counted from the top, i.e. plane row h - k + 1.
        cells = [(l, k) for k in range(y - half, y + half) for l in range(x - half, x + half)
                 if 1 <= l <= w and 1 <= k <= h]
        a = np.array([plane[h - k, l - 1] for l, k in cells], dtype=np.int64)
        n = a.size
        if n:
            mean = Fraction(int(a.sum()), n)
            mse = float(a.astype(np.float64).var())
            rms = (Decimal(int((a * a).sum())) / Decimal(n)).sqrt()
            hi, lo = int(a.max()), int(a.min())
        else:
            mean, mse, rms, hi, lo = Fraction(0), 0.0, Decimal(0), 0, 65535
        contrast = "N/A" if hi + lo == 0 else fixed(Fraction(hi - lo, hi + lo), 3)
        expected = [str(x), str(y), str(lo), str(hi), fixed(mean, 3) + "  ADU", contrast, exponent(mse),
                    None, fixed(rms, 3) + "  ADU", "-"]
        for label, want, got in zip(["X", "Y", "min", "max", "mean", "contrast", "MSE", "RMSE", "RMS",
                                     "magnitude"], expected, shown):
            if label == "RMSE":
                if not math.isclose(float(got), math.sqrt(mse), rel_tol=1e-13, abs_tol=1e-300):
                    failures.append("%s: RMSE %s, numpy %r" % (name, got, math.sqrt(mse)))
                if got != exponent(float(got)):
                    failures.append("%s: RMSE text %s is not in exponent form" % (name, got))
            elif want != got:
                failures.append("%s: %s shows %r, expected %r" % (name, label, got, want))

        picture = np.fromfile(os.path.join(folder, name + ".picture"), dtype=np.uint8).reshape(100, 100)
        want = np.full((100, 100), 255, dtype=np.int64)
        for py in range(min(2 * half, 100)):
            for px in range(min(2 * half, 100)):
                l, k = x - half + px, y - half + py
                if 1 <= l <= w and 1 <= k <= h:
                    want[py, px] = (plane[h - k, l - 1] + 128) // 257
        bad = np.argwhere(picture != want)
        if bad.size:
            py, px = bad[0]
            failures.append("%s: picture (%d, %d) is %d, expected %d (%d pixels differ)"
                            % (name, px, py, picture[py, px], want[py, px], len(bad)))
    return failures


def flux(m):
    return 10 ** ((m + 14.05) / -2.5)


def calibration(m1, c1, m2, c2, c3, m3, text):
    slope = (flux(m1) - flux(m2)) / (c1 - c2)
    offset = flux(m1) - slope * c1
    want = -2.5 * math.log10(slope * c3 + offset) - 14.05
    failures = []
    if abs(want - m3) > 1e-9:
        failures.append("magnitude %r, math gives %r" % (m3, want))
    if text != "%.2f" % want:
        failures.append("magnitude shown %r, expected %r" % (text, "%.2f" % want))
    return failures


CROP = [1.6, 1.3, 1.5, 2.0, 1.0]


def angular(d):
    deg = int(d)
    minutes = int((d - deg) * 60)
    seconds = round(((d - deg) - minutes / 60) * 3600)
    if seconds == 60:
        seconds, minutes = 0, minutes + 1
    if minutes == 60:
        minutes, deg = 0, deg + 1
    return ('%d deg. %d \' %d "' % (deg, minutes, seconds))[:20]


def measurements(path):
    failures = []
    for line in open(path).read().splitlines():
        f = line.split("\t")
        dx, dy, micro, sw, sh, rx, ry, focal, index = map(int, f[:9])
        shown = f[9:]
        ux, uy = (sw / rx * dx, sh / ry * dy) if micro else (dx, dy)
        distance = "%.2f %s" % (math.hypot(ux, uy), "um" if micro else "pix.")
        if dy == 0:
            expected = [distance, "N/A", "0", "-", "-", "-"]
        else:
            angle = 90 - math.degrees(math.atan(abs(ux / uy)))
            level = angle if (dy < 0) == (dx >= 0) else -angle
            fov = math.atan(21.622 / (focal * CROP[index])) * 114.6
            d = fov / math.hypot(rx, ry) * math.hypot(dx, dy)
            cell = "%.1f um x %.1f um" % (sw / rx, sh / ry) if micro else "N/A"
            expected = [distance, "%.2f deg." % angle, level, angular(d), "%.2f deg." % fov, cell]
        for label, want, got in zip(["distance", "angle", "LevelAngle", "angular distance", "FOV", "cell size"],
                                    expected, shown):
            if label == "LevelAngle":
                if abs(float(got) - float(want)) > 1e-9:
                    failures.append("%s: LevelAngle %s, expected %r" % (line, got, want))
            elif want != got:
                failures.append("%s: %s shows %r, expected %r" % (line, label, got, want))
    return failures


def main():
    command = sys.argv[1]
    if command == "spots":
        failures = spots(sys.argv[2])
    elif command == "calibration":
        failures = calibration(*map(float, sys.argv[2:8]), sys.argv[8])
    else:
        failures = measurements(sys.argv[2])
    for f in failures:
        print(f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
