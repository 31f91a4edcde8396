#!/usr/bin/env python3
"""The built tool on the whole King James text less the verses that many
Bibles leave out.

Usage: omitted_kjv_test.py PATH-TO-versecheck [EMULATOR...]

Makes the text from the `bible` command's output with scripts/kjv.py,
deletes the verses data/omitted.txt lists, and runs the listing and the
guess on it in fresh folders: each verse is said once, in its own words,
where the next verse stands; --accept omitted leaves none of them and exits
0; the guess says that the kjv scheme fits with those verses missing. The
whole text gives none of that.
"""
import json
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
WORDS = "missing (a verse that Bibles from the Greek critical text leave out)"


def omitted():
    """[(book, chapter, verse), ...] as data/omitted.txt lists them."""
    verses = []
    with open(os.path.join(TOP, "data", "omitted.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.split("#")[0].strip()
            if line:
                book, ref = line.rsplit(" ", 1)
                chapter, verse = ref.split(":")
                verses.append((book, int(chapter), int(verse)))
    return verses


def run(args, files):
    """Runs the tool in a fresh folder holding files; (stdout, stderr, status)."""
    with tempfile.TemporaryDirectory(prefix="versecheck-omitted-") as d:
        for name, data in files.items():
            with open(os.path.join(d, name), "wb") as f:
                f.write(data)
        p = subprocess.run(TOOL + args, cwd=d, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           stdin=subprocess.DEVNULL)
        return p.stdout.decode(), p.stderr.decode(), p.returncode


def main():
    check = Checks(EOL)
    text = kingjames.text()
    lines = text.splitlines(keepends=True)
    verses = omitted()
    check("the shipped list has sixteen verses", len(verses), 16)

    # Each verse's line deleted; its fault stands on the line of the verse
    # after it, which takes its place.
    drop, want = set(), []
    for book, chapter, verse in verses:
        i = lines.index(("__%s %d\r\n" % (book, chapter)).encode()) + verse
        check("%s %d:%d is where it is looked for" % (book, chapter, verse),
              lines[i].startswith((" %d " % verse).encode()), True)
        drop.add(i)
    cut = [l for i, l in enumerate(lines) if i not in drop]
    for book, chapter, verse in verses:
        after = cut.index(("__%s %d\r\n" % (book, chapter)).encode())
        while not cut[after].startswith((" %d " % (verse + 1)).encode()):
            after += 1
        want.append("cut.txt:%d:2: %s %d: verse %d %s\n" % (after + 1, book, chapter, verse, WORDS))
    files = {"cut.txt": b"".join(cut), "whole.txt": text,
             "BibVerNums.txt": open(os.path.join(TOP, "data", "BibVerNums.txt"), "rb").read()}
    summary = "versecheck: cut.txt: %d faults in 66 books, 1189 chapters, 31086 verses%s\n"

    # The reference file (its names given codes by the reader) and the
    # shipped scheme alike.
    for reference in [[], ["-r", "kjv"]]:
        what = " ".join(reference) or "BibVerNums.txt"
        check("the sixteen verses, " + what, run(["-a"] + reference + ["cut.txt"], files),
              ("".join(want), summary % (16, ""), 1))
        check("--accept omitted, " + what, run(["-a", "--accept", "omitted"] + reference + ["cut.txt"], files),
              ("", summary % (0, "; 16 faults accepted"), 0))

    out, err, status = run(["-a", "--json", "--accept=omitted", "cut.txt"], files)
    check("JSON: the summary", (json.loads(out.splitlines()[-1]), len(out.splitlines()), status),
          ({"type": "summary", "file": "cut.txt", "faults": 0, "accepted": 16, "books": 66, "chapters": 1189,
            "verses": 31086}, 1, 0))
    out, err, status = run(["-a", "--json", "cut.txt"], files)
    check("JSON: their kind", [json.loads(l)["kind"] for l in out.splitlines()[:-1]], ["verse-omitted"] * 16)

    # The whole text: no fault to accept, and the shipped list is no list
    # of the user's to be told stale.
    check("the whole text with --accept omitted", run(["-a", "--accept=omitted", "whole.txt"], files),
          ("", "versecheck: whole.txt: 0 faults in 66 books, 1189 chapters, 31102 verses\n", 0))

    out, err, status = run(["--guess", "cut.txt"], files)
    check("the guess", (out.splitlines()[0], status), ("kjv: 0 chapters disagree, 16 omitted verses missing", 0))
    out, err, status = run(["--guess", "whole.txt"], files)
    check("the guess on the whole text", (out.splitlines()[0], status), ("kjv: 0 chapters disagree", 0))
    out, err, status = run(["--guess", "--json", "cut.txt"], files)
    first = json.loads(out.splitlines()[0])
    check("the guess as JSON", (first["name"], first["disagree"], first["omitted"]), ("kjv", 0, 16))
    return check.done()


if __name__ == "__main__":
    sys.exit(main())
