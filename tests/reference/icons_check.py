"""Independent checks of the program's icons and cursors with ImageMagick and icoutils.

    icons FOLDER NAME...
        every named file of FOLDER is an icon file and ImageMagick's `identify` decodes every
        picture its directory lists.
    cursors FOLDER X Y NAME...
        `icotool -l` lists each named file of FOLDER as a cursor whose every picture has the
        hotspot X, Y.
"""
import os
import re
import subprocess
import sys

mode, folder = sys.argv[1], sys.argv[2]
failures = []


def run(args):
    return subprocess.run(args, capture_output=True, text=True)


if mode == "icons":
    names = sys.argv[3:]
    for name in names:
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            failures.append(f"{name}: missing")
            continue
        with open(path, "rb") as f:
            head = f.read(6)
        if len(head) < 6 or head[:4] != b"\0\0\1\0":
            failures.append(f"{name}: not an icon file")
            continue
        count = int.from_bytes(head[4:6], "little")
        # Each picture is a bitmap (ICO) or a PNG stream inside the icon file.
        r = run(["identify", "-format", "%m %w %h\n", path])
        lines = [l.split() for l in r.stdout.splitlines() if l.strip()]
        if r.returncode != 0 or len(lines) != count or any(l[0] not in ("ICO", "PNG") for l in lines):
            failures.append(f"{name}: identify says {r.stdout.strip()} {r.stderr.strip()}")
    if not failures:
        print(f"{len(names)} icons decoded")
elif mode == "cursors":
    x, y = sys.argv[3], sys.argv[4]
    for name in sys.argv[5:]:
        r = run(["icotool", "-l", os.path.join(folder, name)])
        entries = [l for l in r.stdout.splitlines() if l.strip()]
        if r.returncode != 0 or not entries:
            failures.append(f"{name}: icotool says {r.stderr.strip()}")
            continue
        for e in entries:
            hx = re.search(r"--hotspot-x=(\d+)", e)
            hy = re.search(r"--hotspot-y=(\d+)", e)
            if not e.startswith("--cursor") or not hx or not hy or (hx.group(1), hy.group(1)) != (x, y):
                failures.append(f"{name}: {e}")
    if not failures:
        print("cursors as expected")
else:
    failures.append("unknown mode " + mode)

print("\n".join(failures))
sys.exit(1 if failures else 0)
