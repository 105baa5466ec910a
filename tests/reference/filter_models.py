"""What the filter checks share: the extended-precision selection blend, the normalised mask
convolution through scipy.ndimage.correlate, the star mask and the comparison of an output.

Planes are numpy arrays A[y - 1, x - 1], row 0 the bottom row y = 1, so a mask's first row (the
row below the pixel) is row 0 of the kernel and scipy's correlate applies it as it is."""
import numpy as np
from scipy import ndimage

L = np.longdouble
assert np.finfo(L).nmant == 63, "numpy longdouble is not the x87 extended type"


def clamped(v):
    """v clamped to 0..65535; NaN becomes 0."""
    return np.minimum(np.where(np.asarray(v) >= 0, v, 0), 65535)


def blend(m, v, old):
    """rint(m/255 * v + (255 - m)/255 * old) in extended precision, halves to even, v clamped."""
    v = clamped(v).astype(L)
    m = m.astype(L)
    return np.rint(m / L(255) * v + (L(255) - m) / L(255) * old.astype(L)).astype(np.uint16)


def star(coefficients):
    """The star mask: coefficient h + i at (i, 0), (0, i), (i, i) and (-i, i), i = -h..h."""
    h = len(coefficients) // 2
    k = np.zeros((2 * h + 1, 2 * h + 1))
    for i in range(-h, h + 1):
        # position (dx, dy) is kernel[dy + h, dx + h]
        for dx, dy in ((i, 0), (0, i), (i, i), (-i, i)):
            k[dy + h, dx + h] = coefficients[h + i]
    return k


def normalisation(kernel):
    """n = 1 / (sum of the coefficients) summed in extended precision in mask order and held as a
    double; 1 when the sum is 0."""
    total = L(0)
    for c in kernel.ravel():
        total += L(c)
    return np.float64(1.0) if total == 0 else np.float64(L(1) / total)


def convolved(a, kernel, offset, gain):
    """s * n * gain + offset in double, s the correlation with edge replication; unclamped."""
    s = ndimage.correlate(a.astype(np.float64), kernel, mode="nearest")
    v = s * normalisation(kernel)
    v = v * np.float64(gain)
    return v + np.float64(offset)


def differs(name, got, want, compared=None):
    """Prints where got and want differ (only where `compared` holds); True when they do."""
    bad = np.argwhere((got != want) & (True if compared is None else compared))
    if len(bad):
        y, x = bad[0]
        print(f"{name}: {len(bad)} samples differ, first at x={x + 1} y={y + 1}: "
              f"got {got[y, x]}, expected {want[y, x]}")
    return len(bad) > 0
