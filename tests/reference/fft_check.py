"""Checks the FFT routines and the forward transforms against numpy.fft.

Arguments: the work folder, the plane's width and height. The folder holds

    fft512.f8, fft1024.f8, fft4096.f8   input re, input im, output re, output im (n doubles each)
    plane.u16                           the plane, H x W little-endian samples, row 0 the bottom row
    spectrum512.f8                      the 512 transform: re then im, 512 x 512 each, [u][v] order
    power_<g>_<r>.u16                   the larger transform's 1024 x 1024 image at gamma g, with
                                        (r = 1) or without (r = 0) relocation, rows from the bottom

The 1-D outputs must agree with numpy.fft.fft to a relative error of 1e-13 (relative to the largest
coefficient). The 512 transform is the 2-D transform of sqrt(plane) zero-padded to 512 x 512, u
along x and v along y: re[u][v] == F[v, u].real within 1e-10 x max|F|. The image holds
rint(P * 65535 / max P) with P = |F|^(2g), pixel (c, r) showing [v = r - 1, u = c - 1], or the
same after np.fft.fftshift with relocation; every value must match except by one where P x scale
lies within 1e-7 of a half (a tie that rounding error may tip)."""
import os
import sys

import numpy as np

folder, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
failures = []

for n in (512, 1024, 4096):
    data = np.fromfile(os.path.join(folder, "fft%d.f8" % n), dtype="<f8").reshape(4, n)
    x = data[0] + 1j * data[1]
    ours = data[2] + 1j * data[3]
    expected = np.fft.fft(x)
    error = np.max(np.abs(ours - expected)) / np.max(np.abs(expected))
    if not error <= 1e-13:
        failures.append("fft%d: relative error %g" % (n, error))

plane = np.fromfile(os.path.join(folder, "plane.u16"), dtype="<u2").reshape(height, width)


def spectrum(n):
    a = np.zeros((n, n))
    a[:height, :width] = np.sqrt(plane.astype(np.float64))
    return np.fft.fft2(a)  # [v, u]


f512 = spectrum(512)
ours = np.fromfile(os.path.join(folder, "spectrum512.f8"), dtype="<f8").reshape(2, 512, 512)  # [part, u, v]
limit = 1e-10 * np.max(np.abs(f512))
for part, name in ((0, "re"), (1, "im")):
    expected = (f512.real if part == 0 else f512.imag).T
    worst = np.max(np.abs(ours[part] - expected))
    if not worst <= limit:
        failures.append("spectrum512 %s: error %g above %g" % (name, worst, limit))

f1024 = spectrum(1024)
for g in ("0.5", "1"):
    power = (f1024.real ** 2 + f1024.imag ** 2) ** float(g)
    scaled = power * (65535.0 / power.max())
    expected = np.clip(np.rint(scaled), 0, 65535)
    tie = np.abs(scaled - np.floor(scaled) - 0.5) < 1e-7
    for relocate in (0, 1):
        image = np.fromfile(os.path.join(folder, "power_%s_%d.u16" % (g, relocate)), dtype="<u2")
        image = image.reshape(1024, 1024).astype(np.int64)
        want = np.fft.fftshift(expected) if relocate else expected
        ties = np.fft.fftshift(tie) if relocate else tie
        diff = np.abs(image - want)
        bad = (diff > 1) | ((diff == 1) & ~ties)
        if bad.any():
            r, c = np.argwhere(bad)[0]
            failures.append("power g=%s relocate=%d: %d pixels differ, first (%d, %d): %d, numpy %d"
                            % (g, relocate, bad.sum(), c + 1, r + 1, image[r, c], want[r, c]))

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("fft: 1-D, 512 transform and larger transform agree with numpy")
