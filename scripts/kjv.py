#!/usr/bin/env python3
"""Turns the King James text as the `bible` command prints it into versecheck's files.

    bible -l100000 "Gen1:1-Rev22:21" | scripts/kjv.py reference > BibVerNums.txt
    bible -l100000 "Gen1:1-Rev22:21" | scripts/kjv.py text > PastedQWIL.txt

`bible` prints a heading line "<book> <chapter>" for every chapter and a line
"  <n> <verse text>" for every verse. The reference gets one line per chapter,
"<Name> 1:<count>" for a book's first and "<chapter>:<count>" for the others;
names hold letters only, so a number before a name becomes a Roman numeral
("1 Samuel" -> "ISamuel") and spaces go ("Song of Solomon" -> "SongofSolomon").
The text gets "__<book> <chapter>" per chapter and " <n> <verse text>" per
verse. Both use CR LF line ends.
"""
import re
import sys

HEADING = re.compile(r"^(\S.*) (\d+)$")
VERSE = re.compile(r"^ +(\d+) (.*)$")
ROMAN = {"1": "I", "2": "II", "3": "III"}


def chapters(lines):
    """Yields (book, chapter, [(verse number, verse text), ...]) in order."""
    book = chap = None
    verses = []
    for line in lines:
        line = line.rstrip("\n")
        if not line.strip():
            continue
        heading = HEADING.match(line)
        verse = VERSE.match(line)
        if verse:
            if book is None:
                sys.exit("kjv.py: a verse before any heading: " + line)
            verses.append((int(verse.group(1)), verse.group(2)))
        elif heading:
            if book is not None:
                yield book, chap, verses
            book, chap, verses = heading.group(1), int(heading.group(2)), []
        else:
            sys.exit("kjv.py: neither heading nor verse: " + line)
    if book is not None:
        yield book, chap, verses


def refname(book):
    words = book.split()
    if words[0] in ROMAN:
        words[0] = ROMAN[words[0]]
    name = "".join(words)
    if not name.isalpha():
        sys.exit("kjv.py: a book name the reference cannot hold: " + book)
    return name


def main():
    if len(sys.argv) != 2 or sys.argv[1] not in ("reference", "text"):
        sys.exit("usage: kjv.py reference|text < bible-output")
    out = []
    last = None
    for book, chap, verses in chapters(sys.stdin):
        if sys.argv[1] == "reference":
            if book != last:
                out.append("%s %d:%d" % (refname(book), chap, len(verses)))
            else:
                out.append("%d:%d" % (chap, len(verses)))
            last = book
        else:
            out.append("__%s %d" % (book, chap))
            out.extend(" %d %s" % v for v in verses)
    sys.stdout.buffer.write("".join(line + "\r\n" for line in out).encode("utf-8"))


if __name__ == "__main__":
    main()
