"""Rich-text files written by the program, read back by unrtf.

rtf_check.py FOLDER
    For every NAME.rtf in FOLDER with NAME.lines beside it (UTF-8, the expected lines):
    - unrtf --html gives exactly those lines (tags dropped, <br> ends a line, entities decoded);
    - unrtf --text gives them too when they hold Latin-1 characters only (its text output writes
      one byte per character, so it cannot carry others).
    unrtf writes a run of blanks as one blank, so the expected lines hold single blanks.

rtf_check.py --pages FOLDER WORD...
    Every WORD.txt of FOLDER (the shipped help pages) reads through unrtf --html with WORD as its
    first line and "Syntax" as its third.
"""
import glob
import html
import os
import re
import subprocess
import sys


def unrtf(mode, path):
    return subprocess.run(["unrtf", mode, path], check=True, capture_output=True).stdout


def html_lines(path):
    page = unrtf("--html", path).decode("utf-8")
    body = page[page.index("<body>") + len("<body>"):page.index("</body>")].replace("\n", "")
    parts = [html.unescape(re.sub(r"<[^>]*>", "", part)).replace("\xa0", " ") for part in body.split("<br>")]
    if parts and parts[-1] == "":
        parts.pop()
    return parts


def text_lines(path):
    lines = unrtf("--text", path).decode("latin-1").split("\n")
    body = lines[lines.index("-----------------") + 1:]
    if body and body[-1] == "":
        body.pop()
    return body


def main(folder):
    failures = []
    checked = 0
    for rtf in sorted(glob.glob(os.path.join(folder, "*.rtf"))):
        with open(rtf[:-len(".rtf")] + ".lines", encoding="utf-8") as f:
            expected = f.read().split("\n")
        got = html_lines(rtf)
        if got != expected:
            failures.append(f"{os.path.basename(rtf)} (html): {got!r}, expected {expected!r}")
        if all(ord(c) < 256 for line in expected for c in line):
            got = text_lines(rtf)
            if got != expected:
                failures.append(f"{os.path.basename(rtf)} (text): {got!r}, expected {expected!r}")
        checked += 1
    if checked == 0:
        failures.append("no files to check")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


def check_pages(folder, words):
    failures = []
    for word in words:
        lines = html_lines(os.path.join(folder, word + ".txt"))
        if lines[:1] != [word] or lines[2:3] != ["Syntax"]:
            failures.append(f"{word}.txt: {lines[:4]!r}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    if sys.argv[1] == "--pages":
        sys.exit(check_pages(sys.argv[2], sys.argv[3:]))
    sys.exit(main(sys.argv[1]))
