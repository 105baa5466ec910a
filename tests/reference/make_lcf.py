"""Language files for the tests, made with the mingw binutils and read back with pefile.

  make_lcf.py make FOLDER
      writes the raw-data blobs and a resource script into FOLDER, compiles it with
      x86_64-w64-mingw32-windres and links a resource-only module with x86_64-w64-mingw32-ld
      (PE32+: main64.lcf) and with the i686-w64-mingw32- pair (PE32: main32.lcf); then variants:
        mixedcase.lcf   main64 with the resource name TFORM11 stored as "TForm11"
        loop_root.lcf   the raw-data type entry points back at the root directory
        loop_names.lcf  a name entry points back at the names directory
        deep.lcf        the first language entry of a name is a directory
        outside.lcf     a data entry's address lies past the end of the file
        noheader.lcf    a module without "LCHEADER"
        short.lcf       an "LCHEADER" of 15 bytes
        magic.lcf       an "LCHEADER" with another magic
        bign.lcf        an "LCHEADER" that claims 1000 locales and holds 2
      Header: flags 1 (string resources carry an extra leading column), locales 1031 and 1033.
  make_lcf.py check LCF LISTING TEXTS
      LISTING holds what the program's reader returned for LCF, one raw-data resource per line:
      name, tab, 1 for a numeric id or 0 for a name, tab, the data in hex. pefile must list the same
      resources with the same bytes. TEXTS holds, for every string resource (a decimal name) and
      every column, "name<TAB>column<TAB>text": the text as UTF-8 in hex, or "-" for no text;
      each must equal the column's bytes decoded with Python's decode('utf-16-le').
  make_lcf.py lcids LISTING
      LISTING: "lcid<TAB>code" per locale identifier of the program's table (code ll_CC from its
      language and territory); each must equal locale.windows_locale[lcid].
"""
import locale
import os
import struct
import subprocess
import sys

import pefile

LOCALES = [1031, 1033]
FLAGS = 1

# String resources: id → texts of the columns (extra leading column, 1031, 1033); None = no text.
STRINGS = {
    65000: ["unused", "Ja", None],
    65001: ["", "Leer", ""],
    65002: ["x", "Nur Deutsch", None],
    65003: ["Spalte 0", "Spalte 1", "Column 2"],
    65010: ["Zażółć gęślą jaźń", "Съешь же ещё этих мягких французских булок",
            "漢字かな交じり文 한국어 \U0001D11E"],
}
# Stored under a name made of digits rather than a numeric id.
STRINGS_BY_NAME = {
    "65011": ["Name 0", "Name 1", "Name 2"],
}
# Window resources: class name → records (key, texts of 1031 and 1033).
WINDOWS = {
    "TFORM102": [
        ("Form102-Caption", ["Sprache", "Language (en)"]),
        ("ComboBox1-Text", ["Sprache wählen", "Choose one"]),
    ],
    "TFORM23": [
        ("ListBox1-Items(1)", ["Rot", "Red (en)"]),
        ("ListBox1-Items(2)", ["Grün", None]),
    ],
    "TFORM11": [
        ("Open1-Caption", ["Öffnen...", None]),
        ("Form11-ListBox1.Items(3)", ["Vierte Zeile", None]),
    ],
    "TFORM85": [
        ("CheckBox2-Caption", ["Bestätigung vor dem Schließen", None]),
        # Not display texts: left as they are.
        ("SpinEdit2-Value", ["3", "3"]),
        ("TabSheet3-Caption", ["Verschiedenes", None]),
    ],
}


def header(flags=FLAGS, locales=LOCALES, count=None, magic=b"LCHEADER"):
    count = len(locales) if count is None else count
    return magic + struct.pack("<II", flags, count) + b"".join(struct.pack("<I", l) for l in locales)


def located(texts, first):
    """(offset, length) entries and data of texts encoded as UTF-16LE, data after `first` bytes."""
    entries, data, pos = [], b"", first
    for t in texts:
        if t is None:
            entries.append((0, -1))
        else:
            b = t.encode("utf-16-le") if isinstance(t, str) else t
            entries.append((pos, len(b)))
            data += b
            pos += len(b)
    return b"".join(struct.pack("<Ii", o, n) for o, n in entries) + data


def string_resource(columns):
    return located(columns, 8 * len(columns))


def window_resource(records, unused=3):
    out = struct.pack("<I", unused) + b"\xaa" * unused + struct.pack("<I", len(records))
    entries, body, offset = b"", b"", 8 * len(records)
    for key, texts in records:
        record = located([key.encode("latin-1")] + texts, 8 * (1 + len(texts)))
        entries += struct.pack("<II", offset, 0)
        body += record
        offset += len(record)
    return out + entries + body


def link(folder, name, resources, pair="x86_64-w64-mingw32"):
    """resources: list of (rc name, bytes); returns the module's path."""
    lines = []
    for i, (rc_name, data) in enumerate(resources):
        blob = f"{name}_{i}.bin"
        with open(os.path.join(folder, blob), "wb") as f:
            f.write(data)
        lines.append(f"{rc_name} RCDATA {blob}")
    rc = os.path.join(folder, name + ".rc")
    with open(rc, "w") as f:
        f.write("\n".join(lines) + "\n")
    obj = os.path.join(folder, name + ".o")
    out = os.path.join(folder, name + ".lcf")
    subprocess.run([pair + "-windres", "--preprocessor=cat", "-i", rc, "-o", obj], cwd=folder, check=True)
    subprocess.run([pair + "-ld", "--dll", "-e", "0", "-o", out, obj], cwd=folder, check=True)
    return out


def main_resources():
    res = [("LCHEADER", header())]
    res += [(str(i), string_resource(c)) for i, c in STRINGS.items()]
    res += [(f'"{n}"', string_resource(c)) for n, c in STRINGS_BY_NAME.items()]
    res += [(n, window_resource(r)) for n, r in WINDOWS.items()]
    return res


def rcdata_entries(pe):
    for t in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if t.id == pefile.RESOURCE_TYPE["RT_RCDATA"]:
            return t, t.directory.entries
    raise SystemExit("no raw-data resources")


def patched(source, target, patch):
    pe = pefile.PE(source)
    data = bytearray(pe.__data__)
    root = pe.DIRECTORY_ENTRY_RESOURCE.struct.get_file_offset()
    patch(pe, data, root)
    with open(target, "wb") as f:
        f.write(data)


def make(folder):
    main64 = link(folder, "main64", main_resources())
    link(folder, "main32", main_resources(), "i686-w64-mingw32")

    def entry_of(pe, name):
        _, entries = rcdata_entries(pe)
        return next(e for e in entries if e.name is not None and str(e.name) == name)

    def mixed_case(pe, data, root):
        at = root + entry_of(pe, "TFORM11").struct.NameOffset + 2
        data[at:at + 14] = "TForm11".encode("utf-16-le")

    def loop_root(pe, data, root):
        t, _ = rcdata_entries(pe)
        struct.pack_into("<I", data, t.struct.get_file_offset() + 4, 0x80000000)

    def loop_names(pe, data, root):
        t, _ = rcdata_entries(pe)
        e = entry_of(pe, "LCHEADER")
        struct.pack_into("<I", data, e.struct.get_file_offset() + 4, 0x80000000 | t.struct.OffsetToDirectory)

    def deep(pe, data, root):
        lang = entry_of(pe, "LCHEADER").directory.entries[0]
        struct.pack_into("<I", data, lang.struct.get_file_offset() + 4, 0x80000000 | lang.struct.OffsetToData)

    def outside(pe, data, root):
        lang = entry_of(pe, "TFORM11").directory.entries[0]
        struct.pack_into("<I", data, lang.data.struct.get_file_offset(), 0x7FFF0000)

    for name, patch in [("mixedcase", mixed_case), ("loop_root", loop_root), ("loop_names", loop_names),
                        ("deep", deep), ("outside", outside)]:
        patched(main64, os.path.join(folder, name + ".lcf"), patch)

    strings = [(str(i), string_resource(c)) for i, c in STRINGS.items()]
    link(folder, "noheader", strings)
    link(folder, "short", [("LCHEADER", header()[:15])] + strings)
    link(folder, "magic", [("LCHEADER", header(magic=b"LCHEADEX"))] + strings)
    link(folder, "bign", [("LCHEADER", header(count=1000))] + strings)
    print("language files written to", folder)
    return 0


def check(path, listing, texts):
    pe = pefile.PE(path)
    expected = []
    for e in rcdata_entries(pe)[1]:
        lang = e.directory.entries[0]
        data = pe.get_data(lang.data.struct.OffsetToData, lang.data.struct.Size)
        name, numeric = (str(e.name), 0) if e.name is not None else (str(e.id), 1)
        expected.append((name, numeric, data))
    with open(listing, encoding="utf-8") as f:
        ours = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    failures = []
    if len(ours) != len(expected):
        failures.append(f"{len(ours)} resources listed, pefile finds {len(expected)}")
    for (name, numeric, data), line in zip(expected, ours):
        if line != [name, str(numeric), data.hex()]:
            failures.append(f"pefile: {name} ({numeric}, {len(data)} bytes); ours: {line[:2]}")

    # Every column of every string resource, decoded by Python.
    by_name = {name: data for name, _, data in expected}
    hdr = by_name[next(n for n in by_name if n.upper() == "LCHEADER")]
    flags, count = struct.unpack_from("<II", hdr, 8)
    columns = count + (flags & 1)
    want = []
    for name, data in by_name.items():
        if not name.isdigit():
            continue
        for c in range(columns):
            offset, length = struct.unpack_from("<Ii", data, 8 * c)
            text = "-" if length < 0 else data[offset:offset + length].decode("utf-16-le").encode("utf-8").hex()
            want.append(f"{name}\t{c}\t{text}")
    with open(texts, encoding="utf-8") as f:
        got = [line.rstrip("\n") for line in f if line.strip()]
    if sorted(got) != sorted(want):
        failures.append("texts differ:\n  ours   " + "\n  ours   ".join(sorted(set(got) - set(want))) +
                        "\n  python " + "\n  python ".join(sorted(set(want) - set(got))))
    print("\n".join(failures) if failures else f"{path}: {len(expected)} resources and their texts agree")
    return 1 if failures else 0


def lcids(listing):
    failures, n = [], 0
    with open(listing, encoding="utf-8") as f:
        for line in f:
            if not line.strip():
                continue
            lcid, code = line.rstrip("\n").split("\t")
            n += 1
            if locale.windows_locale.get(int(lcid)) != code:
                failures.append(f"{lcid}: ours {code}, Python {locale.windows_locale.get(int(lcid))}")
    print("\n".join(failures) if failures else f"{n} locale identifiers agree with locale.windows_locale")
    return 1 if failures or n == 0 else 0


if __name__ == "__main__":
    if sys.argv[1] == "make":
        sys.exit(make(sys.argv[2]))
    if sys.argv[1] == "check":
        sys.exit(check(sys.argv[2], sys.argv[3], sys.argv[4]))
    sys.exit(lcids(sys.argv[2]))
