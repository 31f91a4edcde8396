#!/usr/bin/env python3
"""The listing on the King James text in both layouts, whole and damaged alike.

Usage: usfm_kjv_test.py PATH-TO-versecheck [EMULATOR...]

Writes the text from the `bible` command's output in the `__` layout
(scripts/kjv.py text) and as a folder of USFM books (scripts/kjv.py usfm),
and first checks that the books hold every verse of the text once, word for
word, under files named and marked as translation projects do. Then applies
each damage of a table to both at the same verse, checks that the two still
hold the same chapter and verse numbers in the same order (so that whatever
differs later is the tool's), lists both with --json against the shipped kjv
versification, and checks that their faults name the same books, chapters,
verses and kinds, in the same order. The file, line and column differ by
nature. The clean forms give no fault.
"""
import json
import os
import re
import subprocess
import sys
import tempfile

import kingjames
from checks import Checks

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
TOOL = sys.argv[2:] + [os.path.abspath(sys.argv[1])]

# The standard USFM codes of the 66 books, in order; the Old Testament's
# files are numbered from 01, the New Testament's from 41.
CODES = ("GEN EXO LEV NUM DEU JOS JDG RUT 1SA 2SA 1KI 2KI 1CH 2CH EZR NEH EST JOB PSA PRO ECC SNG "
         "ISA JER LAM EZK DAN HOS JOL AMO OBA JON MIC NAM HAB ZEP HAG ZEC MAL MAT MRK LUK JHN ACT "
         "ROM 1CO 2CO GAL EPH PHP COL 1TH 2TH 1TI 2TI TIT PHM HEB JAS 1PE 2PE 1JN 2JN 3JN JUD "
         "REV").split()
FILES = ["%02d%sKJV.usfm" % (i + 1 if i < 39 else i + 2, c) for i, c in enumerate(CODES)]


# ---- The two forms, read back -------------------------------------------

def text_chapters(lines):
    """[(book, chapter, [(verse, words), ...]), ...] of the `__` layout."""
    chapters = []
    for line in lines:
        if line.startswith("__"):
            book, chap = line[2:].rsplit(" ", 1)
            chapters.append((book, int(chap), []))
        else:
            number, text = line.lstrip(" ").split(" ", 1)
            chapters[-1][2].append((int(number), text.split()))
    return chapters


# Lines whose words are no verse's: the book's titles, section headings and
# their parallel references. Paragraph and poetry markers only open a line.
TITLES = {"id", "usfm", "ide", "h", "toc1", "toc2", "toc3", "mt1", "s1", "r"}
PARAGRAPHS = {"p", "q1", "q2", "b"}
NOTE = re.compile(r"\\(f|x) .*?\\\1\*")
CHARACTER = re.compile(r"\\\+?(wj|nd)( |\*)")
NUMBERS = re.compile(r"\\([cv]) (\d+)(?= |$)")


def usfm_chapters(data):
    """[(chapter, [(verse, words), ...]), ...] of a book as kjv.py writes it,
    notes and character markers taken out; None where words stand before the
    first \\c or between a \\c and its first \\v."""
    kept = []
    for line in data.split("\n"):
        marker = re.match(r"\\(\w+)(?: |$)", line)
        if marker and marker.group(1) in TITLES:
            continue
        if marker and marker.group(1) in PARAGRAPHS:
            line = line[marker.end():]
        kept.append(line)
    parts = NUMBERS.split(CHARACTER.sub("", NOTE.sub("", " ".join(kept))))
    if parts[0].strip():
        return None
    chapters = []
    for i in range(1, len(parts), 3):
        marker, number, words = parts[i], int(parts[i + 1]), parts[i + 2].split()
        if marker == "c":
            if words:
                return None
            chapters.append((number, []))
        elif not chapters:
            return None
        else:
            chapters[-1][1].append((number, words))
    return chapters


def difference(got, want):
    """Where two books' [(chapter, [(verse, words)])] first differ, shortly."""
    for (gc, gv), (wc, wv) in zip(got, want):
        if gc != wc:
            return "chapter %d where %d was due" % (gc, wc)
        for (gn, gw), (wn, ww) in zip(gv, wv):
            if (gn, gw) != (wn, ww):
                k = next((k for k, (g, w) in enumerate(zip(gw, ww)) if g != w), min(len(gw), len(ww)))
                return "%d:%d %r where %d:%d %r was due" % (gc, gn, " ".join(gw[max(k - 2, 0):k + 6]),
                                                          wc, wn, " ".join(ww[max(k - 2, 0):k + 6]))
        if len(gv) != len(wv):
            return "chapter %d has %d verses, %d were due" % (gc, len(gv), len(wv))
    return "%d chapters, %d were due" % (len(got), len(want))


def self_check(check, lines, books):
    """The USFM folder holds the text's books under the standard names, each
    verse once and word for word."""
    check("the USFM files' names", sorted(books), FILES)
    chapters = text_chapters(lines)
    names = list(dict.fromkeys(book for book, _, _ in chapters))
    check("the text holds 66 books", len(names), len(FILES))
    for name, code, file in zip(names, CODES, FILES):
        raw = books.get(file, b"")
        check(file + ": UTF-8 with LF line ends", b"\r" not in raw and raw.endswith(b"\n"), True)
        data = raw.decode("utf-8", errors="replace")
        check(file + ": \\id", data.split("\n", 1)[0], "\\id %s King James Version" % code)
        want = [(c, verses) for book, c, verses in chapters if book == name]
        got = usfm_chapters(data)
        if got is None:
            check(file + ": words outside the verses", True, False)
        elif got != want:
            check(file + ": the verses of " + name, difference(got, want), None)


# ---- Damages, done alike to both forms ----------------------------------

class TextForm:
    """The `__` layout as lines without their CR LF."""

    def __init__(self, text):
        self.lines = text.decode("utf-8").split("\r\n")[:-1]
        self.ends_whole = True

    def heading(self, book, chap):
        return self.lines.index("__%s %d" % (book, chap))

    def next_heading(self, i):
        return next((j for j in range(i + 1, len(self.lines)) if self.lines[j].startswith("__")),
                    len(self.lines))

    def verse(self, book, chap, verse):
        h = self.heading(book, chap)
        return next(j for j in range(h + 1, self.next_heading(h))
                    if self.lines[j].startswith(" %d " % verse))

    def delete_verse(self, book, chap, verse):
        del self.lines[self.verse(book, chap, verse)]

    def repeat_verse(self, book, chap, verse):
        i = self.verse(book, chap, verse)
        self.lines.insert(i, self.lines[i])

    def swap_verses(self, book, chap, verse):
        i = self.verse(book, chap, verse)
        self.lines[i], self.lines[i + 1] = self.lines[i + 1], self.lines[i]

    def drop_number(self, book, chap, verse):
        i = self.verse(book, chap, verse)
        self.lines[i] = " " + self.lines[i].lstrip(" ").split(" ", 1)[1]

    def delete_chapter(self, book, chap):
        h = self.heading(book, chap)
        del self.lines[h:self.next_heading(h)]

    def delete_heading(self, book, chap):
        del self.lines[self.heading(book, chap)]

    def repeat_heading(self, book, chap):
        h = self.heading(book, chap)
        self.lines.insert(h, self.lines[h])

    def repeat_chapter(self, book, chap):
        h = self.heading(book, chap)
        end = self.next_heading(h)
        self.lines[end:end] = self.lines[h:end]

    def delete_book(self, book):
        start = end = self.heading(book, 1)
        while end < len(self.lines) and self.lines[end][2:].rsplit(" ", 1)[0] == book:
            end = self.next_heading(end)
        del self.lines[start:end]

    def mistype_chapter(self, book, chap, written):
        self.lines[self.heading(book, chap)] = "__%s %d" % (book, written)

    def lose_id(self, book):
        pass  # the layout has no \id: the same text, whole

    def cut(self, book, chap, verse):
        i = self.verse(book, chap, verse)
        number, text = self.lines[i].lstrip(" ").split(" ", 1)
        self.lines[i:] = [" %s %s" % (number, text[:len(text) // 2])]
        self.ends_whole = False

    def write(self, path):
        data = "\r\n".join(self.lines) + ("\r\n" if self.ends_whole else "")
        with open(path, "wb") as f:
            f.write(data.encode("utf-8"))


class UsfmForm:
    """The USFM books as the text of each file, found by the text's book names."""

    def __init__(self, books, names):
        self.books = {file: data.decode("utf-8") for file, data in books.items()}
        self.files = dict(zip(names, FILES))

    def chapter(self, book, chap):
        """(file, start, end): from the \\c line to the next one or the end."""
        file = self.files[book]
        data = self.books[file]
        start = re.search(r"^\\c %d$" % chap, data, re.M).start()
        after = re.compile(r"^\\c \d+$", re.M).search(data, start + 1)
        return file, start, after.start() if after else len(data)

    def verse(self, book, chap, verse):
        """(file, start, end): from the \\v to the next \\v or the chapter's end,
        notes, headings and paragraph markers between them included."""
        file, cstart, cend = self.chapter(book, chap)
        data = self.books[file]
        start = re.compile(r"\\v %d(?=[ \n])" % verse).search(data, cstart, cend).start()
        after = re.compile(r"\\v \d+(?=[ \n])").search(data, start + 1, cend)
        return file, start, after.start() if after else cend

    def edit(self, file, start, end, new):
        data = self.books[file]
        self.books[file] = data[:start] + new + data[end:]

    def delete_verse(self, book, chap, verse):
        self.edit(*self.verse(book, chap, verse), "")

    def repeat_verse(self, book, chap, verse):
        file, start, end = self.verse(book, chap, verse)
        self.edit(file, start, start, self.books[file][start:end])

    def swap_verses(self, book, chap, verse):
        file, start, mid = self.verse(book, chap, verse)
        _, _, end = self.verse(book, chap, verse + 1)
        data = self.books[file]
        self.edit(file, start, end, data[mid:end] + data[start:mid])

    def drop_number(self, book, chap, verse):
        file, start, _ = self.verse(book, chap, verse)
        self.edit(file, start, start + len("\\v %d " % verse), "")

    def delete_chapter(self, book, chap):
        self.edit(*self.chapter(book, chap), "")

    def delete_heading(self, book, chap):
        file, start, _ = self.chapter(book, chap)
        self.edit(file, start, start + len("\\c %d\n" % chap), "")

    def repeat_heading(self, book, chap):
        file, start, _ = self.chapter(book, chap)
        self.edit(file, start, start, "\\c %d\n" % chap)

    def repeat_chapter(self, book, chap):
        file, start, end = self.chapter(book, chap)
        self.edit(file, end, end, self.books[file][start:end])

    def delete_book(self, book):
        del self.books[self.files[book]]

    def mistype_chapter(self, book, chap, written):
        file, start, _ = self.chapter(book, chap)
        self.edit(file, start, start + len("\\c %d" % chap), "\\c %d" % written)

    def lose_id(self, book):
        file = self.files[book]
        self.edit(file, 0, self.books[file].index("\n") + 1, "")

    def cut(self, book, chap, verse):
        file, start, end = self.verse(book, chap, verse)
        words = start + len("\\v %d " % verse)
        self.books[file] = self.books[file][:words + (end - words) // 2]
        later = FILES[FILES.index(file) + 1:]
        for f in later:
            self.books.pop(f, None)

    def write(self, folder):
        os.mkdir(folder)
        for file, data in self.books.items():
            with open(os.path.join(folder, file), "wb") as f:
                f.write(data.encode("utf-8"))


def numbering(text, usfm):
    """The chapters and verses each form gives, in order: ("c", book, chapter)
    and ("v", verse). The same damage must leave the same list in both."""
    events = []
    for line in text.lines:
        if line.startswith("__"):
            book, chap = line[2:].rsplit(" ", 1)
            events.append(("c", book, int(chap)))
        elif re.match(r" \d+ ", line):
            events.append(("v", int(line.split(" ")[1])))
    books = []
    names = {file: book for book, file in usfm.files.items()}
    for file in sorted(usfm.books):
        for marker, number in re.findall(r"\\([cv]) (\d+)(?=[ \n]|$)", usfm.books[file]):
            books.append(("c", names[file], int(number)) if marker == "c" else ("v", int(number)))
    return events, books


def mismatch(got, want):
    """The first place where two lists differ, or None."""
    for i, (g, w) in enumerate(zip(got, want)):
        if g != w:
            return i, g, w
    return None if len(got) == len(want) else (min(len(got), len(want)), len(got), len(want))


# Each damage as (what, [(operation, book, chapter[, verse]), ...]), the
# places chosen where the USFM has its markup: a verse of a line of several,
# one before a section heading, one alone at a line's end, poetry, the
# Gospels' \wj, notes and cross references, a \c followed by a section
# heading that names another chapter.
#
# Left out, since the two layouts differ there by nature:
# - digits in a verse's words: in the `__` layout every run of digits is a
#   verse number, in USFM only a \v's number is;
# - a verse number run into its words (" 10And", "\v 10And"): a verse in the
#   `__` layout, no number after \v in USFM;
# - a text cut off before its last book: in USFM the later books' files are
#   then missing, each a book missing, where the `__` layout's text just ends
#   early; cut off in Revelation, the two agree.
DAMAGES = [
    ("verse deleted", [("delete_verse", "Genesis", 2, 10)]),
    ("a chapter's first verse deleted", [("delete_verse", "Isaiah", 53, 1)]),
    ("a chapter's last verse deleted", [("delete_verse", "John", 3, 36)]),
    ("verse number repeated", [("repeat_verse", "Exodus", 3, 5)]),
    ("two verses swapped", [("swap_verses", "Psalms", 23, 3)]),
    ("two verses swapped around a heading", [("swap_verses", "Genesis", 1, 10)]),
    ("verse number dropped", [("drop_number", "Matthew", 5, 3)]),
    ("verse number dropped where \\v stands alone at a line's end",
     [("drop_number", "Genesis", 1, 26)]),
    ("chapter deleted", [("delete_chapter", "2 Kings", 5)]),
    ("chapter heading deleted", [("delete_heading", "Ruth", 2)]),
    ("chapter heading deleted above a section heading \"Genesis 39\"",
     [("delete_heading", "Genesis", 38)]),
    ("chapter heading repeated", [("repeat_heading", "Mark", 5)]),
    ("chapter repeated", [("repeat_chapter", "Mark", 4)]),
    ("book deleted", [("delete_book", "Ruth")]),
    ("a book's first chapter deleted", [("delete_chapter", "Exodus", 1)]),
    ("a book's last chapter deleted", [("delete_chapter", "Genesis", 50)]),
    ("the last chapter deleted", [("delete_chapter", "Revelation", 22)]),
    ("the last verse deleted", [("delete_verse", "Revelation", 22, 21)]),
    ("text cut off mid-book", [("cut", "Revelation", 10, 5)]),
    ("four damages in one text", [("swap_verses", "Psalms", 23, 3), ("delete_heading", "Ruth", 2),
                                  ("repeat_verse", "Exodus", 3, 5),
                                  ("delete_verse", "Genesis", 2, 10)]),
]


# The damages that a reader places without doubt, at the first and last
# books, a chapter 1, a last chapter and books of one chapter: each gives
# exactly one line in each layout, (book, chapter, verse, kind) as given
# for the `__` layout and for USFM. A lost \id is USFM's alone (the other
# layout has none: no line); a book's last chapter lost is said in USFM at
# the book's file's end, in the `__` layout at the next book's heading.
ONE_LINE = [
    ("the first verse deleted", [("delete_verse", "Genesis", 1, 1)],
     ("Genesis", 1, 2, "verse-missing"), None),
    ("a one-chapter book's last verse deleted", [("delete_verse", "Obadiah", 1, 21)],
     ("Obadiah", 1, None, "chapter-count"), None),
    ("a one-chapter book's first verse deleted", [("delete_verse", "Jude", 1, 1)],
     ("Jude", 1, 2, "verse-missing"), None),
    ("the first verse repeated", [("repeat_verse", "Genesis", 1, 1)],
     ("Genesis", 1, 1, "verse-repeated"), None),
    ("the last verse repeated", [("repeat_verse", "Revelation", 22, 21)],
     ("Revelation", 22, 21, "verse-repeated"), None),
    ("a one-chapter book's last verse repeated", [("repeat_verse", "Philemon", 1, 25)],
     ("Philemon", 1, 25, "verse-repeated"), None),
    ("the first two verses swapped", [("swap_verses", "Genesis", 1, 1)],
     ("Genesis", 1, 2, "verse-missing"), None),
    ("the last two verses swapped", [("swap_verses", "Revelation", 22, 20)],
     ("Revelation", 22, 21, "verse-missing"), None),
    ("a one-chapter book's last two verses swapped", [("swap_verses", "3 John", 1, 13)],
     ("3 John", 1, 14, "verse-missing"), None),
    ("the first chapter's number mistyped", [("mistype_chapter", "Genesis", 1, 2)],
     ("Genesis", 2, None, "chapter-number-wrong"), None),
    ("a book's chapter 1 mistyped", [("mistype_chapter", "Exodus", 1, 2)],
     ("Exodus", 2, None, "chapter-number-wrong"), None),
    ("11 mistyped 1", [("mistype_chapter", "Genesis", 11, 1)],
     ("Genesis", 1, None, "chapter-number-wrong"), None),
    ("a number past the book's chapters", [("mistype_chapter", "Ruth", 3, 20)],
     ("Ruth", 20, None, "chapter-number-wrong"), None),
    ("the last chapter's number mistyped", [("mistype_chapter", "Revelation", 22, 21)],
     ("Revelation", 21, None, "chapter-number-wrong"), None),
    ("a one-chapter book's number mistyped", [("mistype_chapter", "Philemon", 1, 2)],
     ("Philemon", 2, None, "chapter-number-wrong"), None),
    ("the first heading lost", [("delete_heading", "Genesis", 1)],
     ("Genesis", 2, None, "text-starts-late"), ("Genesis", None, 1, "verse-before-chapter")),
    ("a book's first heading lost", [("delete_heading", "Exodus", 1)],
     ("Genesis", 50, 1, "heading-missing"), ("Exodus", None, 1, "verse-before-chapter")),
    ("a one-chapter book's heading lost", [("delete_heading", "Jude", 1)],
     ("3 John", 1, 1, "heading-missing"), ("Jude", None, 1, "verse-before-chapter")),
    ("the last heading lost", [("delete_heading", "Revelation", 22)],
     ("Revelation", 21, 1, "heading-missing"), None),
    ("the first book's \\id lost", [("lose_id", "Genesis")],
     None, ("Genesis", None, None, "id-missing")),
    ("a book's \\id lost", [("lose_id", "Ruth")],
     None, ("Ruth", None, None, "id-missing")),
    ("a one-chapter book's \\id lost", [("lose_id", "Obadiah")],
     None, ("Obadiah", None, None, "id-missing")),
    ("the last book's \\id lost", [("lose_id", "Revelation")],
     None, ("Revelation", None, None, "id-missing")),
    ("the Old Testament's last chapter lost", [("delete_chapter", "Malachi", 4)],
     ("Matthew", 1, None, "chapter-missing"), ("Malachi", 3, None, "book-ends-early")),
    ("a book's last two chapters lost", [("delete_chapter", "Galatians", 6), ("delete_chapter", "Galatians", 5)],
     ("Ephesians", 1, None, "chapter-missing"), ("Galatians", 4, None, "book-ends-early")),
    ("the first book's last chapter lost", [("delete_chapter", "Genesis", 50)],
     ("Exodus", 1, None, "chapter-missing"), ("Genesis", 49, None, "book-ends-early")),
]


# ---- The listing's JSON Lines -------------------------------------------

def objects(out):
    """The listing's faults, and its summary: the last line, typed so or
    marked "summary", or holding no fault's kind. Raises ValueError where
    the output is not that."""
    faults, summaries = [], []
    for line in out.splitlines():
        if not line.strip():
            continue
        obj = json.loads(line)
        if summaries:
            raise ValueError("a line after the summary: " + line)
        if obj.get("type") == "summary" or obj.get("summary") is True or "kind" not in obj:
            summaries.append(obj)
        else:
            faults.append(obj)
    if not summaries:
        raise ValueError("no summary at the end")
    return faults, summaries[0]


def finding(fault):
    """What must agree between the layouts."""
    return (fault.get("book"), fault.get("chapter"), fault.get("verse"), fault.get("kind"))


def listing(folder, operand):
    """Runs the listing on one operand in folder: (exit status, faults,
    summary, standard error); faults is None where the output is not the
    listing's JSON Lines, and standard error then says why."""
    p = subprocess.run(TOOL + ["--all", "-r", "kjv", "--json", operand], cwd=folder,
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
    err = p.stderr.decode("utf-8", errors="replace")
    try:
        faults, summary = objects(p.stdout.decode("utf-8"))
    except ValueError as e:
        return p.returncode, None, None, err + "not the listing's JSON Lines: %s" % e
    return p.returncode, faults, summary, err


def both(text, usfm):
    """Lists both forms in a fresh folder: (text's listing, USFM's listing)."""
    with tempfile.TemporaryDirectory(prefix="versecheck-usfm-") as d:
        text.write(os.path.join(d, "kjv.txt"))
        usfm.write(os.path.join(d, "books"))
        return listing(d, "kjv.txt"), listing(d, "books")


def main():
    check = Checks("\n")
    text = kingjames.text()
    with tempfile.TemporaryDirectory(prefix="versecheck-usfm-") as d:
        kingjames.usfm(d)
        books = {}
        for file in os.listdir(d):
            with open(os.path.join(d, file), "rb") as f:
                books[file] = f.read()
    clean = TextForm(text)
    self_check(check, clean.lines, books)
    names = list(dict.fromkeys(book for book, _, _ in text_chapters(clean.lines)))

    def damaged(damages):
        t, u = TextForm(text), UsfmForm(books, names)
        for operation, *place in damages:
            getattr(t, operation)(*place)
            getattr(u, operation)(*place)
        return t, u

    for what, damages in DAMAGES:
        t, u = damaged(damages)
        events, marks = numbering(t, u)
        check(what + ": the same chapters and verses left in both forms", mismatch(marks, events), None)

    listed = both(TextForm(text), UsfmForm(books, names))
    for form, (status, faults, _, err) in zip(("text", "USFM"), listed):
        check("the clean %s: exit status, faults" % form,
              (status, err if faults is None else faults), (0, []))

    # The guess reads the books as it reads the text.
    with tempfile.TemporaryDirectory(prefix="versecheck-usfm-") as d:
        UsfmForm(books, names).write(os.path.join(d, "books"))
        p = subprocess.run(TOOL + ["--guess", "books"], cwd=d, stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
        check("the guess on the books", (p.stdout.decode().splitlines()[:1], p.returncode),
              (["kjv: 0 chapters disagree"], 0))
    # A book that lost its \id is still the book its file's name gives.
    with tempfile.TemporaryDirectory(prefix="versecheck-usfm-") as d:
        u = UsfmForm(books, names)
        u.lose_id("Matthew")
        u.write(os.path.join(d, "books"))
        p = subprocess.run(TOOL + ["--guess", "books"], cwd=d, stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
        check("the guess on the books, Matthew's \\id lost", (p.stdout.decode().splitlines()[:1], p.returncode),
              (["kjv: 0 chapters disagree"], 0))

    for what, damages in DAMAGES:
        (tstatus, tfaults, _, terr), (ustatus, ufaults, _, uerr) = both(*damaged(damages))
        if tfaults is None or ufaults is None:
            check(what + ": JSON Lines", (terr, uerr), ("", ""))
            continue
        check(what + ": exit statuses", (tstatus, ustatus), (1, 1))
        # Each damage gives one to three faults, never a cascade.
        check(what + ": faults found", 1 <= len(tfaults) <= 3 * len(damages), True)
        want = [finding(f) for f in tfaults]
        if what == "a book's last chapter deleted":
            # Said in USFM at the end of the book's file, as its own fault.
            want = [("Genesis", 49, None, "book-ends-early")]
        check(what + ": the same findings in both", [finding(f) for f in ufaults], want)

    for what, damages, intext, inusfm in ONE_LINE:
        (tstatus, tfaults, _, terr), (ustatus, ufaults, _, uerr) = both(*damaged(damages))
        if tfaults is None or ufaults is None:
            check(what + ": JSON Lines", (terr, uerr), ("", ""))
            continue
        wants = [intext] if intext else []
        check(what + ": one line in the __ layout", (tstatus, [finding(f) for f in tfaults]),
              (1 if wants else 0, wants))
        wantu = [inusfm or intext]
        check(what + ": one line in USFM", (ustatus, [finding(f) for f in ufaults]), (1, wantu))
    return check.done()


if __name__ == "__main__":
    sys.exit(main())
