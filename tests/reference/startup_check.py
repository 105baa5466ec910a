"""The program started with a FITS file: undo slot 0 checked against the file with astropy.

  startup_check.py make FOLDER [NAME WIDTH HEIGHT SEED]
      writes FOLDER/NAME (start.fits) with astropy: three planes of WIDTH x HEIGHT (9 x 6)
      random 16-bit values (BITPIX 16, BZERO 32768), seeded with SEED so that every run gets the
      same file.
  startup_check.py check FITS TEMPFOLDER
      reads FITS with astropy and checks TEMPFOLDER/0.red, 0.grn, 0.blu and 0.inf: each plane
      file is W and H (little-endian int32) followed by the (W + 1) x (H + 1) samples column after
      column (index 0 included); sample (x, y) of plane p is data[p, y - 1, x - 1], the first
      stored row being the bottom row y = 1. 0.inf names the colour space RGB and the composite.
"""
import os
import sys

import numpy as np
from astropy.io import fits


def make(folder, name="start.fits", width=9, height=6, seed=20240229):
    rng = np.random.default_rng(seed)
    data = rng.integers(0, 65536, size=(3, height, width), dtype=np.uint16)
    fits.PrimaryHDU(data).writeto(os.path.join(folder, name), overwrite=True)
    print(name, "written")
    return 0


def check(path, folder):
    data = fits.getdata(path).astype(np.uint16)
    planes, height, width = data.shape
    failures = []
    for p, ext in enumerate(["red", "grn", "blu"]):
        slot = os.path.join(folder, "0." + ext)
        w, h = np.fromfile(slot, "<i4", 2)
        if (w, h) != (width, height) or os.path.getsize(slot) != 8 + 2 * (w + 1) * (h + 1):
            failures.append(f"{ext}: {w} x {h}, {os.path.getsize(slot)} bytes")
            continue
        samples = np.fromfile(slot, "<u2", offset=8).reshape(w + 1, h + 1)  # one row per column x
        if not np.array_equal(samples[1:, 1:], data[p].T):
            failures.append(f"{ext}: samples differ from plane {p} of the file")
    with open(os.path.join(folder, "0.inf"), "rb") as f:
        info = f.read()
    if info != b"RGB\r\nrgb\r\n":
        failures.append(f"0.inf holds {info!r}")
    print("\n".join(failures) if failures else "undo slot 0 holds the file's planes")
    return 1 if failures else 0


if __name__ == "__main__":
    if sys.argv[1] == "make":
        extra = sys.argv[3:]
        sys.exit(make(sys.argv[2], *(extra[:1] + [int(v) for v in extra[1:]])))
    sys.exit(check(sys.argv[2], sys.argv[3]))
