"""FITS files checked against astropy and fitsverify.

  fits_check.py make FOLDER
      writes files with astropy, each holding the sample pattern below, for the program to read.
  fits_check.py verify FILE...
      reads files the program wrote with astropy and fitsverify. Names tell what they hold:
      <anything>_<signed|unsigned>_<planes>_<width>x<height>.fits

Sample pattern (x, y from 1, p the plane): (x*7919 + y*104729 + p*31337 + 12345) & 0xFFFF, with
pixel (x, y) at data[p, y-1, x-1] (the first stored row is the program's bottom row y = 1).
"""
import os
import re
import subprocess
import sys

import numpy as np
from astropy.io import fits


def pattern(planes, height, width):
    p, y, x = np.meshgrid(np.arange(planes), np.arange(1, height + 1), np.arange(1, width + 1), indexing="ij")
    return ((x * 7919 + y * 104729 + p * 31337 + 12345) & 0xFFFF).astype(np.uint16)


def make(folder):
    h, w = 5, 7
    plane = pattern(1, h, w)[0]
    cube = pattern(3, h, w)
    files = {
        "u16.fits": plane,                                   # BITPIX 16 with BZERO 32768
        "i16.fits": plane.view(np.int16),                    # BITPIX 16 without BZERO
        "u8.fits": (plane & 0xFF).astype(np.uint8),          # BITPIX 8
        "cube.fits": cube,                                   # NAXIS3 = 3
        "cube8.fits": (cube & 0xFF).astype(np.uint8),
        "single.fits": pattern(1, h, w),                     # NAXIS3 = 1
        "f32.fits": plane.astype(np.float32),                # BITPIX -32, refused
        "wide.fits": pattern(1, 2, 12000)[0],                # width above 9999
    }
    for name, data in files.items():
        fits.PrimaryHDU(data).writeto(os.path.join(folder, name), overwrite=True)
    print(f"wrote {len(files)} files")
    return 0


def fitsverify_errors(path):
    out = subprocess.run(["fitsverify", path], capture_output=True, text=True).stdout
    m = re.search(r"Verification found (\d+) warning\(s\) and (\d+) error\(s\)", out)
    if not m:
        return -1, out
    return int(m.group(2)), out


def verify(paths):
    bad = 0
    for path in paths:
        m = re.search(r"_(signed|unsigned)_(\d)_(\d+)x(\d+)\.fits$", path)
        signed, planes, width, height = m.group(1) == "signed", int(m.group(2)), int(m.group(3)), int(m.group(4))
        problems = []
        with fits.open(path) as hdul:
            header = hdul[0].header
            data = hdul[0].data
            if signed:
                # astropy applies BZERO: uint16 values equal the program's samples.
                if data.dtype != np.uint16:
                    problems.append(f"dtype {data.dtype}")
                values = data.astype(np.int64)
                if header.get("BZERO") != 32768:
                    problems.append("BZERO missing")
            else:
                values = data.astype(np.int64) % 65536
                if "BZERO" in header:
                    problems.append("BZERO present")
            expected = pattern(planes, height, width).astype(np.int64)
            if planes == 1:
                expected = expected[0]
                if header["NAXIS"] != 2:
                    problems.append("NAXIS")
            elif header["NAXIS"] != 3 or header["NAXIS3"] != 3:
                problems.append("NAXIS3")
            if header["NAXIS1"] != width or header["NAXIS2"] != height:
                problems.append("NAXIS1/NAXIS2")
            if header["CREATOR"] != "Orvantica":
                problems.append("CREATOR")
            if values.shape != expected.shape:
                problems.append(f"shape {values.shape}")
            elif not np.array_equal(values, expected):
                problems.append(f"{int(np.count_nonzero(values != expected))} samples differ")
        if os.path.getsize(path) % 2880:
            problems.append("length not a multiple of 2880")
        errors, report = fitsverify_errors(path)
        if errors != 0:
            problems.append(f"fitsverify errors: {errors}\n{report}")
        print(os.path.basename(path), "ok" if not problems else "; ".join(problems))
        bad += bool(problems)
    return 1 if bad else 0


if __name__ == "__main__":
    if sys.argv[1] == "make":
        sys.exit(make(sys.argv[2]))
    sys.exit(verify(sys.argv[2:]))
