#!/usr/bin/env python3
"""The built tool on the whole King James text and on damaged copies of it.

Usage: kjv_test.py PATH-TO-versecheck [EMULATOR...]

With an emulator (Wine, for the Windows build) the tool is run through it,
and its console and report are expected to end their lines with CR LF.

Makes the text and the reference from the `bible` command's output with
scripts/kjv.py, checks that the reference equals the shipped data file byte
for byte, then runs the tool in fresh folders. Each damaged copy's record was
worked out from the text itself: the book's place in the canon, the chapter,
the verse number the damage puts where another was due, and the last verse
accepted before it.
"""
import os
import subprocess
import sys
import tempfile

import kingjames
from checks import Checks

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
TOOL = sys.argv[2:] + [os.path.abspath(sys.argv[1])]
EOL = "\r\n" if len(sys.argv) > 2 else "\n"
GOOD = "Seems Pretty Good\n"


def census(text):
    codes = [10, 11, 12, 13, 23, 27] + list(range(32, 65)) + list(range(91, 97))
    return "".join("%d %d\n" % (c, text.count(bytes([c]))) for c in codes)


def run(reference, text):
    """Runs the tool in a fresh folder; returns (stdout, report, exit status)."""
    with tempfile.TemporaryDirectory(prefix="versecheck-kjv-") as d:
        with open(os.path.join(d, "BibVerNums.txt"), "wb") as f:
            f.write(reference)
        with open(os.path.join(d, "PastedQWIL.txt"), "wb") as f:
            f.write(text)
        p = subprocess.run(TOOL, cwd=d, stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
        with open(os.path.join(d, "SRecord2.txt"), "rb") as f:
            return p.stdout.decode(), f.read().decode(), p.returncode


class Text:
    """The text as lines (CR LF kept), with ways to find a chapter or a verse."""

    def __init__(self, data):
        self.lines = data.splitlines(keepends=True)

    def heading(self, book, chap):
        return self.lines.index(("__%s %d\r\n" % (book, chap)).encode())

    def verse(self, book, chap, verse):
        i = self.heading(book, chap) + verse
        assert self.lines[i].startswith((" %d " % verse).encode()), self.lines[i]
        return i

    def join(self):
        return b"".join(self.lines)


def record(book, chap, nw, prv):
    return "%d\n%d\n%d\n%d\n" % (book, chap, nw, prv)


def damaged(text):
    """(what, damaged text, expected stdout, expected report)"""
    cases = []

    t = Text(text)  # Genesis is book 1; verse 10 of chapter 2 goes
    del t.lines[t.verse("Genesis", 2, 10)]
    cases.append(("verse line deleted", t.join(), "wrong nwBver\n", record(1, 2, 11, 9)))

    t = Text(text)  # Exodus is book 2; verse 5 of chapter 3 stands twice
    i = t.verse("Exodus", 3, 5)
    t.lines.insert(i, t.lines[i])
    cases.append(("verse number repeated", t.join(), "wrong nwBver\n", record(2, 3, 5, 5)))

    t = Text(text)  # Psalms is book 19; in Psalm 23 verse 4 comes before 3
    i = t.verse("Psalms", 23, 3)
    t.lines[i], t.lines[i + 1] = t.lines[i + 1], t.lines[i]
    cases.append(("verse lines swapped", t.join(), "wrong nwBver\n", record(19, 23, 4, 2)))

    t = Text(text)  # Ruth is book 8; its chapter 1 (22 verses) runs on into the verses of chapter 2
    del t.lines[t.heading("Ruth", 2)]
    cases.append(("chapter heading deleted", t.join(), "wrong nwBver\n", record(8, 1, 1, 22)))

    t = Text(text)  # Revelation 22 has 21 verses; the text ends after verse 20
    del t.lines[t.verse("Revelation", 22, 21)]
    cases.append(("last verse deleted", t.join(), "err 3 wr # vrss\n", record(66, 22, 20, 20)))

    t = Text(text)  # the text ends inside the words of Revelation 22:10
    i = t.verse("Revelation", 22, 10)
    cut = t.lines[i][:len(t.lines[i]) // 2]
    cases.append(("cut off inside Revelation 22", b"".join(t.lines[:i]) + cut,
                  "err 3 wr # vrss\n", record(66, 22, 10, 10)))

    t = Text(text)  # Jude is book 65
    i = t.verse("Jude", 1, 10)
    cases.append(("cut off in Jude", b"".join(t.lines[:i]), "not 66", "not 66"))
    return cases


def listing(tool_args, files):
    """Runs the tool with arguments in a fresh folder holding files; returns
    (stdout, the summary on stderr, exit status, whether a report was made)."""
    with tempfile.TemporaryDirectory(prefix="versecheck-kjv-") as d:
        for name, data in files.items():
            with open(os.path.join(d, name), "wb") as f:
                f.write(data)
        p = subprocess.run(TOOL + tool_args, cwd=d, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
        report = os.path.exists(os.path.join(d, "SRecord2.txt"))
        return p.stdout.decode(), p.stderr.decode(), p.returncode, report


def listed(text):
    """(what, damaged text, expected lines). Each line's place is found in
    the damaged text itself: the line the fault is on, counted from 1."""
    cases = []

    def at(lines, line, nth=0):
        return [i for i, l in enumerate(lines) if l == line][nth] + 1

    t = Text(text)
    i = t.verse("Genesis", 2, 10)
    del t.lines[i]
    cases.append(("verse line deleted", t.join(),
                  ["%d:2: Genesis 2: verse 11 follows verse 9, expected verse 10" % (i + 1)]))

    t = Text(text)
    i = t.verse("Exodus", 3, 5)
    t.lines.insert(i, t.lines[i])
    cases.append(("verse number repeated", t.join(),
                  ["%d:2: Exodus 3: verse 5 follows verse 5, expected verse 6 (repeated)" % (i + 2)]))

    t = Text(text)
    i = t.verse("Psalms", 23, 3)
    t.lines[i], t.lines[i + 1] = t.lines[i + 1], t.lines[i]
    cases.append(("verse lines swapped", t.join(),
                  ["%d:2: Psalms 23: verse 4 follows verse 2, expected verse 3" % (i + 1)]))

    t = Text(text)
    i = t.heading("Ruth", 2)
    del t.lines[i]
    cases.append(("chapter heading deleted", t.join(),
                  ["%d:2: Ruth 1: verse 1 follows verse 22, the chapter's last: the heading of Ruth 2 "
                   "is missing" % (i + 1)]))

    t = Text(text)
    del t.lines[t.heading("Ruth", 1):t.heading("1 Samuel", 1)]
    i = t.heading("1 Samuel", 1)
    cases.append(("a book deleted", t.join(),
                  ["%d:1: Ruth: book missing" % (i + 1)]))

    t = Text(text)
    a, b = t.heading("Mark", 4), t.heading("Mark", 5)
    t.lines[b:b] = t.lines[a:b]
    cases.append(("a chapter repeated", t.join(),
                  ["%d:1: Mark 4 follows Mark 4, expected Mark 5 (repeated)" % (b + 1)]))

    t = Text(text)
    del t.lines[t.verse("Revelation", 22, 21)]
    cases.append(("last verse deleted", t.join(),
                  ["%d:1: Revelation 22: the chapter ends at verse 20, expected 21 verses" % len(t.lines)]))

    t = Text(text)
    i = t.verse("Jude", 1, 10)
    cases.append(("cut off in Jude", b"".join(t.lines[:i]),
                  ["%d:1: Jude 1: the chapter ends at verse 9, expected 25 verses" % i,
                   "%d:1: the text ends in Jude 1, expected it to end with Revelation 22" % i]))

    # Four of them in one text: each gives its own line, as when alone.
    t = Text(text)
    gen, exo = t.lines[t.verse("Genesis", 2, 11)], t.lines[t.verse("Exodus", 3, 5)]
    ruth, psalm = t.lines[t.heading("Ruth", 2) + 1], t.lines[t.verse("Psalms", 23, 4)]
    i = t.verse("Psalms", 23, 3)
    t.lines[i], t.lines[i + 1] = t.lines[i + 1], t.lines[i]
    del t.lines[t.heading("Ruth", 2)]
    i = t.verse("Exodus", 3, 5)
    t.lines.insert(i, t.lines[i])
    del t.lines[t.verse("Genesis", 2, 10)]
    cases.append(("four damages in one text", t.join(), [
        "%d:2: Genesis 2: verse 11 follows verse 9, expected verse 10" % at(t.lines, gen),
        "%d:2: Exodus 3: verse 5 follows verse 5, expected verse 6 (repeated)" % at(t.lines, exo, 1),
        "%d:2: Ruth 1: verse 1 follows verse 22, the chapter's last: the heading of Ruth 2 is missing"
        % at(t.lines, ruth),
        "%d:2: Psalms 23: verse 4 follows verse 2, expected verse 3" % at(t.lines, psalm)]))
    return cases


def main():
    check = Checks(EOL)

    reference = kingjames.reference()
    text = kingjames.text()
    with open(os.path.join(TOP, "data", "BibVerNums.txt"), "rb") as f:
        check("the shipped reference is what the script makes", reference == f.read(), True)

    check("the whole text", run(reference, text), (GOOD, census(text) + GOOD, 0))
    check("the reference without its last line break", run(reference[:-2], text),
          (GOOD, census(text) + GOOD, 0))
    for what, copy, out, rep in damaged(text):
        check(what, run(reference, copy), (out, rep, 0))


    # The listing: nothing to say on the whole text, written in any line ends
    # or as UTF-16, and each damage said once, where it is.
    summary = "versecheck: PastedQWIL.txt: 0 faults in 66 books, 1189 chapters, 31102 verses\n"
    files = {"BibVerNums.txt": reference}
    for what, t in [("CR LF", text), ("LF", text.replace(b"\r\n", b"\n")),
                    ("UTF-16", b"\xff\xfe" + text.decode("utf-8").encode("utf-16-le"))]:
        check("the listing on the whole text, " + what,
              listing(["--all"], dict(files, **{"PastedQWIL.txt": t})), ("", summary, 0, False))
    for what, copy, lines in listed(text):
        out, err, status, report = listing(["-a", "-r", "refs.txt", "mine.txt"],
                                           {"refs.txt": reference, "mine.txt": copy})
        check("listing: " + what, (out, status, report),
              ("".join("mine.txt:%s\n" % l for l in lines), 1, False))
        check("listing: " + what + ": summary", err.startswith("versecheck: mine.txt: %d fault" % len(lines)),
              True)

    return check.done()


if __name__ == "__main__":
    sys.exit(main())
