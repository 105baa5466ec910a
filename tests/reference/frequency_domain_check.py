"""Checks the spectrum window's files, picture and inverse transform against numpy and Pillow.

Arguments: the work folder, the image's width and height, the display mode (1 Re, 2 Im, 3 power),
the brightness, the gamma slider's position and the low-pass radius. The folder holds

    plane.u16     the image, H x W little-endian samples, row 0 the bottom row
    forward.fft   the spectrum saved after the forward transform
    picture.bmp   the picture saved with the given mode, brightness and gamma (grey)
    lowpass.fft   the spectrum after a low pass at the given radius
    inverse.u16   the image after "Inverse FFT" of that spectrum, like plane.u16

A .fft file is 2 + 2 x 512 x 512 little-endian doubles: width, height, then the real and the
imaginary parts, block u holding [u][0..511]. The forward file must record W and H and equal
np.fft.fft2(sqrt(A) zero-padded to 512 x 512).T within 1e-10 x max|F|. The picture shows at pixel
(x, y), y from the top, coefficient [(x + 256) % 512][(y + 256) % 512] at level
rint((q * scale * c) ** e * 255) clipped to 0..255, q the shown quantity, scale 1 / max q over
u < 256 and e = (101 - position) / 100. The low pass keeps the coefficients whose filter distance
(du = u below 256, else 511 - u) is at most the radius, and the inverse equals
clip(rint(|ifft2(X)|^2)) over x < W, y < H. Picture levels and samples may differ by one only
where the value lies within 1e-7 of a half."""
import os
import sys

import numpy as np
from PIL import Image

folder = sys.argv[1]
width, height, mode, brightness, position, radius = (int(a) for a in sys.argv[2:8])
failures = []
L = np.longdouble


def read_fft(name):
    a = np.fromfile(os.path.join(folder, name), dtype="<f8")
    if a.size != 2 + 2 * 512 * 512:
        failures.append("%s: %d values" % (name, a.size))
        sys.exit("\n".join(failures))
    re = a[2:2 + 512 * 512].reshape(512, 512)
    im = a[2 + 512 * 512:].reshape(512, 512)
    return a[0], a[1], re, im


def compare(name, got, value):
    """got must equal clip(rint(value)) except by one at ties."""
    want = np.clip(np.rint(value), 0, None)
    tie = np.abs(value - np.floor(value) - 0.5) < 1e-7
    diff = np.abs(got.astype(np.int64) - want.astype(np.int64))
    bad = (diff > 1) | ((diff == 1) & ~tie)
    if bad.any():
        r, c = np.argwhere(bad)[0]
        failures.append("%s: %d differ, first at row %d column %d: %d, numpy %g"
                        % (name, bad.sum(), r, c, got[r, c], value[r, c]))


plane = np.fromfile(os.path.join(folder, "plane.u16"), dtype="<u2").reshape(height, width)
padded = np.zeros((512, 512))
padded[:height, :width] = np.sqrt(plane.astype(np.float64))
f = np.fft.fft2(padded)  # [v, u]

w, h, re, im = read_fft("forward.fft")
if (w, h) != (width, height):
    failures.append("forward.fft records %g x %g" % (w, h))
limit = 1e-10 * np.max(np.abs(f))
for part, expected, name in ((re, f.real.T, "re"), (im, f.imag.T, "im")):
    worst = np.max(np.abs(part - expected))
    if not worst <= limit:
        failures.append("forward.fft %s: error %g above %g" % (name, worst, limit))

# The picture, from the saved spectrum.
if mode == 1:
    q = np.abs(re)
elif mode == 2:
    q = np.abs(im)
else:
    q = (re.astype(L) ** 2 + im.astype(L) ** 2).astype(np.float64)
largest = q[:256, :].max()
scale = 1.0 / largest if largest != 0 else 0.0
e = (100 + 1 - position) / 100.0
x = q * scale * float(brightness)
with np.errstate(divide="ignore"):
    y = np.where(x == 0, 0.0, np.power(x, e) * 255.0)
y = np.minimum(y, 255.0)
index = (np.arange(512) + 256) % 512
shown = y[np.ix_(index, index)].T  # [picture y, picture x]
picture = np.asarray(Image.open(os.path.join(folder, "picture.bmp")).convert("RGB"))
if picture.shape != (512, 512, 3):
    failures.append("picture.bmp is %s" % (picture.shape,))
else:
    if not (np.array_equal(picture[:, :, 0], picture[:, :, 1]) and np.array_equal(picture[:, :, 0], picture[:, :, 2])):
        failures.append("picture.bmp is not grey")
    compare("picture.bmp", picture[:, :, 0], shown)

# The low pass and the inverse.
w, h, lre, lim = read_fft("lowpass.fft")
offset = np.where(np.arange(512) < 256, np.arange(512), 511 - np.arange(512))
distance2 = offset[:, None] ** 2 + offset[None, :] ** 2  # [u, v]
keep = distance2 <= radius * radius
if not (np.array_equal(lre[keep], re[keep]) and np.array_equal(lim[keep], im[keep])):
    failures.append("lowpass.fft changed coefficients inside the radius")
if np.any(lre[~keep] != 0) or np.any(lim[~keep] != 0):
    failures.append("lowpass.fft kept coefficients beyond the radius")
out = np.abs(np.fft.ifft2(lre + 1j * lim)) ** 2  # [u, v] -> sample (u + 1, v + 1)
inverse = np.fromfile(os.path.join(folder, "inverse.u16"), dtype="<u2").reshape(height, width)
compare("inverse.u16", inverse, np.minimum(out.T[:height, :width], 65535.0))

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("spectrum: file, picture and inverse agree with numpy and Pillow")
