#!/usr/bin/python3
"""Writes one reference file per versification system that Debian's libsword knows.

    /usr/bin/python3 scripts/versifications.py [FOLDER]

FOLDER is data/versifications/ when none is given. Each file is named after
its system in lower case (kjv.txt, nrsv.txt, ...; LXX as lxxsword.txt) and has the format of
data/BibVerNums.txt: CR LF line ends, a book's first line "Name 1:count", the
others "chapter:count", in the system's own book order with all its books.
Names hold letters only, as the reference reader wants them: libsword's
Roman numerals stay ("I Samuel" -> "ISamuel"), spaces and brackets go
("Esther (Greek)" -> "EstherGreek"), and the last book of the Bible keeps the
name the shipped King James file gives it ("Revelation"). With libsword 1.9
no two systems give the same file; should a later one, the script stops and
says which, since the tool would then need to know the second name.

It needs the Sword module of Debian's python3-sword, built for Debian's own
python3 (hence /usr/bin/python3, not a python3 a version manager may put
earlier on PATH). libsword's Python binding does not wrap the per-book
objects, so every count comes through a VerseKey.
"""
import os
import re
import sys

import Sword

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RENAMED = {"Revelation of John": "Revelation"}
# A file name another scheme has: the standard Septuagint of USFM projects
# is lxx.vrs (scripts/standard-versifications.py).
FILENAMES = {"LXX": "lxxsword"}


def refname(book):
    name = re.sub(r"[^A-Za-z]", "", RENAMED.get(book, book))
    if not name:
        sys.exit("versifications.py: a book name without letters: %r" % book)
    return name


def books(system):
    """Yields (book name, [verses of each chapter]) in the system's order."""
    vk = Sword.VerseKey()
    vk.setVersificationSystem(system)
    vk.setTestament(1)
    first = vk.getBookMax()  # books of the Old Testament
    # Systems of the Old Testament alone take testament 2 for testament 1:
    # the book count says how many there are in all.
    for i in range(vk.getBookCount()):
        testament, book = (1, i + 1) if i < first else (2, i + 1 - first)
        vk.setTestament(testament)
        vk.setBook(book)
        name = vk.getBookName()
        counts = []
        for chapter in range(1, vk.getChapterMax() + 1):
            vk.setTestament(testament)
            vk.setBook(book)
            vk.setChapter(chapter)
            counts.append(vk.getVerseMax())
        yield name, counts


def reference(system):
    lines = []
    for name, counts in books(system):
        for chapter, n in enumerate(counts, 1):
            lines.append("%s 1:%d" % (refname(name), n) if chapter == 1 else "%d:%d" % (chapter, n))
    return "".join(line + "\r\n" for line in lines).encode("ascii")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(TOP, "data", "versifications")
    os.makedirs(folder, exist_ok=True)
    systems = sorted((str(s) for s in Sword.VersificationMgr.getSystemVersificationMgr()
                      .getVersificationSystems()), key=str.lower)
    written = {}  # file bytes -> system
    for system in systems:
        data = reference(system)
        if data in written:
            sys.exit("versifications.py: %s gives the same file as %s" % (system, written[data]))
        written[data] = system
        with open(os.path.join(folder, FILENAMES.get(system, system.lower()) + ".txt"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
