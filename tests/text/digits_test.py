#!/usr/bin/env python3
"""The table of every script's digits, src/text/digits.inc.

Usage: digits_test.py [UNICODEDATA]

Remakes the table with scripts/digits.py from Debian's unicode-data
(/usr/share/unicode/UnicodeData.txt when none is given) and compares it with
the checked-in one byte for byte; checks that its runs hold every decimal
digit of the data; and that the script stops, saying why, on data whose
digits do not come in runs of ten, or with no Unicode version beside it.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tool"))
from checks import Checks  # noqa: E402  (tests/tool/checks.py)

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
SCRIPT = os.path.join(TOP, "scripts", "digits.py")
TABLE = os.path.join(TOP, "src", "text", "digits.inc")
DATA = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode/UnicodeData.txt"


def make(data, out):
    p = subprocess.run([sys.executable, SCRIPT, data, out], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return p.returncode, p.stderr.decode()


def broken(folder, lines, change, readme=True):
    """A copy of the data in folder with change applied to its lines; its path."""
    path = os.path.join(folder, "UnicodeData.txt")
    with open(path, "w", encoding="utf-8") as f:
        f.writelines(change(list(lines)))
    readmes = [os.path.join(folder, n) for n in ("ReadMe.txt", "Blocks.txt")]
    for name in readmes:
        if os.path.exists(name):
            os.remove(name)
    if readme:
        shutil.copy(os.path.join(os.path.dirname(DATA), "ReadMe.txt"), folder)
    return path


def main():
    check = Checks("\n")
    with open(DATA, encoding="utf-8") as f:
        lines = f.readlines()

    with tempfile.TemporaryDirectory(prefix="versecheck-digits-") as d:
        out = os.path.join(d, "digits.inc")
        check("remade", make(DATA, out), (0, ""))
        with open(out, "rb") as f, open(TABLE, "rb") as g:
            made, shipped = f.read(), g.read()
        check("the remade table is the checked-in one", made == shipped, True)

        # The runs hold exactly the data's decimal digits.
        zeros = [int(z, 16) for z in re.findall(rb"^\{0x([0-9A-F]+), \"[A-Z][A-Z -]*\"\},$", shipped, re.M)]
        rows = [l for l in shipped.decode("ascii").splitlines() if not l.startswith("//")]
        check("every row a run", len(zeros), len(rows))
        nd = {int(l.split(";")[0], 16): int(l.split(";")[6]) for l in lines if l.split(";")[2] == "Nd"}
        check("the runs' digits are the data's", {z + v: v for z in zeros for v in range(10)}, nd)
        check("the version named", re.search(rb"of Unicode \d+\.\d+\.\d+,", shipped) is not None, True)
        check("ASCII named", shipped.count(b'{0x0030, "ASCII"},\n'), 1)
        check("Myanmar named", shipped.count(b'{0x1040, "MYANMAR"},\n'), 1)

        # Data the lookup could not serve.
        def value(cp, new):
            def change(ls):
                return [re.sub(r"^(%04X;[^;]*;Nd;[^;]*;[^;]*;[^;]*;)\d;\d;\d;" % cp,
                               r"\g<1>%d;%d;%d;" % (new, new, new), l) for l in ls]
            return change

        bad = [
            ("a digit with the wrong value", value(0x1045, 6), "the run of 1040 MYANMAR DIGIT ZERO: 1045 is not the digit 5"),
            ("a run's zero with value 1", value(0x0966, 1), "0966 DEVANAGARI DIGIT ZERO has value 1"),
            ("a run short of a digit", lambda ls: [l for l in ls if not l.startswith("0969;")],
             "the run of 0966 DEVANAGARI DIGIT ZERO: 0969 is not the digit 3"),
            ("a digit zero of another name",
             lambda ls: [l.replace("0E50;THAI DIGIT ZERO;", "0E50;THAI ZERO;") for l in ls],
             "0E50 THAI ZERO: a zero whose name does not end in DIGIT ZERO"),
        ]
        for what, change, message in bad:
            code, err = make(broken(d, lines, change), out)
            check(what + ": stops", code, 1)
            check(what + ": says why", message in err, True)
        code, err = make(broken(d, lines, lambda ls: ls, readme=False), out)
        check("no version: stops", (code, "no Unicode version" in err), (1, True))

    return check.done()


if __name__ == "__main__":
    sys.exit(main())
