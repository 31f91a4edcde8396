#!/usr/bin/env python3
"""The listing on the whole King James text with its numbers in the digits of
other scripts.

Usage: scripts_kjv_test.py PATH-TO-versecheck [EMULATOR...]

Writes the text in the `__` layout from the `bible` command's output
(scripts/kjv.py text) and copies of it whose verse numbers, and in a second
copy its chapter headings' numbers too, are written in the decimal digits of
nine scripts. Each copy, listed with `--all -r kjv`, gives no line and exit
status 0, as the ASCII text does. Then a verse deleted, a verse repeated and
a chapter heading deleted, each in the ASCII text and at the same place in
every copy, give the same lines, byte for byte, with the same summary and
exit status: the tool says its numbers in ASCII digits whatever the text's
script, and the faults stand at the starts of lines and numbers, so their
columns do not move.
"""
import os
import re
import subprocess
import sys
import tempfile
import unicodedata

import kingjames
from checks import Checks

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
TOOL = sys.argv[2:] + [os.path.abspath(sys.argv[1])]

# Each script by the code point of its digit zero; its digits run from there.
SCRIPTS = [
    ("Myanmar", 0x1040),
    ("Arabic-Indic", 0x0660),
    ("Extended Arabic-Indic", 0x06F0),
    ("Devanagari", 0x0966),
    ("Bengali", 0x09E6),
    ("Thai", 0x0E50),
    ("Tamil", 0x0BE6),
    ("Khmer", 0x17E0),
    ("fullwidth", 0xFF10),
]

# Each damage at a place whose numbers have two or three digits, so that a
# number is more than one character in every script.
DAMAGES = [
    ("a verse deleted", "delete_verse", ("Psalms", 119, 105)),
    ("a verse repeated", "repeat_verse", ("Exodus", 12, 40)),
    ("a chapter heading deleted", "delete_heading", ("Isaiah", 40)),
]


class Text:
    """The `__` layout as lines without their CR LF."""

    def __init__(self, data):
        self.lines = data.decode("utf-8").split("\r\n")[:-1]

    def heading(self, book, chap):
        return self.lines.index("__%s %d" % (book, chap))

    def verse(self, book, chap, verse):
        i = self.heading(book, chap) + verse
        assert self.lines[i].startswith(" %d " % verse), self.lines[i]
        return i

    def delete_verse(self, book, chap, verse):
        del self.lines[self.verse(book, chap, verse)]

    def repeat_verse(self, book, chap, verse):
        i = self.verse(book, chap, verse)
        self.lines.insert(i, self.lines[i])

    def delete_heading(self, book, chap):
        del self.lines[self.heading(book, chap)]

    def written(self, zero=None, headings=False):
        """The text's bytes; with zero, its verse numbers in the digits from
        zero on (every digit of a verse line: in this layout each run of them
        is a verse number), and with headings, each heading's chapter number
        too (not a book's own number, as in "1 Samuel")."""
        data = "\r\n".join(self.lines) + "\r\n"
        if zero is not None:
            data = turned(data, zero)

            def heading(m):
                name, number = m.group(0).rsplit(" ", 1)
                return turned(name, zero, back=True) + " " + (number if headings else
                                                             turned(number, zero, back=True))
            data = HEADING.sub(heading, data)
        return data.encode("utf-8")


HEADING = re.compile(r"(?m)^__.*(?=\r$)")


def turned(data, zero, back=False):
    """data with its ASCII digits in the digits from zero on, or back."""
    for d in range(10):
        ascii, other = str(d), chr(zero + d)
        data = data.replace(other, ascii) if back else data.replace(ascii, other)
    return data


def listing(text):
    """Lists text as kjv.txt in a fresh folder: (exit status, stdout, stderr)."""
    with tempfile.TemporaryDirectory(prefix="versecheck-scripts-") as d:
        with open(os.path.join(d, "kjv.txt"), "wb") as f:
            f.write(text)
        p = subprocess.run(TOOL + ["--all", "-r", "kjv", "kjv.txt"], cwd=d, stdin=subprocess.DEVNULL,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        return p.returncode, p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")


def same(check, what, got, want):
    """Checks that two listings are the same, byte for byte; where they are
    not, shows the first lines that differ rather than thousands."""
    if got != want:
        gl, wl = got[1].splitlines(), want[1].splitlines()
        k = next((k for k, (g, w) in enumerate(zip(gl, wl)) if g != w), min(len(gl), len(wl)))
        shortly = lambda listed, lines: (listed[0], "%d lines" % len(lines), lines[k:k + 3], listed[2])
        if shortly(got, gl) != shortly(want, wl):
            got, want = shortly(got, gl), shortly(want, wl)
    check(what, got, want)


def main():
    check = Checks("\n")
    raw = kingjames.text()
    clean = Text(raw)

    # The copies are what they claim: the script's ten digits in order, no
    # ASCII digit left in a verse line, and the ASCII text back when the
    # digits are turned back.
    for name, zero in SCRIPTS:
        check(name + ": the digits 0 to 9", [unicodedata.decimal(chr(zero + d), None) for d in range(10)],
              list(range(10)))
        data = clean.written(zero, headings=True).decode("utf-8")
        check(name + ": no ASCII digit left in the verses", re.search(r"(?m)^(?!__).*[0-9]", data), None)
        check(name + ": the ASCII text when turned back", turned(data, zero, back=True).encode("utf-8"), raw)

    ascii_clean = listing(raw)
    check("the ASCII text: exit status, lines", ascii_clean[:2], (0, ""))
    damaged = []
    for what, operation, place in DAMAGES:
        text = Text(raw)
        getattr(text, operation)(*place)
        listed = listing(text.written())
        lines = listed[1].splitlines()
        check("the ASCII text, %s: exit status, one line, about the chapter" % what,
              (listed[0], len(lines), all("%s %d" % place[:2] in line for line in lines)), (1, 1, True))
        damaged.append((what, text, listed))

    for name, zero in SCRIPTS:
        for headings, form in ((False, "verse numbers"), (True, "verse and chapter numbers")):
            for_script = "%s %s" % (name, form)
            same(check, for_script + ": exit status, lines, summary", listing(clean.written(zero, headings)),
                 ascii_clean)
            for what, text, listed in damaged:
                same(check, "%s, %s: exit status, lines, summary" % (for_script, what),
                     listing(text.written(zero, headings)), listed)
    return check.done()


if __name__ == "__main__":
    sys.exit(main())
