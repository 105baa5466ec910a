"""Independent checks of orvantica-rawconv on a tiny DNG written by make_dng.py.

rawconv_check.py CONVERTER FOLDER

dcraw first identifies the DNG (a 32 x 24 RGGB picture); then, for a table of option sets, the
converter's output must hold exactly what `dcraw -c -6` with the same options gives: FITS read
by astropy (rows from the bottom, the header texts as cards), TIFF through ImageMagick, PPM
read directly, BMP read by Pillow as round(v / 257). The histogram file holds 255 shares that
sum to 1 and match numpy's binning of the luminance; the progress file holds 100, or -1 for a
damaged DNG or a bad command line.
"""
import os
import re
import subprocess
import sys

import numpy as np
from astropy.io import fits
from PIL import Image

import make_dng

# Quotes, blanks and an option-like word in the name must not disturb anything.
NAME = "sky \"M 42\" 'x' -o 5"


def parse_pnm(data):
    """A binary P5/P6 picture as rows x columns x channels (uint16)."""
    fields = []
    pos = 2
    while len(fields) < 3:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(int(data[start:pos]))
    pos += 1
    width, height, maximum = fields
    channels = 3 if data[:2] == b"P6" else 1
    dtype = ">u2" if maximum > 255 else "u1"
    samples = np.frombuffer(data[pos:], dtype=dtype, count=width * height * channels)
    return samples.reshape(height, width, channels).astype(np.uint16)


def dcraw(options, path):
    run = subprocess.run(["dcraw", "-c", "-6", *options, path], capture_output=True, check=True)
    return parse_pnm(run.stdout)


def convert(converter, args, progress, env=None):
    if os.path.exists(progress):
        os.remove(progress)
    run = subprocess.run([converter, *args, "--progress", progress], capture_output=True, env=env)
    value = open(progress, "rb").read() if os.path.exists(progress) else None
    return run, value


def histogram_of(picture):
    if picture.shape[2] == 3:
        r, g, b = (picture[:, :, c].astype(np.uint64) for c in range(3))
        bins = (30 * r + 59 * g + 11 * b) * 255 // 6553600
    else:
        bins = picture[:, :, 0].astype(np.uint64) * 255 // 65536
    counts = np.bincount(bins.ravel().astype(np.int64), minlength=255)
    return counts / bins.size


def check(converter, folder):
    dng = os.path.join(folder, NAME + ".dng")
    with open(dng, "wb") as f:
        f.write(make_dng.dng_bytes())
    ident = subprocess.run(["dcraw", "-i", "-v", dng], capture_output=True, text=True)
    if ident.returncode != 0 or "Filter pattern: RG/GB" not in ident.stdout or "32 x 24" not in ident.stdout:
        return f"dcraw does not identify the DNG: {ident.stdout} {ident.stderr}"
    progress = os.path.join(folder, "progress.txt")
    outdir = os.path.join(folder, "out")
    os.makedirs(outdir)
    german = dict(os.environ, LC_ALL="de_DE.UTF-8")
    header = ["--fits", "OBSERVER", "sJane O'Neil", "--fits", "OBJECT", "sM 42",
              "--fits", "TELESCOP", "sNewton 200/1000", "--fits", "COMMENT", "s-o 5 \"quoted\""]
    cases = [
        # (converter options, dcraw options, output file)
        (["--fits", "on", "-o", "1", "-a", "--histogram", "-b", "1.00", *header], ["-o", "1", "-a", "-b", "1.00"],
         NAME + ".fits"),
        (["-T", "-o", "0", "-f", "-b", "1.90"], ["-o", "0", "-f", "-b", "1.90"], NAME + ".tiff"),
        (["-o", "5", "-4", "-b", "0.10"], ["-o", "5", "-4", "-b", "0.10"], NAME + ".ppm"),
        (["-o", "1", "-d", "--histogram"], ["-o", "1", "-d"], NAME + ".ppm"),
        (["-v", "--bmp", "-o", "2", "-a"], ["-o", "2", "-a"], NAME + ".bmp"),
        (["--fits", "on", "-o", "3", "--outdir", outdir], ["-o", "3"], os.path.join("out", NAME + ".fits")),
    ]
    for options, dcraw_options, output in cases:
        run, value = convert(converter, options + [dng], progress, env=german)
        what = " ".join(options)
        if run.returncode != 0 or value != b"100\n":
            return f"{what}: exit {run.returncode}, progress {value!r}, {run.stderr.decode()}"
        reference = dcraw(dcraw_options, dng)
        path = os.path.join(folder, output)
        if output.endswith(".fits"):
            with fits.open(path) as hdul:
                data = hdul[0].data
                cards = hdul[0].header
                # FITS row 1 is the bottom row.
                expected = np.flipud(reference).transpose(2, 0, 1)
                if data.shape != expected.shape or not np.array_equal(data, expected):
                    return f"{what}: FITS data differ from dcraw's"
                if "OBSERVER" in " ".join(options):
                    if (cards.get("OBSERVER"), cards.get("OBJECT"), cards.get("TELESCOP")) != (
                            "Jane O'Neil", "M 42", "Newton 200/1000"):
                        return f"{what}: header texts {cards.get('OBSERVER')!r} {cards.get('OBJECT')!r}"
                    if "-o 5 \"quoted\"" not in str(cards.get("COMMENT")):
                        return f"{what}: COMMENT card {cards.get('COMMENT')!r}"
        elif output.endswith(".tiff"):
            ppm = subprocess.run(["convert", path, "-depth", "16", "ppm:-"], capture_output=True, check=True).stdout
            if not np.array_equal(parse_pnm(ppm), reference):
                return f"{what}: TIFF samples differ from dcraw's"
        elif output.endswith(".ppm"):
            if not np.array_equal(parse_pnm(open(path, "rb").read()), reference):
                return f"{what}: PPM samples differ from dcraw's"
        else:
            picture = np.asarray(Image.open(path).convert("RGB")).astype(np.uint32)
            expected = (reference.astype(np.uint32) + 128) // 257
            if not np.array_equal(picture, expected):
                return f"{what}: BMP samples differ from round(v / 257) of dcraw's"
        if "--histogram" in options:
            text = open(os.path.join(folder, NAME + ".txt")).read()
            lines = text.split("\n")[:-1]
            if len(lines) != 255 or any(not re.fullmatch(r"[0-9.e+-]+", line) for line in lines):
                return f"{what}: histogram file has {len(lines)} lines or a value with a decimal comma"
            shares = np.array([float(line) for line in lines])
            if abs(shares.sum() - 1) > 1e-9:
                return f"{what}: histogram shares sum to {shares.sum()}"
            if not np.allclose(shares, histogram_of(reference), rtol=0, atol=1e-12):
                return f"{what}: histogram differs from numpy's binning"
            os.remove(os.path.join(folder, NAME + ".txt"))
    if os.path.exists(os.path.join(folder, NAME + ".fits.txt")):
        return "a histogram file was named after the output"

    damaged = os.path.join(folder, "damaged.dng")
    with open(damaged, "wb") as f:
        f.write(make_dng.dng_bytes()[:1000])
    run, value = convert(converter, ["--fits", "on", "-o", "1", damaged], progress)
    if run.returncode == 0 or value != b"-1\n" or not run.stderr.strip():
        return f"damaged DNG: exit {run.returncode}, progress {value!r}, stderr {run.stderr!r}"
    if os.path.exists(os.path.join(folder, "damaged.fits")):
        return "damaged DNG: an output file was written"
    run, value = convert(converter, ["--bogus", dng], progress)
    if run.returncode == 0 or value != b"-1\n" or b"--bogus" not in run.stderr:
        return f"unknown option: exit {run.returncode}, progress {value!r}, stderr {run.stderr!r}"
    return None


error = check(sys.argv[1], sys.argv[2])
if error:
    print(error)
    sys.exit(1)
print("ok")
