"""Independent checks of the editor's clipboard pictures with Pillow and numpy.

    make FOLDER W H SEED
        writes FOLDER/picture.png: a random W x H RGB picture (no alpha) made with Pillow.
    paste FOLDER SLOTS
        the test pasted picture.png and took undo slot 0 into the folder SLOTS (ending with '/');
        each colour plane of the slot must hold rgb[::-1, :, c].T * 257 (plane column x = picture
        column x - 1, plane row y = picture row H - y) with index 0 of both levels zero, and the
        slot's colour space must be RGB.
    copy FOLDER
        FOLDER/params.txt holds "W H LO HI GREY"; plane1.raw (and plane2.raw, plane3.raw unless
        GREY) hold the planes as stored ((W + 1) x (H + 1) little-endian samples, column by
        column); copy.png is the copied picture. Each channel must be
        rint((v - lo) * 255 / (hi - lo)), 255 where v > hi, 0 where v < lo (one grey value in all
        three channels when GREY), with picture row r showing image row H - r.
"""
import os
import sys

import numpy as np
from PIL import Image

mode, folder = sys.argv[1], sys.argv[2]
failures = []

if mode == "make":
    w, h, seed = (int(t) for t in sys.argv[3:6])
    rng = np.random.default_rng(seed)
    rgb = rng.integers(0, 256, size=(h, w, 3), dtype=np.uint8)
    Image.fromarray(rgb, "RGB").save(os.path.join(folder, "picture.png"))
    print("picture written")
    sys.exit(0)

if mode == "paste":
    slots = sys.argv[3]
    rgb = np.asarray(Image.open(os.path.join(folder, "picture.png")).convert("RGB"))
    H, W = rgb.shape[:2]
    for c, ext in enumerate(["red", "grn", "blu"]):
        path = os.path.join(slots, "0." + ext)
        w, h = np.fromfile(path, "<i4", 2)
        if (w, h) != (W, H):
            failures.append(f"{ext}: slot holds {w} x {h}, picture is {W} x {H}")
            continue
        a = np.fromfile(path, "<u2", offset=8).reshape(W + 1, H + 1)  # one row per column x
        expected = rgb[::-1, :, c].T.astype(np.uint16) * 257
        if not np.array_equal(a[1:, 1:], expected):
            bad = np.argwhere(a[1:, 1:] != expected)[0]
            failures.append(f"{ext}: first difference at x={bad[0] + 1} y={bad[1] + 1}")
        if a[0, :].any() or a[:, 0].any():
            failures.append(f"{ext}: index 0 holds samples")
    with open(os.path.join(slots, "0.inf"), "rb") as f:
        if not f.read().startswith(b"RGB\r\n"):
            failures.append("the slot's colour space is not RGB")

elif mode == "copy":
    with open(os.path.join(folder, "params.txt")) as f:
        W, H, lo, hi, grey = (int(t) for t in f.read().split())
    names = ["plane1.raw"] if grey else ["plane1.raw", "plane2.raw", "plane3.raw"]
    picture = np.asarray(Image.open(os.path.join(folder, "copy.png")).convert("RGB"))
    if picture.shape != (H, W, 3):
        failures.append(f"picture is {picture.shape}, expected {(H, W, 3)}")
    else:
        for c in range(3):
            plane = np.fromfile(os.path.join(folder, names[0 if grey else c]), "<u2").reshape(W + 1, H + 1)
            v = plane[1:, 1:].T[::-1].astype(np.float64)  # picture layout: row 0 is image row H
            expected = np.rint((v - lo) * 255.0 / (hi - lo))
            expected = np.where(v > hi, 255, expected)
            expected = np.where(v < lo, 0, expected).astype(np.uint8)
            if not np.array_equal(picture[:, :, c], expected):
                r, x = np.argwhere(picture[:, :, c] != expected)[0]
                failures.append(f"channel {c}: row {r} column {x} is {picture[r, x, c]}, expected {expected[r, x]}")
else:
    failures.append("unknown mode " + mode)

print("\n".join(failures) if failures else mode + ": as expected")
sys.exit(1 if failures else 0)
