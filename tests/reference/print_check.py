"""Independent checks of a printed page (PDF) with poppler-utils, Pillow and numpy.

    page PDF PICTURE LEFT TOP RIGHT BOTTOM POSITION SCALING PERCENT
        PDF is one A4 portrait page (595 x 842 pt) printed with the margins LEFT TOP RIGHT BOTTOM
        (points). `pdfimages -list` finds exactly one image, of PICTURE's size, 8-bit RGB and not
        JPEG-compressed; extracted it equals PICTURE (a PNG) pixel for pixel. Rendered by
        `pdftoppm -r 72`, the bounding box of the non-white pixels lies within 2 pixels of where
        the layout puts it: POSITION center, topcenter or topleft of the printable area; SCALING
        normal (96 picture pixels per inch), custom (PERCENT of normal) or fit (the largest size
        inside the printable area).
    width PDF
        prints the width in pixels of the non-white bounding box at 72 dpi.
"""
import os
import re
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image


def run(args):
    r = subprocess.run(args, capture_output=True, text=True)
    if r.returncode != 0:
        raise SystemExit(f"{args[0]} failed: {r.stderr.strip()}")
    return r.stdout


def bounding_box(pdf, work):
    run(["pdftoppm", "-r", "72", "-png", "-singlefile", pdf, os.path.join(work, "page")])
    page = np.asarray(Image.open(os.path.join(work, "page.png")).convert("RGB")).astype(int)
    ink = np.argwhere((page < 250).any(axis=2))
    if ink.size == 0:
        return None, page.shape
    (top, left), (bottom, right) = ink.min(axis=0), ink.max(axis=0) + 1
    return (left, top, right, bottom), page.shape


failures = []
mode = sys.argv[1]
with tempfile.TemporaryDirectory() as work:
    if mode == "width":
        box, _ = bounding_box(sys.argv[2], work)
        print(0 if box is None else box[2] - box[0])
        sys.exit(0)
    if mode != "page":
        raise SystemExit("unknown mode " + mode)
    pdf, picture_png = sys.argv[2], sys.argv[3]
    ml, mt, mr, mb = (float(v) for v in sys.argv[4:8])
    position, scaling, percent = sys.argv[8], sys.argv[9], float(sys.argv[10])
    picture = np.asarray(Image.open(picture_png).convert("RGB"))
    H, W = picture.shape[:2]

    info = run(["pdfinfo", pdf])
    size = re.search(r"Page size:\s+([\d.]+) x ([\d.]+) pts", info)
    pages = re.search(r"Pages:\s+(\d+)", info)
    if not size or round(float(size.group(1))) != 595 or round(float(size.group(2))) != 842:
        failures.append("page size: " + (size.group(0) if size else "none"))
    if not pages or pages.group(1) != "1":
        failures.append("pages: " + (pages.group(1) if pages else "none"))
    page_w, page_h = (float(size.group(1)), float(size.group(2))) if size else (595.276, 841.89)

    rows = run(["pdfimages", "-list", pdf]).splitlines()[2:]
    images = [r.split() for r in rows if r.strip()]
    if len(images) != 1:
        failures.append(f"{len(images)} images in the PDF")
    else:
        _, _, kind, w, h, colour, comp, bpc, enc = images[0][:9]
        if (kind, int(w), int(h), colour, comp, bpc) != ("image", W, H, "rgb", "3", "8") or enc == "jpeg":
            failures.append("image: " + " ".join(images[0][:9]))
        run(["pdfimages", "-png", pdf, os.path.join(work, "img")])
        extracted = np.asarray(Image.open(os.path.join(work, "img-000.png")).convert("RGB"))
        if extracted.shape != picture.shape or not np.array_equal(extracted, picture):
            failures.append("the embedded image differs from the picture")

    pw, ph = page_w - ml - mr, page_h - mt - mb
    scale = {"normal": 72 / 96, "custom": 72 / 96 * percent / 100, "fit": min(pw / W, ph / H)}[scaling]
    w, h = W * scale, H * scale
    x = ml if position == "topleft" else ml + (pw - w) / 2
    y = mt + (ph - h) / 2 if position == "center" else mt
    expected = (x, y, x + w, y + h)
    box, shape = bounding_box(pdf, work)
    if box is None:
        failures.append("nothing printed")
    elif any(abs(b - e) > 2 for b, e in zip(box, expected)):
        failures.append(f"printed at {box}, expected {tuple(round(v, 1) for v in expected)} on a page of {shape[1]} x {shape[0]}")

print("\n".join(failures) if failures else f"{position} {scaling}: as expected")
sys.exit(1 if failures else 0)
