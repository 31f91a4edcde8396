#!/usr/bin/env python3
"""Writes the table of every script's decimal digits, src/text/digits.inc.

    scripts/digits.py [UNICODEDATA [OUT]]

UNICODEDATA is the UnicodeData.txt of Debian's unicode-data package
(/usr/share/unicode/UnicodeData.txt when none is given); OUT is
src/text/digits.inc when none is given ("-" for standard output).

Every character of the decimal-digit category (Nd) belongs to a run of ten
consecutive code points whose values are 0 to 9, so a run is kept as the code
point of its zero, with the name its characters have in Unicode less
"DIGIT ZERO" ("ARABIC-INDIC", "DEVANAGARI"; "ASCII" for 0-9), which the
listing shows when a number mixes the digits of two runs. The script stops
with a message when the data breaks that rule, since the lookup in
src/text/digits.h relies on it. The Unicode version comes from the ReadMe.txt
(or failing that Blocks.txt) beside UNICODEDATA.
"""
import os
import re
import sys

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_DATA = "/usr/share/unicode/UnicodeData.txt"
DEFAULT_OUT = os.path.join(TOP, "src", "text", "digits.inc")


def fail(message):
    sys.exit("digits.py: " + message)


def decimals(path):
    """{code point: (decimal value, name)} of every Nd character."""
    found = {}
    first = None  # the start of a range given as "<..., First>" and "<..., Last>"
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            fields = line.rstrip("\n").split(";")
            if len(fields) != 15:
                fail("%s:%d: %d fields, expected 15" % (path, number, len(fields)))
            cp, name, category, value = int(fields[0], 16), fields[1], fields[2], fields[6]
            if name.endswith(", First>"):
                first = cp
                continue
            start = cp
            if name.endswith(", Last>"):
                start, first = first, None
            if category != "Nd":
                continue
            if start != cp:
                fail("%s:%d: a range of decimal digits, %04X..%04X" % (path, number, start, cp))
            if not re.fullmatch(r"[0-9]", value):
                fail("%s:%d: %04X %s is a decimal digit with value %r" % (path, number, cp, name, value))
            found[cp] = (int(value), name)
    if not found:
        fail("%s: no decimal digits" % path)
    return found


def runs(found):
    """[(zero, script)] in order, checking that the digits form whole runs."""
    table = []
    for cp in sorted(found):
        value, name = found[cp]
        zero = cp - value
        if zero not in found or found[zero][0] != 0:
            fail("%04X %s has value %d, but %04X is no digit zero" % (cp, name, value, zero))
        if value == 0:
            for d in range(10):
                if found.get(zero + d, (None,))[0] != d:
                    fail("the run of %04X %s: %04X is not the digit %d" % (zero, name, zero + d, d))
            if not name.endswith("DIGIT ZERO"):
                fail("%04X %s: a zero whose name does not end in DIGIT ZERO" % (zero, name))
            script = name[: -len("DIGIT ZERO")].strip() or "ASCII"
            table.append((zero, script))
    return table


def version(path):
    folder = os.path.dirname(os.path.abspath(path))
    for name, pattern in (("ReadMe.txt", r"Version (\d+\.\d+\.\d+) of the Unicode Standard"),
                          ("Blocks.txt", r"# Blocks-(\d+\.\d+\.\d+)\.txt")):
        try:
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                m = re.search(pattern, f.read())
        except OSError:
            continue
        if m:
            return m.group(1)
    fail("no Unicode version in ReadMe.txt or Blocks.txt beside %s" % path)


def table(path):
    lines = [
        "// The runs of decimal digits (category Nd) of Unicode %s, each as the code" % version(path),
        "// point of its zero and the name of its digits. Made by scripts/digits.py",
        "// from UnicodeData.txt; remake it rather than edit it.",
    ]
    lines.extend('{0x%04X, "%s"},' % run for run in runs(decimals(path)))
    return "".join(line + "\n" for line in lines)


def main():
    args = sys.argv[1:]
    if len(args) > 2 or any(a.startswith("-") and a != "-" for a in args):
        sys.exit("usage: digits.py [UNICODEDATA [OUT]]")
    data = args[0] if args else DEFAULT_DATA
    out = args[1] if len(args) > 1 else DEFAULT_OUT
    text = table(data)
    if out == "-":
        sys.stdout.write(text)
    else:
        with open(out, "w", encoding="ascii", newline="\n") as f:
            f.write(text)


if __name__ == "__main__":
    main()
