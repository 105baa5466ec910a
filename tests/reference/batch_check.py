"""The batch list's combining and animated GIF files checked against independent tools.

  batch_check.py fixtures FOLDER
      Writes the pictures of the batch lists: 24-bit and 8-bit bitmaps with odd widths (Pillow),
      JPEG files (cjpeg of libjpeg-turbo), pictures of another size, a
      one-row pair, a black-and-white pair, and a bitmap named "hidden.png" (an ending the batch
      list does not read).
  batch_check.py combine FOLDER
      FOLDER/combine.json lists runs {"files": [...], "method": M, "fits": NAME or null}. For each,
      a numpy integer model of the list decides which pictures count (the ending ".bmp", ".jpg" or
      "jpeg" in any case, the size of the first picture that loads) and, for n >= 2, computes the
      planes; the program's FITS file (saveFITS48bit, read with astropy, first stored row = the
      bottom row) must hold exactly them. For n <= 1 the program must have written nothing.
  batch_check.py gif FOLDER
      FOLDER/gif.json lists exports {"files": [...], "delay": D, "transparent": [r, g, b] or null,
      "gif": NAME or null}. Each GIF is read by Pillow (frame count, duration = D div 10 * 10 ms,
      loop 0, the pixels) and giftext (GIF89a, one application block before the first image, a
      graphics control block before every image with delay D div 10 and transparency exactly on
      the frames that hold the colour). Frames of at most 256 colours must decode exactly, others
      within a mean error of 6 per channel; transparent pixels are exactly those of the colour.

Model of the methods (a: per-pixel sums as integers, n: pictures used, M: the largest sum over
all three channels, stretch(a) = a * 65535 // M, or a when M is 0):
  Mean                      a // n
  MeanStretched             stretch(sum)
  MaximumBrightness         stretch(the pixel of the first picture with the strictly highest
                            30 R + 59 G + 11 B)
  Rms                       s = sqrt(sum of squares) / n in float64, trunc(s * 65535 / max s)
  NoiseLevel                stretch(sum over the later pictures of |first - picture|)
"""
import json
import os
import re
import subprocess
import sys

import numpy as np
from astropy.io import fits
from PIL import Image

from calibration_check import write_jpeg

failures = []


def fail(name, why):
    failures.append(f"{name}: {why}")


def path(folder, name):
    return os.path.join(folder, name)


# ---- fixtures ----------------------------------------------------------------------------


def fixtures(folder):
    rng = np.random.RandomState(20240724)
    os.makedirs(folder, exist_ok=True)

    def bmp(name, rgb):
        Image.fromarray(np.asarray(rgb, dtype=np.uint8), "RGB").save(path(folder, name), format="BMP")

    def noise(w, h):
        return rng.randint(0, 256, size=(h, w, 3)).astype(np.uint8)

    for k in range(1, 4):
        bmp(f"p{k}.bmp", noise(7, 5))
    bmp("p4.BMP", noise(7, 5))
    bmp("wide.bmp", noise(9, 5))
    bmp("hidden.png", noise(7, 5))
    # An 8-bit bitmap with a palette of 16 colours.
    Image.fromarray(rng.randint(0, 16, size=(5, 7)).astype(np.uint8) * 16, "L").convert("P").save(
        path(folder, "pal8.bmp"), format="BMP")
    y, x = np.mgrid[0:5, 0:7]
    smooth = np.stack([x * 30 + 20, y * 40 + 10, (x + y) * 15 + 60], axis=-1).astype(np.uint8)
    write_jpeg(folder, "photo", smooth)
    write_jpeg(folder, "photo2", np.ascontiguousarray(smooth[:, ::-1, :]))
    os.replace(path(folder, "photo2.jpg"), path(folder, "photo2.JPEG"))
    # Black and white: both white in the top-left quarter.
    bw1 = np.zeros((3, 5, 3), np.uint8)
    bw1[:, :3] = 255
    bw2 = np.zeros((3, 5, 3), np.uint8)
    bw2[:2, :] = 255
    bmp("bw1.bmp", bw1)
    bmp("bw2.bmp", bw2)
    bmp("row1.bmp", noise(6, 1))
    bmp("row2.bmp", noise(6, 1))

    # Frames for the GIF: few colours, with and without magenta (the transparent colour).
    colours = rng.randint(0, 256, size=(40, 3)).astype(np.uint8)
    for k in range(1, 4):
        few = colours[rng.randint(0, 40, size=(6, 9))]
        if k < 3:
            few[1 + k, 2:5] = (255, 0, 255)
        bmp(f"few{k}.bmp", few)
    # Natural-looking frames of many colours; the first holds a magenta block.
    y, x = np.mgrid[0:30, 0:41]
    for k in range(1, 3):
        base = np.stack([x * 6 + k * 20, y * 8, 255 - x * 3 - y * 2], axis=-1).astype(np.int64)
        frame = np.clip(base + rng.randint(-12, 13, size=base.shape), 0, 255).astype(np.uint8)
        if k == 1:
            frame[4:9, 10:17] = (255, 0, 255)
        bmp(f"smooth{k}.bmp", frame)
    print("fixtures written")
    return 0


# ---- the list model ----------------------------------------------------------------------


def readable(name):
    return name[-4:].lower() in (".bmp", ".jpg", "jpeg")


def used_pictures(files):
    """The pictures of the list that count: readable names, the first picture's size."""
    pictures = []
    size = None
    for name in files:
        if not readable(name):
            continue
        with Image.open(name) as im:
            rgb = np.asarray(im.convert("RGB"))
        if size is None:
            size = rgb.shape
        if rgb.shape == size:
            pictures.append(rgb)
    return pictures


def stretch(a):
    m = int(a.max())
    return a if m == 0 else a * 65535 // m


def model(method, pictures):
    stack = np.stack(pictures).astype(np.int64)  # n, H, W, 3
    n = len(pictures)
    if method == "Mean":
        return stack.sum(axis=0) // n
    if method == "MeanStretched":
        return stretch(stack.sum(axis=0))
    if method == "MaximumBrightness":
        best = stack[0].copy()
        for p in stack[1:]:
            lum_best = 30 * best[..., 0] + 59 * best[..., 1] + 11 * best[..., 2]
            lum_p = 30 * p[..., 0] + 59 * p[..., 1] + 11 * p[..., 2]
            brighter = lum_best < lum_p
            best[brighter] = p[brighter]
        return stretch(best)
    if method == "Rms":
        s = np.sqrt((stack * stack).sum(axis=0).astype(np.float64)) / np.float64(n)
        m = s.max()
        return np.trunc(s if m == 0 else s * 65535 / m).astype(np.int64)
    if method == "NoiseLevel":
        return stretch(np.abs(stack[1:] - stack[0]).sum(axis=0))
    raise ValueError(method)


def fits_planes(name):
    with fits.open(name) as hdul:
        header = hdul[0].header
        data = hdul[0].data.astype(np.int64)
        if "BZERO" not in header:
            data %= 65536
    # Planes, rows from the bottom, columns → rows from the top, columns, channels.
    return np.transpose(data[:, ::-1, :], (1, 2, 0))


def combine(folder):
    with open(path(folder, "combine.json")) as f:
        runs = json.load(f)
    for run in runs:
        label = f"{run['case']} {run['method']}"
        files = [path(folder, name) for name in run["files"]]
        pictures = used_pictures(files)
        if len(pictures) <= 1:
            if run["fits"] is not None:
                fail(label, f"{len(pictures)} usable picture(s), yet the program made an image")
            continue
        if run["fits"] is None:
            fail(label, f"{len(pictures)} usable pictures, yet the program made no image")
            continue
        want = model(run["method"], pictures)
        got = fits_planes(path(folder, run["fits"]))
        if got.shape != want.shape:
            fail(label, f"shape {got.shape}, expected {want.shape}")
            continue
        wrong = np.argwhere(got != want)
        if len(wrong):
            r, c, ch = wrong[0]
            fail(label, f"{len(wrong)} samples differ, first at row {r} column {c} channel {ch}: "
                        f"{got[r, c, ch]} instead of {want[r, c, ch]}")
    print(f"{len(runs)} combining runs checked")


# ---- animated GIF ------------------------------------------------------------------------


def giftext_blocks(name):
    """The blocks giftext lists, in order: ("app",), ("gcb", delay, transparent index or None),
    ("image", has local colour map)."""
    out = subprocess.run(["giftext", name], capture_output=True, text=True, check=True).stdout
    blocks = []
    lines = out.splitlines()
    for i, line in enumerate(lines):
        if "application block" in line:
            blocks.append(("app",))
        elif "graphics control" in line:
            fields = {}
            for follow in lines[i + 1:i + 6]:
                m = re.match(r"\s*([A-Za-z ]+):\s*(\S+)", follow)
                if m:
                    fields[m.group(1).strip()] = m.group(2)
            transparent = int(fields["Transparent Index"]) if fields.get("Transparency on") == "yes" else None
            blocks.append(("gcb", int(fields["DelayTime"]), transparent))
        elif re.match(r"Image #\d+:", line):
            local = any("Image Has Color Map" in l for l in lines[i + 1:i + 5])
            blocks.append(("image", local))
    return blocks


def check_gif(folder, export):
    name = export["gif"]
    label = name or "(no file)"
    files = [path(folder, f) for f in export["files"]]
    pictures = used_pictures(files)
    if not pictures:
        if name is not None:
            fail(label, "no usable picture, yet a file was written")
        return
    if name is None:
        fail(label, "usable pictures, yet no file was written")
        return
    gif = path(folder, name)
    delay = export["delay"] // 10
    colour = export["transparent"]
    holds = [colour is not None and bool(np.all(p == colour, axis=-1).any()) for p in pictures]

    with open(gif, "rb") as f:
        if f.read(6) != b"GIF89a":
            fail(label, "not a GIF89a file")
    blocks = giftext_blocks(gif)
    images = [i for i, b in enumerate(blocks) if b[0] == "image"]
    apps = [i for i, b in enumerate(blocks) if b[0] == "app"]
    if len(images) != len(pictures):
        fail(label, f"giftext lists {len(images)} images, expected {len(pictures)}")
        return
    if len(apps) != 1 or apps[0] > images[0]:
        fail(label, f"one application block before the first image expected: {blocks}")
    for k, i in enumerate(images):
        if not blocks[i][1]:
            fail(label, f"image {k} has no local colour map")
        gcb = blocks[i - 1] if i > 0 else None
        if gcb is None or gcb[0] != "gcb":
            fail(label, f"image {k} has no graphics control block before it")
            continue
        if gcb[1] != delay:
            fail(label, f"image {k}: delay {gcb[1]}, expected {delay}")
        if (gcb[2] is not None) != holds[k]:
            fail(label, f"image {k}: transparency {gcb[2]}, the frame {'holds' if holds[k] else 'lacks'} the colour")

    with Image.open(gif) as im:
        if im.n_frames != len(pictures):
            fail(label, f"Pillow reads {im.n_frames} frames, expected {len(pictures)}")
            return
        if im.info.get("loop") != 0:
            fail(label, f"loop {im.info.get('loop')}, expected 0")
        if ("transparency" in im.info) != holds[0]:
            fail(label, f"first frame: transparency {im.info.get('transparency')}")
        if holds[0]:
            # The first frame's indices: transparent exactly where the picture has the colour.
            indices = np.asarray(im)
            mask = np.all(pictures[0] == colour, axis=-1)
            if not np.array_equal(indices == im.info["transparency"], mask):
                fail(label, "first frame: the transparent index is not exactly the colour's pixels")
        previous = None
        for k, source in enumerate(pictures):
            im.seek(k)
            if im.info.get("duration") != delay * 10:
                fail(label, f"frame {k}: duration {im.info.get('duration')}, expected {delay * 10}")
            frame = np.asarray(im.convert("RGB")).astype(np.int64)
            if frame.shape != source.shape:
                fail(label, f"frame {k}: shape {frame.shape}")
                return
            shown = np.ones(source.shape[:2], bool)
            if holds[k]:
                shown = ~np.all(source == colour, axis=-1)
                # Transparent pixels show what was there before (the colour itself in frame 0).
                behind = np.array(colour) if previous is None else previous[~shown]
                if not np.array_equal(frame[~shown], np.broadcast_to(behind, frame[~shown].shape)):
                    fail(label, f"frame {k}: transparent pixels do not show what is behind them")
            colours = len(np.unique(source.reshape(-1, 3), axis=0))
            diff = np.abs(frame[shown] - source[shown].astype(np.int64))
            if colours <= 256:
                if diff.any():
                    fail(label, f"frame {k}: {int(np.count_nonzero(diff.any(axis=1)))} pixels differ")
            else:
                error = diff.mean(axis=0)
                if (error > 6).any():
                    fail(label, f"frame {k}: mean error {error} per channel")
            previous = frame


def gifs(folder):
    with open(path(folder, "gif.json")) as f:
        exports = json.load(f)
    for export in exports:
        check_gif(folder, export)
    print(f"{len(exports)} animations checked")


if __name__ == "__main__":
    mode, folder = sys.argv[1], sys.argv[2]
    if mode == "fixtures":
        sys.exit(fixtures(folder))
    {"combine": combine, "gif": gifs}[mode](folder)
    for line in failures:
        print(line)
    sys.exit(1 if failures else 0)
