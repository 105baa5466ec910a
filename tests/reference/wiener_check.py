"""Checks the Wiener filter and the PSF generator against numpy and skimage.restoration.wiener.

Arguments: the work folder, the image's width and height, the PSF image's width and height. The
folder holds

    image.u16     the image, H x W little-endian samples, row 0 the bottom row y = 1
    psf.u16       the PSF image the generator wrote, like image.u16
    forward.fft   the image's spectrum saved before any pass
    cases.txt     one case a line:
        pipeline K LOW HIGH PASSES OUT [SPECTRUM]
            OUT is the image after PASSES passes with K and "Inverse FFT"; LOW < 0 means the
            frequency window was disabled. SPECTRUM, when given, is the spectrum saved after the
            passes.
        skimage K OUT
            OUT as above after one pass with the window disabled.
        psf KIND W H S OUT
            OUT is the W x H plane the generator wrote, KIND gauss or airy, s = S.

The model of the pipeline: G = fft2(sqrt(image) zero-padded to 512), H = fft2(sqrt(psf) padded)
with the PSF's centre pixel (rint(PW / 2), rint(PH / 2)) rolled to the origin, divided by max|H|;
the window holds the coefficients whose filter distance (du = u below 256, else 511 - u) lies in
LOW..HIGH; each pass G := G conj(H) / (|H|^2 + K) inside it; the image is
clip(rint(|ifft2(G)|^2), 0, 65535) over x <= W, y <= H, and must match within one. A saved
spectrum must keep every coefficient outside the window exactly as forward.fft holds it and equal
G conj(H)^PASSES / (|H|^2 + K)^PASSES inside it (G from forward.fft) within 1e-9 of its largest
value.

skimage: wiener(sqrt(image) padded, sqrt(psf) / sum(sqrt(psf)), balance=K, reg = a 3 x 3 delta,
clip=False) squared, rounded and clipped must match within one (skimage centres a PSF of odd side
n at n // 2, the generator's centre).

The generator: r^2 = (cx - x)^2 + (cy - y)^2 with cx = rint(W / 2), cy = rint(H / 2) (halves to
even), evaluated in numpy's longdouble (the x87 extended type): 65535 exp(-r^2 / (2 s^2)), or
with t = s r / 10, 65535 (sqrt(2 / (pi t)) cos(t - 3 pi / 4) / t)^2 and 65535 at r = 0; clipped
to 0..65535 and rounded halves to even. Samples must match, or differ by one where the value lies
within 1e-9 of a half."""
import os
import sys

import numpy as np
from skimage.restoration import wiener

from case_runner import read, run

L = np.longdouble
assert np.finfo(L).nmant == 63, "numpy longdouble is not the x87 extended type"

folder = sys.argv[1]
width, height, psf_width, psf_height = (int(a) for a in sys.argv[2:6])
N = 512


def read_fft(name):
    a = np.fromfile(os.path.join(folder, name), dtype="<f8")
    if a.size != 2 + 2 * N * N:
        return None
    return (a[2:2 + N * N] + 1j * a[2 + N * N:]).reshape(N, N)  # [u, v]


def amplitudes(plane):
    a = np.zeros((N, N))
    a[:plane.shape[0], :plane.shape[1]] = np.sqrt(plane.astype(np.float64))
    return a  # [y - 1, x - 1]


image = read(folder, "image.u16", width, height)
psf = read(folder, "psf.u16", psf_width, psf_height)
G = np.fft.fft2(amplitudes(image)).T
cx, cy = int(np.rint(psf_width / 2)), int(np.rint(psf_height / 2))
H = np.fft.fft2(np.roll(amplitudes(psf), (-(cy - 1), -(cx - 1)), axis=(0, 1))).T
H /= np.abs(H).max()
offset = np.where(np.arange(N) < N // 2, np.arange(N), N - 1 - np.arange(N))
distance2 = offset[:, None] ** 2 + offset[None, :] ** 2  # [u, v]
forward = read_fft("forward.fft")


def inside(low, high):
    return np.ones((N, N), bool) if low < 0 else (distance2 >= low * low) & (distance2 <= high * high)


def within_one(name, got, want):
    """got (H x W) must equal want within one."""
    diff = np.abs(got.astype(np.int64) - want.astype(np.int64))
    if diff.max() > 1:
        r, c = np.unravel_index(np.argmax(diff), diff.shape)
        return "%s: %d samples differ by more than one, worst at x=%d y=%d: %d, expected %d" % (
            name, (diff > 1).sum(), c + 1, r + 1, got[r, c], want[r, c])
    return None


def inverse(spectrum):
    """clip(rint(|ifft2(spectrum)|^2)) over the image, [y - 1, x - 1]."""
    out = np.abs(np.fft.ifft2(spectrum.T)) ** 2
    return np.clip(np.rint(out[:height, :width]), 0, 65535)


def pipeline(fields):
    k, low, high, passes = float(fields[0]), int(fields[1]), int(fields[2]), int(fields[3])
    name = fields[4]
    window = inside(low, high)
    g = G
    for _ in range(passes):
        g = np.where(window, g * np.conj(H) / (np.abs(H) ** 2 + k), g)
    failure = within_one(name, read(folder, name, width, height), inverse(g))
    if failure or len(fields) < 6:
        return failure
    ours = read_fft(fields[5])
    if ours is None or forward is None:
        return "%s: a spectrum file has the wrong size" % fields[5]
    if not np.array_equal(ours[~window], forward[~window]):
        return "%s: %d coefficients outside the window changed" % (fields[5], (ours[~window] != forward[~window]).sum())
    want = forward * np.conj(H) ** passes / (np.abs(H) ** 2 + k) ** passes
    error = np.abs(ours[window] - want[window]).max()
    if not error <= 1e-9 * np.abs(want[window]).max():
        return "%s: inside the window off by %g of %g" % (fields[5], error, np.abs(want[window]).max())
    return None


def skimage_case(fields):
    k, name = float(fields[0]), fields[1]
    root = np.sqrt(psf.astype(np.float64))
    delta = np.zeros((3, 3))
    delta[1, 1] = 1.0
    restored = wiener(amplitudes(image), root / root.sum(), balance=k, reg=delta, clip=False)
    want = np.clip(np.rint(restored[:height, :width] ** 2), 0, 65535)
    return within_one("skimage " + name, read(folder, name, width, height), want)


def generated(kind, w, h, s):
    x = np.arange(1, w + 1, dtype=L)
    y = np.arange(1, h + 1, dtype=L)
    cx, cy = L(np.rint(w / 2)), L(np.rint(h / 2))
    r2 = (cx - x[None, :]) ** 2 + (cy - y[:, None]) ** 2  # [y - 1, x - 1]
    s = L(s)
    pi = np.arccos(L(-1))
    with np.errstate(divide="ignore", invalid="ignore"):
        if kind == "gauss":
            value = L(65535) * np.exp(-r2 / (L(2) * s * s))
        else:
            t = s * np.sqrt(r2) / L(10)
            a = np.sqrt(L(2) / (pi * t)) * np.cos(t - L(3) * pi / L(4)) / t
            value = np.where(r2 == 0, L(65535), L(65535) * (a * a))
    return np.clip(value, L(0), L(65535))


def psf_case(fields):
    kind, w, h, s, name = fields[0], int(fields[1]), int(fields[2]), float(fields[3]), fields[4]
    value = generated(kind, w, h, s)
    want = np.rint(value).astype(np.int64)
    tie = np.abs(value - np.floor(value) - L(0.5)) < L(1e-9)
    got = read(folder, name, w, h).astype(np.int64)
    diff = np.abs(got - want)
    bad = (diff > 1) | ((diff == 1) & ~tie)
    if bad.any():
        r, c = np.argwhere(bad)[0]
        return "psf %s %dx%d s=%g: %d samples differ, first at x=%d y=%d: %d, numpy %d" % (
            kind, w, h, s, bad.sum(), c + 1, r + 1, got[r, c], want[r, c])
    return None


sys.exit(run(folder, {"pipeline": pipeline, "skimage": skimage_case, "psf": psf_case}))
