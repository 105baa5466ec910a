"""Independent check of schedule files as the plan writes them.

schedule_check.py FILE VALUE PATH [VALUE PATH ...]

The file holds exactly one line per pair, in order: b"D " + the value in a 23-character field +
b" " + the path (UTF-8) + b"\\r\\n". The field is Python's f"{v:.14E}" with the exponent widened to
four digits, right-aligned to 23 characters (a leading blank for positive values). VALUE is a
real number (read as a double), or "@" followed by an ISO local date and time, whose value is
the days since 30 December 1899 plus the milliseconds of the day / 86 400 000.
"""
import sys
from datetime import date, datetime


def value_of(text):
    if text.startswith("@"):
        t = datetime.fromisoformat(text[1:])
        days = (t.date() - date(1899, 12, 30)).days
        ms = (t.hour * 3600 + t.minute * 60 + t.second) * 1000 + t.microsecond // 1000
        return days + ms / 86400000
    return float(text)


def field(v):
    mantissa, exponent = f"{v:.14E}".split("E")
    return (mantissa + "E" + exponent[0] + exponent[1:].rjust(4, "0")).rjust(23)


def check(path, pairs):
    data = open(path, "rb").read()
    expected = b"".join(
        b"D " + field(value_of(v)).encode("ascii") + b" " + p.encode("utf-8") + b"\r\n"
        for v, p in pairs)
    if data == expected:
        return None
    got = data.split(b"\r\n")
    want = expected.split(b"\r\n")
    for i, (g, w) in enumerate(zip(got, want), start=1):
        if g != w:
            return f"line {i}: {g!r}, expected {w!r}"
    return f"{len(got) - 1} lines, expected {len(want) - 1}"


args = sys.argv[2:]
if len(args) % 2:
    print("VALUE PATH pairs expected")
    sys.exit(2)
error = check(sys.argv[1], list(zip(args[0::2], args[1::2])))
if error:
    print(error)
    sys.exit(1)
print("ok")
