#!/usr/bin/env python3
"""The shipped versifications, through the built tool.

Usage: versifications_test.py PATH-TO-versecheck [--remake | EMULATOR...]

For every file in data/versifications/: a text made with exactly its counts
passes the listing (taking the file by its name) with no fault, and, for the
files that serve the run without arguments, that run says it seems good; the
same text with one chapter short gives exactly that fault; and the guess puts
the file's own scheme first. The whole King James text is guessed as kjv.
With an emulator (Wine, for the Windows build) the tool is run through it,
and its console is expected to end its lines with CR LF.
With --remake it also remakes every file from Debian's libsword and compares,
and checks that kjv.txt is the shipped data/BibVerNums.txt byte for byte.
"""
import filecmp
import os
import subprocess
import sys
import tempfile

import kingjames
from checks import Checks

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
REMAKE = "--remake" in sys.argv[2:]
TOOL = [a for a in sys.argv[2:] if a != "--remake"] + [os.path.abspath(sys.argv[1])]
EOL = "\r\n" if len(TOOL) > 1 else "\n"
SCHEMES = os.path.join(TOP, "data", "versifications")
STANDARD = {"org", "eng", "lxx", "vul", "rsc", "rso", "ethiopian"}


def read(path):
    """[(name, [verses of each chapter])] of a reference file."""
    books = []
    for line in open(path, "rb").read().decode("ascii").split("\r\n"):
        if not line:
            continue
        if line[0].isalpha():
            name, entry = line.split(" ")
            books.append((name, []))
        else:
            entry = line
        books[-1][1].append(int(entry.split(":")[1]))
    return books


def shown():
    """The name a shipped scheme's book is shown by, by the name its file gives it."""
    codes, names = {}, {}
    for line in open(os.path.join(TOP, "data", "bookcodes.txt"), encoding="ascii"):
        if line.strip() and not line.startswith("#"):
            words = line.split()
            codes.update((n.lower(), words[0]) for n in words[1:])
    for line in open(os.path.join(TOP, "data", "booknames.txt"), encoding="ascii"):
        if line.strip() and not line.startswith("#"):
            code, name = line.rstrip("\r\n").split(" ", 1)
            names[code] = name
    return lambda name: names.get(codes.get(name.lower()), name)


def text(books):
    lines = []
    for name, counts in books:
        for c, n in enumerate(counts, 1):
            lines.append("__%s %d" % (name, c))
            lines.extend(" %d It was so." % v for v in range(1, n + 1))
    return lines


def serves_noargs(books):
    return (len(books) == 66 and books[0][1][0] == 31 and len(books[-1][1]) == 22
            and all(len(c) <= 150 for _, c in books))


def run(args, files):
    with tempfile.TemporaryDirectory(prefix="versecheck-schemes-") as d:
        for name, data in files.items():
            with open(os.path.join(d, name), "wb") as f:
                f.write(data)
        p = subprocess.run(TOOL + args, cwd=d, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           stdin=subprocess.DEVNULL)
        return p.stdout.decode(), p.returncode


def main():
    check = Checks(EOL)

    names = sorted(f[:-4] for f in os.listdir(SCHEMES) if f.endswith(".txt"))
    check("eighteen schemes", len(names), 18)
    for scheme in names:
        path = os.path.join(SCHEMES, scheme + ".txt")
        books = read(path)
        lines = text(books)
        whole = "".join(l + "\r\n" for l in lines).encode()
        check(scheme + ": its own text", run(["-a", "-r", scheme, "mine.txt"], {"mine.txt": whole}), ("", 0))
        if serves_noargs(books):
            with open(path, "rb") as f:
                ref = f.read()
            check(scheme + ": the run without arguments",
                  run([], {"BibVerNums.txt": ref, "PastedQWIL.txt": whole}), ("Seems Pretty Good\n", 0))
        # The middle book's middle chapter one verse short.
        b = len(books) // 2
        name, counts = books[b]
        c = (len(counts) + 1) // 2
        heading = lines.index("__%s %d" % (name, c))
        del lines[heading + counts[c - 1]]
        short = "".join(l + "\r\n" for l in lines).encode()
        closing = heading + counts[c - 1] + 1  # the next heading, counted from 1
        check(scheme + ": one chapter short", run(["-a", "-r", scheme.upper(), "mine.txt"], {"mine.txt": short}),
              ("mine.txt:%d:1: %s %d: the chapter ends at verse %d, expected %d verses\n"
               % (closing, shown()(name), c, counts[c - 1] - 1, counts[c - 1]), 1))
        # First of libsword's schemes; only a standard scheme that numbers
        # the text alike may stand before it.
        out, status = run(["--guess", "mine.txt"], {"mine.txt": whole})
        lines = out.split(EOL)
        first = next(i for i, l in enumerate(lines) if l.split(":")[0] not in STANDARD)
        check(scheme + ": guessed", (lines[first], status), (scheme + ": 0 chapters disagree", 0))
        check(scheme + ": only standard schemes alike before it",
              [l for l in lines[:first] if not l.split(":")[1].startswith(" 0 chapters disagree,")], [])

    # The whole King James text, as the bible command gives it.
    kjv = kingjames.text()
    out, status = run(["-g"], {"PastedQWIL.txt": kjv})
    check("the King James text is guessed as kjv", (out.split(EOL)[0], status), ("kjv: 0 chapters disagree", 0))
    # kjva agrees in every chapter the text has and holds books the text
    # lacks: the gap of those books between Malachi and Matthew is no heading
    # out of its order.
    check("then kjva", out.split(EOL)[1],
          "kjva: 0 chapters disagree, the text covers 1189 of its 1371 chapters")
    nrsv = [l for l in out.split(EOL) if l.startswith("nrsv:")][0]
    check("and is two chapters off nrsv", nrsv,
          "nrsv: 2 chapters disagree: 3 John 1 (text 14, nrsv 15), Revelation 12 (text 17, nrsv 18)")

    if REMAKE:
        with tempfile.TemporaryDirectory(prefix="versecheck-remake-") as d:
            # Debian's python3, which has the Sword module.
            subprocess.run(["/usr/bin/python3", os.path.join(TOP, "scripts", "versifications.py"), d], check=True)
            made = sorted(os.listdir(d))
            check("the remade files", made, sorted(n + ".txt" for n in names))
            for f in made:
                check("remade " + f, filecmp.cmp(os.path.join(d, f), os.path.join(SCHEMES, f), shallow=False), True)
        check("kjv.txt is BibVerNums.txt", filecmp.cmp(os.path.join(SCHEMES, "kjv.txt"),
                                                       os.path.join(TOP, "data", "BibVerNums.txt"), shallow=False),
              True)

    return check.done()


if __name__ == "__main__":
    sys.exit(main())
