"""Checks the frame processing of video capture against a numpy model of each step, and (with
the first argument "saved") the frames the window saved, read with Pillow.

Argument: a folder holding cases.json (written by tests/acquisition/frame_processor_test.cpp):
per case the frame size, the processing settings and per tick the input and output frames
(files of width × height × 3 bytes: red, green, blue, scan line 0 first) with what the tick
reported (a finished frame, motion compared, changed pixels, percent, camera fired).

Model, step by step on each tick:
  "Uniform"   per channel round((v − min)·255/(max − min)); a constant channel becomes 0.
  "CDF"       per channel c = cumsum(histogram)/N, round(c[v]·255) on scan lines 1..H−1 (not
              while averaging: then on the averaged frame).
  gamma       g = slider/50 + 1, round(((1 − g)x² + g·x)·255), x = v/255 in extended precision;
              RGB only when the slider is not 0; "Grayscale" R = G = B = round(0.3R + 0.59G +
              0.11B); "Pseudo-color" the tables at that luminance.
  average     sums per channel; after n frames round(sum/n), then CDF, then motion.
  motion      changed where any |reference − value| > T; the reference takes the values before
              a changed pixel is painted (luminance, 0, 0); the first compared frame only sets
              it; the share is changed/((W − 1)(H − 1))·100 (W·H when W or H is 1).
Rounding is to nearest, halves to even (numpy's rint).

"saved FOLDER": FOLDER/saved.json lists bitmap files with the frame each should hold (a .rgb file
as above, or null for a picture only checked to be readable); each must be a 32-bit bitmap that
Pillow reads as that frame."""
import json
import os
import sys

import numpy as np

L = np.longdouble
assert np.finfo(L).nmant == 63, "numpy longdouble is not the x87 extended type"


def luminance(r, g, b):
    v = L("0.3") * r.astype(L) + L("0.59") * g.astype(L) + L("0.11") * b.astype(L)
    return np.clip(np.rint(v), 0, 255).astype(np.int64)


def uniform(ch):
    lo, hi = int(ch.min()), int(ch.max())
    if lo == hi:
        return np.zeros_like(ch)
    return np.rint((ch - lo) * 255 / (hi - lo)).astype(np.int64)


def cdf(ch):
    """Equalised channel; scan line 0 keeps its values."""
    cum = np.cumsum(np.bincount(ch.ravel(), minlength=256))
    table = np.clip(np.rint(cum * 255 / ch.size), 0, 255).astype(np.int64)
    out = table[ch]
    out[0, :] = ch[0, :]
    return out


def gamma_curve(ch, slider):
    g = L(slider) / L(50) + L(1)
    x = ch.astype(L) / L(255)
    return np.clip(np.rint(((L(1) - g) * x * x + g * x) * L(255)), 0, 255).astype(np.int64)


def palette(rgb, case):
    r, g, b = (rgb[..., i] for i in range(3))
    if case["palette"] == "rgb":
        if case["gamma"] != 0:
            r, g, b = (gamma_curve(c, case["gamma"]) for c in (r, g, b))
        return np.stack([r, g, b], axis=-1)
    if case["gamma"] != 0:
        r, g, b = (gamma_curve(c, case["gamma"]) for c in (r, g, b))
    lum = luminance(r, g, b)
    if case["palette"] == "grey":
        return np.stack([lum, lum, lum], axis=-1)
    table = np.array(case["pseudo"], dtype=np.int64)
    return table[lum]


class Model:
    def __init__(self, case):
        self.case = case
        self.sums = None
        self.count = 0
        self.reference = None

    def motion(self, frame, report):
        case = self.case
        if not case["motion"]:
            return frame
        if self.reference is None:
            self.reference = frame.copy()
            return frame
        moved = (np.abs(self.reference - frame) > case["threshold"]).any(axis=-1)
        self.reference = frame.copy()
        out = frame.copy()
        lum = luminance(frame[..., 0], frame[..., 1], frame[..., 2])
        out[moved] = np.stack([lum[moved], np.zeros_like(lum[moved]), np.zeros_like(lum[moved])], axis=-1)
        h, w = frame.shape[:2]
        area = (w - 1) * (h - 1) if w > 1 and h > 1 else w * h
        changed = int(moved.sum())
        report.update(compared=True, changed=changed, percent=changed / area * 100,
                      fire=case["capture"] and changed * 100 >= case["percent"] * area)
        return out

    def tick(self, frame):
        """The frame after the tick (None when not finished) and what the tick reports."""
        case = self.case
        report = dict(compared=False, changed=0, percent=0.0, fire=False)
        f = frame.astype(np.int64)
        if case["uniform"]:
            f = np.stack([uniform(f[..., i]) for i in range(3)], axis=-1)
        if case["cdf"] and not case["average"]:
            f = np.stack([cdf(f[..., i]) for i in range(3)], axis=-1)
        f = palette(f, case)
        if not case["average"]:
            return self.motion(f, report), report
        self.sums = f if self.sums is None else self.sums + f
        self.count += 1
        if self.count < case["frames"]:
            return None, report
        f = np.clip(np.rint(self.sums / case["frames"]), 0, 255).astype(np.int64)
        self.sums, self.count = None, 0
        if case["cdf"]:
            f = np.stack([cdf(f[..., i]) for i in range(3)], axis=-1)
        return self.motion(f, report), report


def read_frame(folder, name, w, h):
    data = np.fromfile(os.path.join(folder, name), dtype=np.uint8)
    return data.reshape(h, w, 3)


def check_saved(folder):
    from PIL import Image
    with open(os.path.join(folder, "saved.json")) as f:
        saved = json.load(f)
    failures = 0
    for entry in saved:
        path = entry["bmp"]
        with open(path, "rb") as f:
            header = f.read(30)
        bits = int.from_bytes(header[28:30], "little")
        with Image.open(path) as im:
            got = np.asarray(im.convert("RGB"))
        if bits != 32:
            print(f"{path}: {bits} bits per pixel")
            failures += 1
        if entry["rgb"] is not None:
            h, w = got.shape[:2]
            expected = read_frame(folder, entry["rgb"], w, h) if os.path.getsize(
                os.path.join(folder, entry["rgb"])) == w * h * 3 else None
            if expected is None or not np.array_equal(got, expected):
                print(f"{path}: pixels differ from {entry['rgb']}")
                failures += 1
    print(f"{len(saved)} saved frames checked, {failures} differences")
    sys.exit(1 if failures else 0)


def main():
    if sys.argv[1] == "saved":
        check_saved(sys.argv[2])
    folder = sys.argv[1]
    with open(os.path.join(folder, "cases.json")) as f:
        cases = json.load(f)
    failures = 0
    for case in cases:
        model = Model(case)
        w, h = case["width"], case["height"]
        for i, tick in enumerate(case["ticks"]):
            expected, report = model.tick(read_frame(folder, tick["in"], w, h))
            where = f"{case['name']} tick {i}"
            if tick["completed"] != (expected is not None):
                print(f"{where}: finished {tick['completed']}, model {expected is not None}")
                failures += 1
                continue
            if expected is not None:
                got = read_frame(folder, tick["out"], w, h).astype(np.int64)
                bad = np.argwhere(got != expected)
                if len(bad):
                    y, x, c = bad[0]
                    print(f"{where}: {len(bad)} values differ, first at x={x} y={y} channel {c}: "
                          f"{got[y, x, c]} vs model {expected[y, x, c]}")
                    failures += 1
            for key in ("compared", "changed", "fire"):
                if tick[key] != report[key]:
                    print(f"{where}: {key} {tick[key]}, model {report[key]}")
                    failures += 1
            if abs(tick["percent"] - report["percent"]) > 1e-9:
                print(f"{where}: percent {tick['percent']}, model {report['percent']}")
                failures += 1
    checked = sum(len(c["ticks"]) for c in cases)
    print(f"{checked} ticks of {len(cases)} cases checked, {failures} differences")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
