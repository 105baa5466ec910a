"""Checks the sharpening filter, the unsharp mask and the glow against scipy and numpy models.

Argument: the work folder. cases.txt holds one case a line; planes are little-endian 16-bit
samples, H x W, row 0 the bottom row y = 1; selections 8-bit weights in the same layout:

    kind W H input selection output parameters...

    interior method position    the Sharpening window's mask (method "log" or "bartlett",
                                strength position 1..100) over the interior pixels
    unsharp kernel radius weight
                                the unsharp mask ("gaussian" or "airy", radius 1..20, weight
                                1..100 %), which ignores the selection
    glow fade halfsize          the glow ("hyperbolic" or "logarithmic", half size B)

The references:
- interior: scipy.ndimage.correlate of the mask as it is (its first row weighs the row below the
  pixel), divided by the coefficients' sum S when S is not 0, times gain 1 plus offset 0, clamped
  and blended in extended precision; the outermost rows and columns unchanged.
- unsharp: the kernel written out from its definition in numpy's longdouble (x87 extended),
  normalised by its sum; B = rint(sum) with the sum taken in double in the defined order (kernel
  column i outer, row j inner) over the plane padded by edge replication; the plane must equal
  rint(clip(a * p - b * B)) with c, a, b in longdouble exactly. scipy.ndimage.correlate with
  mode='nearest' (another summation order) must give the same B but for rare +-1 at near-ties.
- glow: the kernel from its definition; the plane padded by hand with the translation rule (no
  numpy or scipy pad mode repeats the plane shifted by B); sums in double in the defined order
  (dx outer, dy inner); v = s * n, n = 1 / (sum of the weights) in extended precision held as a
  double; the blend rint((v/2 + old/2) * m / 255 + (255 - m) / 255 * old) in longdouble.
Every sample must match exactly."""
import sys

import numpy as np
from scipy import ndimage

import case_runner
from filter_models import L, blend, clamped, differs, normalisation
from neighbourhood_check import shifted, translated_indices

PI = L("3.141592653589793238462643383279502884")


def sharpening_mask(method, position):
    if method == "log":
        centre = np.float64(L(position) / L(10) - L(14))
        return np.array([[0, 1, 0], [1, centre, 1], [0, 1, 0]], dtype=np.float64)
    centre = np.float64(L(5) - L(position) / L("23.5"))
    return np.array([[-0.0625, -0.125, -0.0625], [-0.125, centre, -0.125], [-0.0625, -0.125, -0.0625]])


def interior(a, sel, method, position):
    k = sharpening_mask(method, position)
    total = L(0)
    for c in k.ravel():
        total += L(c)
    s = ndimage.correlate(a.astype(np.float64), k, mode="nearest")
    if np.float64(total) != 0:
        s = s / np.float64(total)
    v = s * np.float64(1.0) + np.float64(0.0)
    want = a.copy()
    want[1:-1, 1:-1] = blend(sel, v, a)[1:-1, 1:-1]
    return want


def unsharp_kernel(kind, r):
    k = np.empty((2 * r + 1, 2 * r + 1))
    total = L(0)
    for i in range(-r, r + 1):
        for j in range(-r, r + 1):
            q = i * i + j * j
            if kind == "gaussian":
                w = np.exp(-L(q) / (L(2) * L(r) * L(r)))
            else:
                u = L("0.1") * L(r) * L(max(q, 1))
                f = np.sqrt(L(2) / (PI * u)) * np.cos(u - L(3) * PI / L(4)) / u
                w = L(65535) * (f * f)
            k[j + r, i + r] = np.float64(w)
            total += L(k[j + r, i + r])
    return np.array([[np.float64(L(c) / total) for c in row] for row in k])


BLURS = {}


def blurred(a, kind, r, key):
    """B in the defined order, checked against scipy's correlate once per input and kernel."""
    if (key, kind, r) in BLURS:
        return BLURS[(key, kind, r)], None
    k = unsharp_kernel(kind, r)
    height, width = a.shape
    padded = np.pad(a, r, mode="edge").astype(np.float64)
    s = np.zeros(a.shape)
    for i in range(-r, r + 1):
        for j in range(-r, r + 1):
            s = s + k[j + r, i + r] * shifted(padded, r, i, j, width, height)
    b = np.rint(s)
    other = np.rint(ndimage.correlate(a.astype(np.float64), k, mode="nearest"))
    apart = np.abs(other - b)
    failure = None
    if apart.max() > 1 or np.count_nonzero(apart) > max(2, a.size // 500):
        failure = f"scipy's correlate gives another blur ({kind} r={r}): {np.count_nonzero(apart)} samples, up to {apart.max()}"
    BLURS[(key, kind, r)] = b
    return b, failure


def unsharp(a, kind, r, weight, key):
    b, failure = blurred(a, kind, r, key)
    c = L(100 - weight) / L(100)
    fa = c / (L(2) * c - L(1))
    fb = (L(1) - c) / (L(2) * c - L(1))
    v = fa * a.astype(L) - fb * b.astype(L)
    return np.rint(clamped(v)).astype(np.uint16), failure


def glow_kernel(fade, half):
    k = np.full((2 * half + 1, 2 * half + 1), 2.0)
    for dy in range(-half, half + 1):
        for dx in range(-half, half + 1):
            q = dx * dx + dy * dy
            if 0 < q <= half * half:
                d = np.sqrt(L(q))
                k[dy + half, dx + half] = np.float64(L(1) / d if fade == "hyperbolic" else L("3.5") - np.log(d + L(1)))
    return k


def glow(a, sel, fade, half):
    k = glow_kernel(fade, half)
    height, width = a.shape
    padded = a[np.ix_(translated_indices(height, half), translated_indices(width, half))].astype(np.float64)
    s = np.zeros(a.shape)
    for dx in range(-half, half + 1):
        for dy in range(-half, half + 1):
            s = s + k[dy + half, dx + half] * shifted(padded, half, dx, dy, width, height)
    v = clamped(s * normalisation(k)).astype(L)
    old = a.astype(L)
    m = sel.astype(L)
    halfway = L("0.5") * v + L("0.5") * old
    return np.rint(halfway * m / L(255) + (L(255) - m) / L(255) * old).astype(np.uint16)


def main(folder):
    def read(name, w, h, dtype=np.uint16):
        return case_runner.read(folder, name, w, h, dtype)

    def planes(f):
        w, h = int(f[0]), int(f[1])
        return read(f[2], w, h), read(f[3], w, h, np.uint8), read(f[4], w, h), f[5:]

    def check_interior(f):
        a, sel, got, (method, position) = planes(f)
        if differs(f"interior {method} {position}", got, interior(a, sel, method, int(position))):
            return f"interior {method} {position} differs"
        return None

    def check_unsharp(f):
        a, _, got, (kind, r, weight) = planes(f)
        want, failure = unsharp(a, kind, int(r), int(weight), f[2])
        if failure:
            return failure
        if differs(f"unsharp {kind} r={r} {weight} %", got, want):
            return f"unsharp {kind} r={r} {weight} % differs"
        return None

    def check_glow(f):
        a, sel, got, (fade, half) = planes(f)
        if differs(f"glow {fade} B={half}", got, glow(a, sel, fade, int(half))):
            return f"glow {fade} B={half} differs"
        return None

    return case_runner.run(folder, {"interior": check_interior, "unsharp": check_unsharp, "glow": check_glow})


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
