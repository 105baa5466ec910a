"""Reads undo slot 0 and a channel snapshot with numpy and checks their layout.

Arguments: temp folder (ending with '/'), W, H, snapshot file.
The test wrote image 4: sample(c, x, y) = 4000 + 100 c + 10 x + y for x = 1..W, y = 1..H,
every index-0 entry 0xABCD; the snapshot holds the blue plane's samples."""
import os
import sys

import numpy as np

folder, W, H, snapshot = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
x = np.arange(W + 1).reshape(-1, 1)
y = np.arange(H + 1).reshape(1, -1)
failures = []

for c, ext in enumerate(["red", "grn", "blu"]):
    path = os.path.join(folder, "0." + ext)
    size = os.path.getsize(path)
    w, h = np.fromfile(path, "<i4", 2)
    if (w, h) != (W, H) or size != 8 + 2 * (W + 1) * (H + 1):
        failures.append(f"{ext}: header {w} x {h}, {size} bytes")
        continue
    a = np.fromfile(path, "<u2", offset=8).reshape(W + 1, H + 1)  # one row per column x
    expected = (4000 + 100 * c + 10 * x + y).astype(np.uint16)
    expected[0, :] = 0xABCD
    expected[:, 0] = 0xABCD
    if not np.array_equal(a, expected):
        failures.append(f"{ext}: samples differ")

with open(os.path.join(folder, "0.inf"), "rb") as f:
    if f.read() != b"RGB\r\nblue\r\n":
        failures.append("0.inf differs")

size = os.path.getsize(snapshot)
w, h = np.fromfile(snapshot, "<i4", 2)
if (w, h) != (W, H) or size != 8 + 2 * W * H:
    failures.append(f"snapshot: header {w} x {h}, {size} bytes")
else:
    s = np.fromfile(snapshot, "<u2", offset=8).reshape(W, H)
    if not np.array_equal(s, (4200 + 10 * x[1:] + y[:, 1:]).astype(np.uint16)):
        failures.append("snapshot: samples differ")

print("\n".join(failures) if failures else "slot and snapshot files as expected")
sys.exit(1 if failures else 0)
