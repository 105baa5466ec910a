"""Independent checks of task list files and of the duration summary.

task_list_check.py FILE KIND:SECONDS,...   the file holds exactly these tasks in the task list
                                          layout: the count, then "kind seconds", CR LF endings
task_list_check.py --summary T=TEXT ...    TEXT is " {d}d {h}h {m}m {s}s " for T seconds
"""
import sys


def check_file(path, tasks_text):
    data = open(path, "rb").read()
    expected = [tuple(int(v) for v in item.split(":")) for item in tasks_text.split(",") if item]
    if not data.endswith(b"\r\n"):
        return "file does not end with CR LF"
    lines = data[:-2].split(b"\r\n")
    if any(b"\n" in line or b"\r" in line for line in lines):
        return "a line end other than CR LF"
    if int(lines[0]) != len(expected) or lines[0] != str(len(expected)).encode():
        return f"count line {lines[0]!r}, expected {len(expected)}"
    if len(lines) != len(expected) + 1:
        return f"{len(lines) - 1} task lines, expected {len(expected)}"
    for i, (line, (kind, seconds)) in enumerate(zip(lines[1:], expected), start=1):
        if line != f"{kind} {seconds}".encode():
            return f"task {i}: {line!r}, expected {kind} {seconds}"
    return None


def check_summaries(pairs):
    for pair in pairs:
        t, text = pair.split("=", 1)
        t = int(t)
        want = f" {t // 86400}d {t % 86400 // 3600}h {t % 3600 // 60}m {t % 60}s "
        if text != want:
            return f"{t}: {text!r}, expected {want!r}"
    return None


if sys.argv[1] == "--summary":
    error = check_summaries(sys.argv[2:])
else:
    error = check_file(sys.argv[1], sys.argv[2])
if error:
    print(error)
    sys.exit(1)
print("ok")
