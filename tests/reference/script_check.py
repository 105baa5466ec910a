"""Scripts' results checked against astropy, Pillow and numpy.

  script_check.py fixtures FOLDER
      Writes FITS files with astropy into FOLDER (unsigned 16-bit data, stored as BITPIX 16 with
      BZERO 32768): "b.fits" (one 9 x 7 plane), "a.fits" (three 8 x 6 planes), "C.fits" (one 5 x 4
      plane of bright samples, so that adding 500 clips) and "d.FITS.txt" (no FITS ending).
  script_check.py fits FOLDER OUTPUT
      The files of FOLDER ending in ".fits" in any case, sorted by name regardless of case, were run
      through "layer(1);brightness(500);save_fits16bit;". File k must have given OUTPUT/save00k.fits
      and nothing else there: read by astropy, BITPIX 16, BZERO 32768, and data equal to
      min(first plane + 500, 65535), rows in the stored order (the first stored row is the bottom).
  script_check.py bmp FOLDER
      FOLDER/planes.u16 holds int32 w, h and the red, green and blue planes (rows from the bottom);
      FOLDER/save001.bmp is what "save_bmp;" wrote from them. Read by Pillow (top row first), each
      channel must be round(v / 257) of its plane, the plane's rows reversed.
  script_check.py crop FOLDER
      FOLDER/cases.txt lists "name x1 y1 x2 y2"; name.before and name.after hold int32 w, h and the
      three planes (rows from the bottom) before and after "crop(x1;y1;x2;y2);". Seen top row first,
      every plane after must be exactly numpy's slice [y1:y2, x1:x2] of the plane before.
"""
import os
import sys

import numpy as np
from astropy.io import fits
from PIL import Image

failures = []


def fail(name, why):
    failures.append(f"{name}: {why}")


def fixtures(folder):
    rng = np.random.RandomState(20240901)
    files = {
        "b.fits": rng.randint(0, 65536, (7, 9)).astype(np.uint16),
        "a.fits": rng.randint(0, 65536, (3, 6, 8)).astype(np.uint16),
        "C.fits": rng.randint(64800, 65536, (4, 5)).astype(np.uint16),
        "d.FITS.txt": rng.randint(0, 65536, (4, 5)).astype(np.uint16),
    }
    for name, data in files.items():
        fits.PrimaryHDU(data).writeto(os.path.join(folder, name), overwrite=True, output_verify="exception")
    print(f"wrote {len(files)} files")


def check_fits(folder, output):
    inputs = sorted((n for n in os.listdir(folder) if n.lower().endswith(".fits")), key=lambda n: (n.lower(), n))
    expected_names = [f"save{k:03d}.fits" for k in range(1, len(inputs) + 1)]
    if sorted(os.listdir(output)) != expected_names:
        fail("output", f"holds {sorted(os.listdir(output))}, expected {expected_names}")
        return
    for source, saved in zip(inputs, expected_names):
        with fits.open(os.path.join(folder, source)) as hdul:
            data = hdul[0].data
            first = data if data.ndim == 2 else data[0]
        with fits.open(os.path.join(output, saved), do_not_scale_image_data=True) as hdul:
            header = hdul[0].header
            if header["BITPIX"] != 16 or header.get("BZERO") != 32768 or header["NAXIS"] != 2:
                fail(saved, f"BITPIX {header['BITPIX']}, BZERO {header.get('BZERO')}, NAXIS {header['NAXIS']}")
                continue
        with fits.open(os.path.join(output, saved)) as hdul:
            got = hdul[0].data
        want = np.minimum(first.astype(np.int64) + 500, 65535)
        if got.shape != want.shape:
            fail(saved, f"shape {got.shape}, expected {want.shape} from {source}")
        elif not np.array_equal(got.astype(np.int64), want):
            fail(saved, f"{int(np.count_nonzero(got != want))} samples differ from {source} + 500")
    print(f"checked {len(inputs)} files")


def read_planes(path):
    w, h = np.fromfile(path, "<i4", 2)
    planes = np.fromfile(path, "<u2", offset=8).reshape(3, h, w)
    return planes[:, ::-1, :]  # top row first


def check_bmp(folder):
    planes = read_planes(os.path.join(folder, "planes.u16"))
    with Image.open(os.path.join(folder, "save001.bmp")) as img:
        img.load()
        got = np.asarray(img.convert("RGB")).astype(np.int64)
    want = np.round(planes.transpose(1, 2, 0) / 257.0).astype(np.int64)
    if got.shape != want.shape:
        fail("save001.bmp", f"shape {got.shape}, expected {want.shape}")
    elif not np.array_equal(got, want):
        fail("save001.bmp", f"{int(np.count_nonzero(got != want))} channel values differ from round(v / 257)")
    print("checked save001.bmp")


def check_crop(folder):
    count = 0
    with open(os.path.join(folder, "cases.txt")) as cases:
        for line in cases:
            name, *corners = line.split()
            x1, y1, x2, y2 = map(int, corners)
            before = read_planes(os.path.join(folder, name + ".before"))
            after = read_planes(os.path.join(folder, name + ".after"))
            want = before[:, y1:y2, x1:x2]
            if after.shape != want.shape:
                fail(name, f"shape {after.shape}, numpy slice {want.shape}")
            elif not np.array_equal(after, want):
                fail(name, "samples differ from the numpy slice")
            count += 1
    print(f"checked {count} crops")


def main():
    mode, folder = sys.argv[1], sys.argv[2]
    if mode == "fixtures":
        fixtures(folder)
    elif mode == "fits":
        check_fits(folder, sys.argv[3])
    elif mode == "bmp":
        check_bmp(folder)
    elif mode == "crop":
        check_crop(folder)
    else:
        print(f"unknown mode {mode}")
        return 2
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
