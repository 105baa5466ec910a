"""What the checks that read a cases.txt share: reading the planes a test wrote and running one
check per line.

cases.txt holds one case a line: a kind and its fields, separated by blanks. Planes are
little-endian samples, H x W, row 0 the bottom row y = 1."""
import os

import numpy as np


def read(folder, name, width, height, dtype=np.uint16):
    return np.fromfile(os.path.join(folder, name), dtype=dtype).reshape(height, width)


def run(folder, checks):
    """Runs checks[kind](fields) for every line of folder/cases.txt; each returns a failure text or
    None. Prints the failures and a count; returns the exit code (1 on a failure or no case)."""
    failures = []
    checked = 0
    with open(os.path.join(folder, "cases.txt")) as f:
        for line in f:
            fields = line.split()
            if not fields:
                continue
            check = checks.get(fields[0])
            failure = check(fields[1:]) if check else "unknown case " + fields[0]
            checked += 1
            if failure:
                failures.append(failure)
    for failure in failures:
        print(failure)
    print("%d cases, %d failed" % (checked, len(failures)))
    return 1 if failures or checked == 0 else 0
