"""Targa, portable pixmap and EPS files the program wrote, read by Pillow, netpbm and Ghostscript.

Usage: exchange_check.py FOLDER

For every NAME.tga, NAME.ppm and NAME.eps in FOLDER, NAME.u16 holds the samples that were written
(H x W x 3 little-endian 16-bit values, top row first, red green blue; the three are equal for a
grey file) and NAME.txt the display window "lo hi" of the 8-bit writers. The expected 8-bit
values are computed here: the display stretch for TGA and PPM, round(v / 257) for EPS.
"""
import glob
import io
import os
import re
import subprocess
import sys

import numpy as np
from PIL import Image

L = np.longdouble
assert np.finfo(L).nmant == 63, "numpy longdouble is not the x87 extended type"


def stretch(v, lo, hi):
    """round((v - lo) * s), s = 255 / (hi - lo) kept as a double (1 when equal), in extended
    precision; 255 above hi, then 0 below lo."""
    s = 1.0 if lo == hi else float(L(255) / L(hi - lo))
    d = np.clip(np.rint((v.astype(L) - L(lo)) * L(s)), 0, 255)
    d[v > hi] = 255
    d[v < lo] = 0
    return d.astype(np.uint8)


def samples(stem):
    with open(stem + ".txt") as f:
        w, h, lo, hi = (int(t) for t in f.read().split())
    v = np.fromfile(stem + ".u16", dtype="<u2").reshape(h, w, 3)
    return v, lo, hi


def ppm_pixels(data):
    """Pixels of the binary PPM that Ghostscript or netpbm wrote."""
    with Image.open(io.BytesIO(data)) as im:
        return np.asarray(im.convert("RGB"))


def compare(what, got, expected):
    if got.shape != expected.shape:
        return [f"{what}: shape {got.shape}, expected {expected.shape}"]
    differ = np.argwhere(got != expected)
    if len(differ):
        y, x, c = differ[0]
        return [f"{what}: {len(differ)} values differ, first row {y} column {x} channel {c}: "
                f"{got[y, x, c]} instead of {expected[y, x, c]}"]
    return []


def check_tga(path, stem):
    v, lo, hi = samples(stem)
    expected = stretch(v, lo, hi)
    problems = []
    with Image.open(path) as im:
        if im.mode != "RGB":
            problems.append(f"Pillow mode {im.mode}")
        if im.info.get("orientation") != -1:
            problems.append(f"orientation {im.info.get('orientation')}")
        if im.info.get("id_section") != b"Orvantica":
            problems.append(f"id_section {im.info.get('id_section')!r}")
        problems += compare("Pillow", np.asarray(im.convert("RGB")), expected)
    netpbm = subprocess.run(["tgatoppm", path], capture_output=True, check=True).stdout
    problems += compare("tgatoppm", ppm_pixels(netpbm), expected)
    return problems


def check_ppm(path, stem):
    v, lo, hi = samples(stem)
    expected = stretch(v, lo, hi)
    problems = []
    described = subprocess.run(["pnmfile", path], capture_output=True, text=True, check=True).stdout
    h, w, _ = v.shape
    if not re.search(rf"PPM plain, {w} by {h} +maxval 255", described):
        problems.append(f"pnmfile: {described.strip()}")
    with Image.open(path) as im:
        problems += compare("Pillow", np.asarray(im.convert("RGB")), expected)
    return problems


def check_eps(path, stem):
    v, _, _ = samples(stem)
    expected = np.rint(v / 257.0).astype(np.uint8)
    rendered = subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=ppmraw",
                               "-r72", "-sOutputFile=-", path], capture_output=True, check=True).stdout
    return compare("Ghostscript", ppm_pixels(rendered), expected)


def main(folder):
    checks = {".tga": check_tga, ".ppm": check_ppm, ".eps": check_eps}
    files = sorted(p for p in glob.glob(os.path.join(folder, "*")) if os.path.splitext(p)[1] in checks)
    bad = 0
    for path in files:
        stem, ext = os.path.splitext(path)
        problems = checks[ext](path, stem)
        print(os.path.basename(path), "ok" if not problems else "; ".join(problems))
        bad += bool(problems)
    print(f"{len(files)} files, {bad} with problems")
    return 1 if bad or not files else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
