"""Checks the colour-space transforms against a model written with numpy's extended precision
(the x87 80-bit type on amd64), and RGB to YIQ against scikit-image's conversion.

Argument: a folder holding cases.txt (one line per case: file name, transform, or several transforms
joined by "+" and applied in turn, as the editor's Layers list converts through RGB) and for each case a
.bin file: int32 width, int32 height, the weights (uint8, unused here), then the three planes
before and the three planes after (uint16), each column by column from x = 1, bottom to top.

Model: each input is normalised to a double a = v × (1/65535) (for YIQ to RGB, I and Q are
un-scaled: v × (1/55006.714789323484975) − 0.5957 and v × (1/62702.118295413230257) − 0.52259),
every constant and step in extended precision; output k = round((M[k]·a + offset_k) × scale_k),
halves to even, clamped to 0..65535. The matrices hold double values. scikit-image's Y row is the
same as ours, so its Y plane lies within 1 count of ours; its I and Q rows differ slightly."""
import os
import sys

import numpy as np
from skimage import color

L = np.longdouble
assert np.finfo(L).nmant == 63, "numpy longdouble is not the x87 extended type"
assert L("0.1") != L(0.1), "numpy does not parse extended-precision literals"

UNIT = L(1) / L(65535)
I_SCALE, Q_SCALE = L("55006.714789323484975"), L("62702.118295413230257")
I_OFF, Q_OFF = L("0.5957"), L("0.52259")
ZERO = L(0)

MATRIX = {
    "rgb2xyz": [[0.49, 0.31, 0.2], [0.17697, 0.8124, 0.01063], [0, 0.01, 0.99]],
    "xyz2rgb": [[2.36461, -0.89654, -0.46807], [-0.51517, 1.42641, 0.08876], [0.0052, -0.01441, 1.0092]],
    "rgb2yiq": [[0.299, 0.587, 0.114], [0.595716, -0.274453, -0.321263], [0.211456, -0.522591, 0.311135]],
    "yiq2rgb": [[1, 0.956295719758948, 0.621024416465261], [1, -0.27212209931851, -0.647380596825695],
                [1, -1.106989016736491, 1.704614998364648]],
}
# (input scales, input offsets, output offsets, output scales)
FORM = {
    "rgb2xyz": ([UNIT] * 3, [ZERO] * 3, [ZERO] * 3, [L(65535)] * 3),
    "xyz2rgb": ([UNIT] * 3, [ZERO] * 3, [ZERO] * 3, [L(65535)] * 3),
    "rgb2yiq": ([UNIT] * 3, [ZERO] * 3, [ZERO, I_OFF, Q_OFF], [L(65535), I_SCALE, Q_SCALE]),
    "yiq2rgb": ([UNIT, L(1) / I_SCALE, L(1) / Q_SCALE], [ZERO, I_OFF, Q_OFF], [ZERO] * 3, [L(65535)] * 3),
}


def model(name, planes):
    m = np.array(MATRIX[name], dtype=np.float64).astype(L)
    in_scale, in_off, out_off, out_scale = FORM[name]
    a = [(planes[j].astype(L) * in_scale[j] - in_off[j]).astype(np.float64).astype(L) for j in range(3)]
    out = []
    for k in range(3):
        s = m[k, 0] * a[0] + m[k, 1] * a[1] + m[k, 2] * a[2]
        out.append(np.clip(np.rint((s + out_off[k]) * out_scale[k]), 0, 65535).astype(np.int64))
    return out


def scikit_yiq(planes):
    """scikit-image's YIQ (slightly different I and Q rows), stored the same way."""
    rgb = np.stack([p.astype(np.float64) / 65535 for p in planes], axis=-1)
    yiq = color.rgb2yiq(rgb)
    return [yiq[:, 0] * 65535, (yiq[:, 1] + 0.5957) * float(I_SCALE), (yiq[:, 2] + 0.52259) * float(Q_SCALE)]


def main(folder):
    bad = 0
    count = 0
    for line in open(os.path.join(folder, "cases.txt")):
        parts = line.split()
        if not parts:
            continue
        name, transform = parts[0], parts[1]
        raw = open(os.path.join(folder, name + ".bin"), "rb").read()
        w, h = (int(v) for v in np.frombuffer(raw[:8], dtype="<i4"))
        n = w * h
        samples = np.frombuffer(raw[8 + n:8 + 13 * n], dtype="<u2").astype(np.int64).reshape(6, n)
        before, after = samples[:3], samples[3:]
        want = before
        for step in transform.split("+"):
            want = model(step, want)
        count += 1
        for k in range(3):
            diff = np.nonzero(want[k] != after[k])[0]
            if len(diff):
                bad += 1
                i = diff[0]
                print(f"{name} output {k + 1}: pixel {i} in {before[:, i]} got {after[k][i]} expected {want[k][i]}"
                      f" ({len(diff)} differ)")
        if transform == "rgb2yiq":
            ref = scikit_yiq(before)
            for k in range(3):
                worst = float(np.max(np.abs(ref[k] - after[k])))
                if worst > (1 if k == 0 else 40):
                    bad += 1
                    print(f"{name} output {k + 1}: {worst:.1f} counts from scikit-image")
    print(f"{count} cases, {bad} mismatches")
    return 1 if bad or count == 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
