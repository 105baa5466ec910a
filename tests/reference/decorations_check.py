"""Checks frames, grids, the new image, the test images and text against independent models.

Argument: a folder holding cases.txt, one line per case (name, kind, parameters), and three-plane
FITS files <name>_before.fits / <name>_after.fits (and <name>_cov.fits for text) written by the
program. Arrays are read as astropy gives them: data[k, y - 1, x - 1] is plane k at column x and
row y, y = 1 the bottom row; a row counted from the top edge is t = H - y.

Models:
- Frame: with the outer frame the picture moves by (s, s) into a black border of s; the frame of
  width f = s (+2 outer) (-2 smooth edges) covers every pixel with x <= f, x > W - f, y <= f or
  y > H - f, painted once as floor(c*257*p + (1 - p)*old) in extended precision (truncation).
  "Smooth edges" then filters the band of width f + 1 with the 3 x 3 mask of ones, "Smooth more"
  the band of width f + 3 with the 5 x 5 mask of ones, through scipy.ndimage.correlate.
- Grid: columns W - space, W - 2 space, ... >= 1 over all rows and rows space, 2 space, ... over
  columns 1..W - 1, painted like the frame.
- New: 800 x 600, every sample 65535. "Lines": black columns 2, 5, 9, 14, 20, 27, ...; "Grid"
  also the rows at those positions.
- "Color": the palette row band and the red, green and blue ramps (exact), grey marks and ticks
  every round(W/10) columns; the labels "10 %" .. "90 %" and the title are black text: every pixel
  that differs from the model is darker and lies in the Pillow rendering of one of those texts
  (Liberation Sans, the fontconfig substitute for Arial), each label darkens something, and
  nothing is written where a label at column W would stand.
- Text: the coverage a of each pixel (a white text at full opacity on black gives 257 a) must
  match where Pillow's ImageFont.truetype draws the same text (ink box within 2 pixels, clipped
  to columns 1..W - 1 and rows 1..H - 1 counted from the top); on a random background every
  pixel with a = 0 keeps its value and every other becomes rint(p*A*c*257 + (1 - p*A)*old),
  A = a/255, in extended precision; the fully covered inside of the block glyph follows
  rint(p*c*257 + (1 - p)*old)."""
import os
import sys
from fractions import Fraction

import numpy as np
from astropy.io import fits
from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from filter_models import L, blend, convolved  # noqa: E402

FONTS = {
    "LiberationSans": "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "DejaVuSans": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
}
TOLERANCE = 2


def read(folder, name):
    with fits.open(os.path.join(folder, name + ".fits")) as hdul:
        return np.asarray(hdul[0].data).astype(np.int64)


def painted(old, c, opacity):
    """floor(c*257*p + (1 - p)*old) in extended precision."""
    p = L(opacity) / L(100)
    return np.floor(L(c) * L(257) * p + (L(1) - p) * old.astype(L)).astype(np.int64)


def smooth_band(plane, band, r):
    """The band filter of the convolution engine with the (2r+1)^2 mask of ones, full selection:
    candidates x = r+1..W-r, y = r+1..H-r, filtered when y < band, y > H-1-band, x < band or
    x > W-band; neighbours from the unfiltered plane."""
    h, w = plane.shape
    v = convolved(plane, np.ones((2 * r + 1, 2 * r + 1)), 0.0, 1.0)
    y, x = np.mgrid[1:h + 1, 1:w + 1]
    candidate = (x >= r + 1) & (x <= w - r) & (y >= r + 1) & (y <= h - r)
    chosen = candidate & ((y < band) | (y > h - 1 - band) | (x < band) | (x > w - band))
    full = np.full(plane.shape, 255, dtype=np.int64)
    return np.where(chosen, blend(full, v, plane).astype(np.int64), plane)


def check_frame(folder, name, params):
    s, outer, edges, more, opacity, r, g, b = map(int, params)
    before, after = read(folder, name + "_before"), read(folder, name + "_after")
    _, h, w = before.shape
    if outer:
        model = np.zeros((3, h + 2 * s, w + 2 * s), dtype=np.int64)
        model[:, s:s + h, s:s + w] = before
    else:
        model = before.copy()
    _, H, W = model.shape
    f = s + (2 if outer else 0) - (2 if edges else 0)
    y, x = np.mgrid[1:H + 1, 1:W + 1]
    band = (x <= f) | (x > W - f) | (y <= f) | (y > H - f)
    for k, c in enumerate((r, g, b)):
        model[k] = np.where(band, painted(model[k], c, opacity), model[k])
        if edges:
            model[k] = smooth_band(model[k], f + 1, 1)
        if more:
            model[k] = smooth_band(model[k], f + 3, 2)
    return compare(name, after, model)


def check_grid(folder, name, params):
    space, opacity, r, g, b = map(int, params)
    before, after = read(folder, name + "_before"), read(folder, name + "_after")
    _, H, W = before.shape
    y, x = np.mgrid[1:H + 1, 1:W + 1]
    lines = (x <= W - 1) & (((W - x) % space == 0) | (y % space == 0))
    model = before.copy()
    for k, c in enumerate((r, g, b)):
        model[k] = np.where(lines, painted(before[k], c, opacity), before[k])
    problems = compare(name, after, model)
    if name == "grid":
        # Space 20 on 100 x 100: vertical lines at 80, 60, 40, 20; horizontal at rows 20..100.
        vertical = sorted({int(c) for c in range(1, W + 1) if (W - c) % space == 0 and c < W})
        if vertical != [20, 40, 60, 80]:
            problems.append(f"{name}: vertical lines at {vertical}")
    return problems


def line_positions(n):
    positions, previous, spacing = [], 0, 2
    for j in range(1, n + 1):
        if j - previous >= spacing:
            positions.append(j)
            previous, spacing = j, spacing + 1
    return positions


def check_lines(folder, name, params):
    after = read(folder, name + "_after")
    _, H, W = after.shape
    model = np.full(after.shape, 65535, dtype=np.int64)
    columns = line_positions(W)
    if columns[:6] != [2, 5, 9, 14, 20, 27]:
        return [f"{name}: black columns {columns}"]
    model[:, :, [c - 1 for c in columns]] = 0
    if params[0] == "1":
        model[:, [r - 1 for r in line_positions(H)], :] = 0
    return compare(name, after, model)


def check_new(folder, name, params):
    after = read(folder, name + "_after")
    w, h = map(int, params)
    if after.shape != (3, h, w):
        return [f"{name}: shape {after.shape}"]
    return [] if np.all(after == 65535) else [f"{name}: {np.count_nonzero(after != 65535)} samples not 65535"]


def text_ink(text, font_key, size, left, top, W, H):
    """Pillow's ink box (columns, rows from the top; inclusive) of `text` drawn with its cell's
    top-left corner at column `left`, row `top`, clipped to columns 1..W-1, rows 1..H-1."""
    font = ImageFont.truetype(FONTS[font_key], size)
    pad = 4 * size
    canvas = Image.new("L", (W + 2 * pad, H + 2 * pad))
    ImageDraw.Draw(canvas).text((pad + left, pad + top), text, font=font, fill=255, anchor="la")
    box = canvas.crop((pad + 1, pad + 1, pad + W, pad + H)).getbbox()
    if box is None:
        return None
    return box[0] + 1, box[1] + 1, box[2], box[3]


def advance(text, font_key, size):
    return int(round(ImageFont.truetype(FONTS[font_key], size).getlength(text)))


def aligned_left(x, alignment, width):
    return x - width if alignment == 1 else x - width // 2 if alignment == 2 else x


def box_of(changed):
    """Inclusive (left, top, right, bottom) of the true entries of a [t, x - 1] array."""
    rows, cols = np.nonzero(changed)
    if len(rows) == 0:
        return None
    return cols.min() + 1, rows.min(), cols.max() + 1, rows.max()


def near(got, want):
    return got is not None and want is not None and all(abs(a - b) <= TOLERANCE for a, b in zip(got, want))


def check_text(folder, name, params):
    font_key, size, x, y, alignment, opacity, r, g, b = params[:9]
    size, x, y, alignment, opacity = int(size), int(x), int(y), int(alignment), int(opacity)
    text = bytes.fromhex(params[9]).decode("utf-8")
    cov = read(folder, name + "_cov")
    before, after = read(folder, name + "_before"), read(folder, name + "_after")
    _, H, W = before.shape
    problems = []
    if np.any(cov % 257) or np.any(cov[0] != cov[1]) or np.any(cov[0] != cov[2]):
        return [f"{name}: the coverage render is not 257 times one coverage per pixel"]
    a = cov[0] // 257
    top_down = lambda plane: plane[::-1, :]  # index t = H - y

    left = aligned_left(x, alignment, advance(text, font_key, size))
    want = text_ink(text, font_key, size, left, y, W, H)
    got = box_of(top_down(a) > 0)
    if not near(got, want):
        problems.append(f"{name}: covered box {got}, Pillow draws {want}")
    # Column W and the top row H are never written.
    if np.any(after[:, :, W - 1] != before[:, :, W - 1]) or np.any(after[:, H - 1, :] != before[:, H - 1, :]):
        problems.append(f"{name}: column W or row H was written")

    p = L(opacity) / L(100)
    A = a.astype(L) / L(255)
    pa = p * A
    for k, c in enumerate((int(r), int(g), int(b))):
        model = np.where(a > 0, np.rint(pa * L(c) * L(257) + (L(1) - pa) * before[k].astype(L)).astype(np.int64),
                         before[k])
        problems += compare(f"{name} plane {k}", after[k], model)
        full = a == 255
        if name == "block":
            if np.count_nonzero(full) < 400:
                problems.append(f"{name}: only {np.count_nonzero(full)} fully covered pixels")
            exact = np.rint(p * L(c) * L(257) + (L(1) - p) * before[k].astype(L)).astype(np.int64)
            if np.any(after[k][full] != exact[full]):
                problems.append(f"{name}: fully covered pixels of plane {k} do not follow the formula")
    return problems


def check_colour(folder, name, params):
    title = bytes.fromhex(params[0]).decode("utf-8")
    after = read(folder, name + "_after")
    _, H, W = after.shape
    model = np.full(after.shape, 65535, dtype=np.int64)
    v = np.rint(np.arange(1, W + 1).astype(L) / L(W) * L(255)).astype(np.int64)
    palette = (v, 255 - v, v * 3 % 256)
    for i in range(1, H + 1):
        row = i - 1
        if 5 * i < H:
            for k in range(3):
                model[k, row] = palette[k] * 257
        for band in range(1, 4):
            if band * H < 5 * i < (band + 1) * H:
                for k in range(3):
                    model[k, row] = v * 257 if k == band - 1 else 0
    r0 = round(Fraction(4 * H, 5)) + 1
    t = round(Fraction(W, 10))
    model[:, r0 - 1:r0 + 1, :] = 32639
    ticks = [i for i in range(t, W + 1, t)]
    for i in ticks:
        model[:, r0 + 1:r0 + 7, i - 1] = 32639

    problems = []
    if ticks[:2] != [80, 160] or ticks[-1] != 800:
        problems.append(f"{name}: ticks at {ticks}")
    differs = np.any(after != model, axis=0)
    if np.any(after[:, differs] > model[:, differs]):
        problems.append(f"{name}: text made pixels brighter")
    differs_top = differs[::-1, :]
    allowed = np.zeros_like(differs_top)
    boxes = []
    for i in ticks:
        if i == 10 * t:
            continue
        label = f"{round(Fraction(100 * i, W))} %"
        boxes.append((label, text_ink(label, "LiberationSans", 14, i - 10, H - r0 - 30, W, H)))
    width = advance(title, "LiberationSans", 14)
    title_box = text_ink(title, "LiberationSans", 14, W // 2 - width // 2, 40, W, H)
    for label, (x0, t0, x1, t1) in boxes + [("title", title_box)]:
        rows = slice(max(t0 - TOLERANCE, 0), t1 + TOLERANCE + 1)
        allowed[rows, max(x0 - 1 - TOLERANCE, 0):x1 + TOLERANCE] = True
        if label != "title" and not np.any(differs_top[rows, x0 - 1:x1]):
            problems.append(f"{name}: nothing drawn for the label {label!r}")
    if np.any(differs_top & ~allowed):
        rows, cols = np.nonzero(differs_top & ~allowed)
        problems.append(f"{name}: {len(rows)} samples differ outside the texts, first at x={cols[0] + 1} t={rows[0]}")
    if [lbl for lbl, _ in boxes] != [f"{10 * n} %" for n in range(1, 10)]:
        problems.append(f"{name}: labels {[lbl for lbl, _ in boxes]}")
    # Where a label for column 800 would stand, nothing is drawn.
    if np.any(differs_top[H - r0 - 30 - 5:H - r0 - 30 + 20, W - 12:]):
        problems.append(f"{name}: something is drawn at the place of a label for column {W}")
    return problems


def compare(name, got, want):
    if got.shape != want.shape:
        return [f"{name}: shape {got.shape}, expected {want.shape}"]
    bad = np.argwhere(got != want)
    if len(bad) == 0:
        return []
    where = bad[0]
    return [f"{name}: {len(bad)} samples differ, first at {tuple(int(i) for i in where)}: "
            f"got {got[tuple(where)]}, expected {want[tuple(where)]}"]


CHECKS = {"frame": check_frame, "grid": check_grid, "lines": check_lines, "new": check_new, "text": check_text,
          "colour": check_colour}


def main(folder):
    problems = []
    cases = 0
    with open(os.path.join(folder, "cases.txt")) as index:
        for line in index:
            fields = line.split()
            if not fields:
                continue
            name, kind, params = fields[0], fields[1], fields[2:]
            problems += CHECKS[kind](folder, name, params)
            cases += 1
    for p in problems:
        print(p)
    print(f"{cases} cases, {len(problems)} problems")
    return 1 if problems or cases == 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
