#!/usr/bin/env python3
"""The standard versifications (data/versifications/*.vrs), through the built tool.

Usage: standard_versifications_test.py PATH-TO-versecheck [EMULATOR...]

The files are what scripts/standard-versifications.py makes from
data/mappings/, byte for byte. Each scheme written as a skeleton text
(markers only, the verses it gives in segments written as their parts), in
the `__` layout and as USFM books, gives no line against its own name; the
same text one verse short in one chapter gives that one line; the guess
names the scheme first.
"""
import filecmp
import os
import subprocess
import sys
import tempfile

from checks import Checks

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
TOOL = sys.argv[2:] + [os.path.abspath(sys.argv[1])]
EOL = "\r\n" if len(TOOL) > 1 else "\n"
SCHEMES = os.path.join(TOP, "data", "versifications")
STANDARD = ["eng", "ethiopian", "lxx", "org", "rsc", "rso", "vul"]


def names():
    """The name each book code's book gets (the first of data/bookcodes.txt)."""
    table = {}
    for line in open(os.path.join(TOP, "data", "bookcodes.txt"), encoding="ascii"):
        words = line.split()
        if words and not line.startswith("#"):
            table[words[0]] = words[1]
    return table


def shown():
    """The name each book code's book is shown by (data/booknames.txt)."""
    table = {}
    for line in open(os.path.join(TOP, "data", "booknames.txt"), encoding="ascii"):
        if line.strip() and not line.startswith("#"):
            code, name = line.rstrip("\r\n").split(" ", 1)
            table[code] = name
    return table


def read(path):
    """([(code, [verses of each chapter])], {(code, chapter, verse): parts}) of a .vrs file."""
    books, segments = [], {}
    for line in open(path, encoding="ascii"):
        line = line.split("#")[0].strip()
        if not line or "=" in line:
            continue
        if line.startswith("*"):
            code, rest = line[1:].split(" ")
            place, *parts = rest.split(",")
            c, v = place.split(":")
            segments[(code, int(c), int(v))] = parts
        elif not line.startswith("-"):
            code, *entries = line.split(" ")
            books.append((code, [int(e.split(":")[1]) for e in entries]))
    return books, segments


def numbers(code, c, n, segments):
    """The verse numbers a text writes for chapter c of n verses."""
    for v in range(1, n + 1):
        for part in segments.get((code, c, v), ["-"]):
            yield "%d%s" % (v, "" if part == "-" else part)


def underscore(books, segments, table, short=None):
    lines = []
    for code, counts in books:
        for c, n in enumerate(counts, 1):
            lines.append("__%s %d" % (table[code], c))
            lines.extend(" %s" % v for v in numbers(code, c, n - (short == (code, c)), segments))
    return {"mine.txt": "".join(l + "\r\n" for l in lines).encode()}


def usfm(books, segments, short=None):
    files = {}
    for i, (code, counts) in enumerate(books, 1):
        lines = ["\\id %s" % code]
        for c, n in enumerate(counts, 1):
            lines.append("\\c %d" % c)
            # A word in each verse: a verse of no text is a fault of its own.
            lines.extend("\\v %s x" % v for v in numbers(code, c, n - (short == (code, c)), segments))
        files["books/%03d%s.usfm" % (i, code)] = "".join(l + "\n" for l in lines).encode()
    return files


def run(args, files):
    with tempfile.TemporaryDirectory(prefix="versecheck-standard-") as d:
        for name, data in files.items():
            os.makedirs(os.path.dirname(os.path.join(d, name)), exist_ok=True)
            with open(os.path.join(d, name), "wb") as f:
                f.write(data)
        p = subprocess.run(TOOL + args, cwd=d, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           stdin=subprocess.DEVNULL)
        return p.stdout.decode().replace(EOL, "\n"), p.stderr.decode().replace(EOL, "\n"), p.returncode


def main():
    check = Checks(EOL)
    table = names()

    with tempfile.TemporaryDirectory(prefix="versecheck-remake-") as d:
        subprocess.run([sys.executable, os.path.join(TOP, "scripts", "standard-versifications.py"), d], check=True)
        made = sorted(os.listdir(d))
        check("the remade files", made, [n + ".vrs" for n in STANDARD])
        for f in made:
            check("remade " + f, filecmp.cmp(os.path.join(d, f), os.path.join(SCHEMES, f), shallow=False), True)

    out, err, status = run(["--list-references"], {})
    listed = [l.split(":")[0] for l in out.splitlines() if " verses (standard)" in l]
    check("listed as standard", (sorted(listed), err, status), (STANDARD, "", 0))
    # The run without arguments reads no .vrs file, 66 books or not (rsc).
    check("none for the run without arguments", [l for l in out.splitlines() if "(standard); also" in l], [])

    for scheme in STANDARD:
        books, segments = read(os.path.join(SCHEMES, scheme + ".vrs"))
        for layout, text, operand in (("__", lambda short=None: underscore(books, segments, table, short), "mine.txt"),
                                      ("USFM", lambda short=None: usfm(books, segments, short), "books")):
            out, err, status = run(["-a", "-r", scheme, operand], text())
            check("%s as %s: no line" % (scheme, layout), (out, " 0 faults in " in err, status), ("", True, 0))
            out, err, status = run(["--guess", operand], text())
            check("%s as %s: guessed first" % (scheme, layout), (out.split("\n")[0], status),
                  (scheme + ": 0 chapters disagree", 0))
            # The middle book's middle chapter one verse short.
            code, counts = books[len(books) // 2]
            c = (len(counts) + 1) // 2
            out, err, status = run(["-a", "-r", scheme, operand], text(short=(code, c)))
            lines = out.splitlines()
            check("%s as %s: one chapter short" % (scheme, layout),
                  (len(lines), lines and lines[0].endswith(
                      "%s %d: the chapter ends at verse %d, expected %d verses" % (shown()[code], c, counts[c - 1] - 1,
                                                                                    counts[c - 1])), status),
                  (1, True, 1))

    # A verse in segments out of their order is a fault still.
    books, segments = read(os.path.join(SCHEMES, "lxx.vrs"))
    check("lxx gives Joshua 9:2 in segments", segments.get(("JOS", 9, 2)), ["-", "a", "b", "c", "d", "e", "f"])
    text = "__Joshua 9\r\n" + "".join(" %s\r\n" % v for v in ["1", "2", "2a", "2c"] + [str(n) for n in range(3, 28)])
    out, err, status = run(["-a", "-r", "lxx", "mine.txt"], {"mine.txt": text.encode()})
    check("a segment passed over", [l for l in out.splitlines() if "Joshua 9:" in l],
          ["mine.txt:5:2: Joshua 9: verse 2c follows verse 2a, 2b missing"])
    return check.done()


if __name__ == "__main__":
    sys.exit(main())
