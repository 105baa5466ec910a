"""Independent check of the editor's file list with Python's fnmatch.

    mask FOLDER SHOWN MASK
        SHOWN holds, one per line, the names the file list showed for FOLDER under the name mask
        MASK (patterns separated by ';'). Expected: the parent row " ..", every folder (hidden
        ones too) and every file whose case-folded name matches a case-folded pattern of MASK
        with fnmatch; every file when MASK is "*.*".
"""
import fnmatch
import os
import sys

mode = sys.argv[1]
failures = []

if mode == "mask":
    folder, shown_file, mask = sys.argv[2], sys.argv[3], sys.argv[4]
    with open(shown_file, encoding="utf-8") as f:
        shown = [l.rstrip("\n") for l in f if l.rstrip("\n")]
    patterns = [p.casefold() for p in mask.split(";") if p]
    expected = {" .."}
    for entry in os.scandir(folder):
        if entry.is_dir():
            expected.add(entry.name)
        elif mask == "*.*" or any(fnmatch.fnmatchcase(entry.name.casefold(), p) for p in patterns):
            expected.add(entry.name)
    if len(shown) != len(set(shown)):
        failures.append(f"a name is shown twice: {sorted(shown)}")
    if set(shown) != expected:
        failures.append(f"shown {sorted(shown)}, expected {sorted(expected)}")
    if not failures:
        print(f"mask {mask}: {len(shown)} entries as expected")
else:
    failures.append("unknown mode " + mode)

print("\n".join(failures))
sys.exit(1 if failures else 0)
