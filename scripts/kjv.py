#!/usr/bin/env python3
r"""Turns the King James text as the `bible` command prints it into versecheck's files.

    bible -l100000 "Gen1:1-Rev22:21" | scripts/kjv.py reference > BibVerNums.txt
    bible -l100000 "Gen1:1-Rev22:21" | scripts/kjv.py text > PastedQWIL.txt
    bible -l100000 "Gen1:1-Rev22:21" | scripts/kjv.py usfm FOLDER

`bible` prints a heading line "<book> <chapter>" for every chapter and a line
"  <n> <verse text>" for every verse. The reference gets one line per chapter,
"<Name> 1:<count>" for a book's first and "<chapter>:<count>" for the others;
names hold letters only, so a number before a name becomes a Roman numeral
("1 Samuel" -> "ISamuel") and spaces go ("Song of Solomon" -> "SongofSolomon").
The text gets "__<book> <chapter>" per chapter and " <n> <verse text>" per
verse. Both use CR LF line ends.

`usfm` writes the text as USFM into FOLDER (made if missing), one file per
book named as translation projects name them: 01GENKJV.usfm to 39MALKJV.usfm,
41MATKJV.usfm to 67REVKJV.usfm, UTF-8 with LF line ends. Each file opens with
\id, \usfm, \ide, \h, \toc1-3 and \mt1; then per chapter \c and its
verses as \v. Around the verses, the markup such files carry, placed by a
verse's ordinal in the whole text so that every run writes the same bytes:
\s1 section headings (some holding numbers, some looking like chapter
headings), \r parallel references under some of them, \p paragraphs that hold
several verses on one line or one verse a line (now and then a \v alone at a
line's end), \q1/\q2 poetry in Job to Song of Solomon and Lamentations with \b
between stanzas, footnotes \f + \fr C:V \ft ...\f* and cross references
\x - \xo C:V \xt ...\x* full of digits, \nd LORD\nd* in the Old Testament and
\wj ...\wj* in the Gospels. Stripped of all that, the verses are the text's,
word for word.
"""
import os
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


# The books as `bible` names them: USFM code, short title, long title.
BOOKS = [
    ("Genesis", "GEN", "Gen", "The First Book of Moses, Called Genesis"),
    ("Exodus", "EXO", "Exod", "The Second Book of Moses, Called Exodus"),
    ("Leviticus", "LEV", "Lev", "The Third Book of Moses, Called Leviticus"),
    ("Numbers", "NUM", "Num", "The Fourth Book of Moses, Called Numbers"),
    ("Deuteronomy", "DEU", "Deut", "The Fifth Book of Moses, Called Deuteronomy"),
    ("Joshua", "JOS", "Josh", "The Book of Joshua"),
    ("Judges", "JDG", "Judg", "The Book of Judges"),
    ("Ruth", "RUT", "Ruth", "The Book of Ruth"),
    ("1 Samuel", "1SA", "1Sam", "The First Book of Samuel, Otherwise Called the First Book of the Kings"),
    ("2 Samuel", "2SA", "2Sam", "The Second Book of Samuel, Otherwise Called the Second Book of the Kings"),
    ("1 Kings", "1KI", "1Kgs", "The First Book of the Kings, Commonly Called the Third Book of the Kings"),
    ("2 Kings", "2KI", "2Kgs", "The Second Book of the Kings, Commonly Called the Fourth Book of the Kings"),
    ("1 Chronicles", "1CH", "1Chr", "The First Book of the Chronicles"),
    ("2 Chronicles", "2CH", "2Chr", "The Second Book of the Chronicles"),
    ("Ezra", "EZR", "Ezra", "Ezra"),
    ("Nehemiah", "NEH", "Neh", "The Book of Nehemiah"),
    ("Esther", "EST", "Esth", "The Book of Esther"),
    ("Job", "JOB", "Job", "The Book of Job"),
    ("Psalms", "PSA", "Ps", "The Book of Psalms"),
    ("Proverbs", "PRO", "Prov", "The Proverbs"),
    ("Ecclesiastes", "ECC", "Eccl", "Ecclesiastes, or, the Preacher"),
    ("Song of Solomon", "SNG", "Song", "The Song of Solomon"),
    ("Isaiah", "ISA", "Isa", "The Book of the Prophet Isaiah"),
    ("Jeremiah", "JER", "Jer", "The Book of the Prophet Jeremiah"),
    ("Lamentations", "LAM", "Lam", "The Lamentations of Jeremiah"),
    ("Ezekiel", "EZK", "Ezek", "The Book of the Prophet Ezekiel"),
    ("Daniel", "DAN", "Dan", "The Book of Daniel"),
    ("Hosea", "HOS", "Hos", "Hosea"),
    ("Joel", "JOL", "Joel", "Joel"),
    ("Amos", "AMO", "Amos", "Amos"),
    ("Obadiah", "OBA", "Obad", "Obadiah"),
    ("Jonah", "JON", "Jonah", "Jonah"),
    ("Micah", "MIC", "Mic", "Micah"),
    ("Nahum", "NAM", "Nah", "Nahum"),
    ("Habakkuk", "HAB", "Hab", "Habakkuk"),
    ("Zephaniah", "ZEP", "Zeph", "Zephaniah"),
    ("Haggai", "HAG", "Hag", "Haggai"),
    ("Zechariah", "ZEC", "Zech", "Zechariah"),
    ("Malachi", "MAL", "Mal", "Malachi"),
    ("Matthew", "MAT", "Matt", "The Gospel According to Saint Matthew"),
    ("Mark", "MRK", "Mark", "The Gospel According to Saint Mark"),
    ("Luke", "LUK", "Luke", "The Gospel According to Saint Luke"),
    ("John", "JHN", "John", "The Gospel According to Saint John"),
    ("Acts", "ACT", "Acts", "The Acts of the Apostles"),
    ("Romans", "ROM", "Rom", "The Epistle of Paul the Apostle to the Romans"),
    ("1 Corinthians", "1CO", "1Cor", "The First Epistle of Paul the Apostle to the Corinthians"),
    ("2 Corinthians", "2CO", "2Cor", "The Second Epistle of Paul the Apostle to the Corinthians"),
    ("Galatians", "GAL", "Gal", "The Epistle of Paul the Apostle to the Galatians"),
    ("Ephesians", "EPH", "Eph", "The Epistle of Paul the Apostle to the Ephesians"),
    ("Philippians", "PHP", "Phil", "The Epistle of Paul the Apostle to the Philippians"),
    ("Colossians", "COL", "Col", "The Epistle of Paul the Apostle to the Colossians"),
    ("1 Thessalonians", "1TH", "1Thess", "The First Epistle of Paul the Apostle to the Thessalonians"),
    ("2 Thessalonians", "2TH", "2Thess", "The Second Epistle of Paul the Apostle to the Thessalonians"),
    ("1 Timothy", "1TI", "1Tim", "The First Epistle of Paul the Apostle to Timothy"),
    ("2 Timothy", "2TI", "2Tim", "The Second Epistle of Paul the Apostle to Timothy"),
    ("Titus", "TIT", "Titus", "The Epistle of Paul to Titus"),
    ("Philemon", "PHM", "Phlm", "The Epistle of Paul to Philemon"),
    ("Hebrews", "HEB", "Heb", "The Epistle of Paul the Apostle to the Hebrews"),
    ("James", "JAS", "Jas", "The General Epistle of James"),
    ("1 Peter", "1PE", "1Pet", "The First Epistle General of Peter"),
    ("2 Peter", "2PE", "2Pet", "The Second Epistle General of Peter"),
    ("1 John", "1JN", "1John", "The First Epistle General of John"),
    ("2 John", "2JN", "2John", "The Second Epistle of John"),
    ("3 John", "3JN", "3John", "The Third Epistle of John"),
    ("Jude", "JUD", "Jude", "The General Epistle of Jude"),
    ("Revelation", "REV", "Rev", "The Revelation of Saint John the Divine"),
]
OLD_TESTAMENT = {b[1] for b in BOOKS[:39]}
POETRY = {"JOB", "PSA", "PRO", "ECC", "SNG", "LAM"}
GOSPELS = {"MAT", "MRK", "LUK", "JHN"}


def filename(index, code):
    """Files are numbered 01-39 for the Old Testament and 41-67 for the New."""
    return "%02d%sKJV.usfm" % (index + 1 if index < 39 else index + 2, code)


class Usfm:
    """Writes one book after another; the ordinal of the verse in the whole
    text and the count of headings so far choose the markup around it."""

    def __init__(self):
        self.ordinal = 0     # verses written so far, in all books
        self.headings = 0    # section headings written so far
        self.paragraphs = 0  # paragraphs opened so far
        self.name = None     # the book being written, as `bible` names it
        self.code = None     # and its USFM code
        self.lines = []      # the book's lines so far
        self.runon = None    # the index of the line that takes the paragraph's next verse

    def book(self, index, chapters):
        name, code, short, title = BOOKS[index]
        self.name, self.code = name, code
        self.lines = ["\\id %s King James Version" % code, "\\usfm 3.0", "\\ide UTF-8",
                      "\\h " + name, "\\toc1 " + title, "\\toc2 " + name, "\\toc3 " + short,
                      "\\mt1 " + title]
        for chap, verses in chapters:
            self.lines.append("\\c %d" % chap)
            self.runon = None
            for verse, text in verses:
                self.verse(chap, verse, text)
                self.ordinal += 1
        return "".join(line + "\n" for line in self.lines)

    def heading(self, chap, verse, words):
        """A \\s1 heading: the verse's first words, or words with numbers in
        them, one of which reads like a chapter heading of another chapter."""
        h = self.headings
        self.headings += 1
        kind = h % 5
        if kind == 0:
            text = " ".join(words[:4]).rstrip(",;:.?!")
        elif kind == 1:
            text = "The %d tribes" % (h % 12 + 1)
        elif kind == 2:
            text = "%s %d" % (self.name, chap + 1)
        elif kind == 3:
            text = "Verses %d to %d" % (verse, verse + 9)
        else:
            text = "The %d%s word" % (h % 3 + 1, ("st", "nd", "rd")[h % 3])
        self.lines.append("\\s1 " + text)
        if h % 3 == 0:
            other = BOOKS[(h * 7) % len(BOOKS)][0]
            self.lines.append("\\r (%s %d:%d-%d; %s %d:%d)" % (self.name, chap, verse, verse + 2,
                                                              other, h % 9 + 1, h % 20 + 1))

    def marked(self, chap, verse, words):
        """The verse's words with its notes and character markers."""
        n = self.ordinal
        if self.code in GOSPELS:
            if n % 5 == 0 and len(words) >= 4:
                words[len(words) // 2] = "\\wj " + words[len(words) // 2]
                words[-1] += "\\wj*"
        elif self.code in OLD_TESTAMENT:
            words = [w.replace("LORD", "\\nd LORD\\nd*") for w in words]
        if n % 13 == 5:
            k = min(2, len(words) - 1)
            plain = words[k].strip(",;:.?!")
            note = ("Or, %s" % plain, "Heb. %s, %d times" % (plain, n % 7 + 2),
                    "Or, %s: see %d:%d" % (plain, chap + 1, verse))[n % 3]
            words[k] += "\\f + \\fr %d:%d \\ft %s\\f*" % (chap, verse, note)
        if n % 17 == 8:
            a, b = BOOKS[n % 66][2], BOOKS[(n * 5) % 66][2]
            words[-1] += "\\x - \\xo %d:%d \\xt %s %d:%d; %s %d:%d-%d\\x*" % (
                chap, verse, a, n % 5 + 1, n % 20 + 1, b, n % 3 + 1, n % 9 + 1, n % 9 + 4)
        return words

    def verse(self, chap, verse, text):
        n = self.ordinal
        words = text.split(" ")
        opens = verse == 1
        if n % 10 == 0:
            self.heading(chap, verse, words)
            opens = True
        words = self.marked(chap, verse, words)
        if self.code in POETRY:
            if not opens and n % 10 == 5:
                self.lines.append("\\b")
            # Two lines to a verse where it has a break near its middle.
            breaks = [i + 1 for i, w in enumerate(words[:-1]) if w.endswith((",", ";", ":"))]
            if breaks:
                s = min(breaks, key=lambda i: abs(2 * i - len(words)))
                self.lines.append("\\q1 \\v %d %s" % (verse, " ".join(words[:s])))
                self.lines.append("\\q2 " + " ".join(words[s:]))
            else:
                self.lines.append("\\q1 \\v %d %s" % (verse, " ".join(words)))
            return
        if opens or n % 7 == 0:
            self.paragraphs += 1
            self.lines.append("\\p")
            # Every other paragraph is one line, as many projects keep them.
            self.runon = len(self.lines) - 1 if self.paragraphs % 2 else None
        if self.runon is not None:
            self.lines[self.runon] += " \\v %d %s" % (verse, " ".join(words))
        elif n % 50 == 25:
            self.lines.append("\\v %d" % verse)
            self.lines.append(" ".join(words))
        else:
            self.lines.append("\\v %d %s" % (verse, " ".join(words)))


def usfm(source, folder):
    """Writes the books of source into folder, one USFM file each."""
    books = []
    for book, chap, verses in chapters(source):
        if not books or books[-1][0] != book:
            books.append((book, []))
        books[-1][1].append((chap, verses))
    names = [b[0] for b in BOOKS]
    unknown = [b[0] for b in books if b[0] not in names]
    if unknown:
        sys.exit("kjv.py: a book with no USFM code: " + unknown[0])
    os.makedirs(folder, exist_ok=True)
    writer = Usfm()
    for book, chaps in books:
        index = names.index(book)
        data = writer.book(index, chaps)
        with open(os.path.join(folder, filename(index, BOOKS[index][1])), "wb") as f:
            f.write(data.encode("utf-8"))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "usfm":
        usfm(sys.stdin, sys.argv[2])
        return
    if len(sys.argv) != 2 or sys.argv[1] not in ("reference", "text"):
        sys.exit("usage: kjv.py reference|text < bible-output\n"
                 "   or: kjv.py usfm FOLDER < bible-output")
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
