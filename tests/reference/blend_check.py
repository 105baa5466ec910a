"""Checks the selection blend against numpy's extended precision (the x87 80-bit type on amd64).

Each line: m f v blendK blendFrac."""
import sys
import numpy as np

L = np.longdouble
assert np.finfo(L).nmant == 63, "numpy longdouble is not the x87 extended type"
rows = np.loadtxt(sys.argv[1], dtype=np.float64)
m = rows[:, 0].astype(L)
f = rows[:, 1].astype(L)
v = rows[:, 2].astype(L)
k = L(1) / L(255)
exp_k = np.rint(m * k * f + (L(255) - m) * k * v)
exp_frac = np.rint(m / L(255) * f + (L(255) - m) / L(255) * v)
bad = 0
for i in range(len(rows)):
    if exp_k[i] != L(rows[i, 3]) or exp_frac[i] != L(rows[i, 4]):
        bad += 1
        if bad <= 10:
            print("mismatch", rows[i], exp_k[i], exp_frac[i])
print(f"{len(rows)} cases, {bad} mismatches")
sys.exit(1 if bad else 0)
