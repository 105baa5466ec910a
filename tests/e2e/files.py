"""The files of the end-to-end paths: pictures made with astropy and Pillow, and what the program
leaves (undo slots, saved pictures, settings.txt) read back with the same independent readers.

Pictures are compared as numpy arrays of three planes (red, green, blue), shape (3, height,
width), row 0 the top row of the picture as a person sees it.
"""
import os

import numpy as np
from astropy.io import fits
from PIL import Image


def make_fits(path, width, height, seed, levels=65536):
    """A three-plane 16-bit FITS file of random samples (BITPIX 16, BZERO 32768). With
    levels=256 every sample is a multiple of 257, which an 8-bit writer maps to an exact byte."""
    rng = np.random.default_rng(seed)
    data = rng.integers(0, levels, size=(3, height, width), dtype=np.uint16)
    if levels == 256:
        data = data * np.uint16(257)
    # FITS stores the bottom row first.
    fits.PrimaryHDU(data[:, ::-1, :]).writeto(path, overwrite=True)
    return data


def make_picture(path, width, height, seed):
    """An 8-bit RGB picture of random colours in the format the name's ending gives."""
    rng = np.random.default_rng(seed)
    pixels = rng.integers(0, 256, size=(height, width, 3), dtype=np.uint8)
    options = {"quality": 90} if path.lower().endswith((".jpg", ".jpeg")) else {}
    Image.fromarray(pixels, "RGB").save(path, **options)


def fits_planes(path):
    with fits.open(path) as hdus:
        data = np.asarray(hdus[0].data)
    data = data.astype(np.int64)
    if data.ndim == 2:
        data = np.stack([data] * 3)
    return data[:, ::-1, :].astype(np.uint16)


def picture_planes(path):
    """The picture's red, green and blue as 8-bit planes, decoded by Pillow."""
    with Image.open(path) as picture:
        pixels = np.asarray(picture.convert("RGB"))
    return np.transpose(pixels, (2, 0, 1)).copy()


def slot_planes(folder, k=0):
    """Undo slot k in `folder`: the planes of k.red, k.grn, k.blu and the lines of k.inf. Each
    plane file is W and H (little-endian int32) and then (W + 1) x (H + 1) samples column after
    column, index 0 included; sample (x, y) counts y from the bottom row."""
    planes = []
    for ending in ("red", "grn", "blu"):
        path = os.path.join(folder, f"{k}.{ending}")
        with open(path, "rb") as f:
            raw = f.read()
        w, h = np.frombuffer(raw, "<i4", 2)
        if len(raw) != 8 + 2 * (w + 1) * (h + 1):
            raise ValueError(f"{path}: {len(raw)} bytes for {w} x {h}")
        columns = np.frombuffer(raw, "<u2", offset=8).reshape(w + 1, h + 1)
        planes.append(columns[1:, 1:].T[::-1, :])  # rows top first
    if len({p.shape for p in planes}) != 1:
        raise ValueError(f"slot {k}: planes of different sizes {[p.shape for p in planes]}")
    with open(os.path.join(folder, f"{k}.inf"), "rb") as f:
        info = f.read().decode("latin-1").split("\r\n")
    return np.stack(planes), info[:2]


def difference(actual, expected, what="the planes"):
    """None when equal, else a short description of how they differ."""
    actual = np.asarray(actual)
    expected = np.asarray(expected)
    if actual.shape != expected.shape:
        return f"{what}: shape {actual.shape} where {expected.shape} was expected"
    wrong = np.argwhere(actual != expected)
    if len(wrong) == 0:
        return None
    p, row, column = wrong[0]
    return (f"{what}: {len(wrong)} samples differ, first at plane {p}, row {row} from the top, "
            f"column {column}: {actual[p, row, column]} where {expected[p, row, column]} was expected")


def settings_lines(home):
    """The lines of settings.txt as written, each ended by CR LF."""
    with open(os.path.join(home, "settings.txt"), "rb") as f:
        content = f.read()
    if not content.endswith(b"\r\n"):
        raise ValueError("settings.txt does not end with CR LF")
    return content[:-2].split(b"\r\n")
