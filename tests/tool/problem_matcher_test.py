#!/usr/bin/env python3
"""The problem matcher the repository ships, on the tool's real lines.

Usage: problem_matcher_test.py PATH-TO-versecheck [EMULATOR...]

.github/versecheck-problem-matcher.json tells CI and editors how to read
the FILE:LINE:COLUMN: message lines. Its pattern is applied here to what the
tool prints for damaged texts whose names hold spaces, commas, colons (also
before digits) and letters past ASCII, in the __ layout and in a folder of
USFM books, with an accept list's stale line and a malformed reference on
standard error: each fault's line must give the file, line, column and
message that the JSON Lines of the same run give, the other lines their own
place, and the summary lines nothing.
"""
import json
import os
import re
import subprocess
import sys
import tempfile

from checks import Checks

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
TOOL = sys.argv[2:] + [os.path.abspath(sys.argv[1])]
WINDOWS = len(sys.argv) > 2  # run through an emulator: no ':' in a name
EOL = "\r\n" if WINDOWS else "\n"

REFERENCE = "Genesis 1:5\r\n2:3\r\nExodus 1:4\r\n"
DAMAGED = "__Genesis 1\r\n 1 a\r\n 2 b\r\n 4 d\r\n 5 e\r\n__Genesis 2\r\n 1 a\r\n 2 b\r\n 2 b\r\n"
NAMES = ["my bible.txt", "Библия, 1611.txt"] + ([] if WINDOWS else ["Bible: KJV.txt", "x:1:2.txt"])


def matcher():
    """The one pattern of the shipped matcher, compiled, and its groups."""
    with open(os.path.join(TOP, ".github", "versecheck-problem-matcher.json"), encoding="utf-8") as f:
        doc = json.load(f)
    [m] = doc["problemMatcher"]
    assert m["owner"] == "versecheck" and m["severity"] == "error", m
    [p] = m["pattern"]
    # The pattern is JavaScript's; this one reads the same in Python.
    return re.compile(p["regexp"]), p


def matched(rx, p, line):
    m = rx.search(line)
    if not m:
        return None
    return (m.group(p["file"]), int(m.group(p["line"])), int(m.group(p["column"])), m.group(p["message"]))


def run(folder, args):
    p = subprocess.run(TOOL + args, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       stdin=subprocess.DEVNULL)
    split = lambda b: [l for l in b.decode("utf-8").split(EOL) if l]
    return split(p.stdout), split(p.stderr)


def main():
    check = Checks(EOL)
    rx, p = matcher()
    with tempfile.TemporaryDirectory(prefix="versecheck-matcher-") as d:
        with open(os.path.join(d, "ref erence.txt"), "w", newline="") as f:
            f.write(REFERENCE)
        for name in NAMES:
            with open(os.path.join(d, name), "w", encoding="utf-8", newline="") as f:
                f.write(DAMAGED)
        os.mkdir(os.path.join(d, "my books"))
        with open(os.path.join(d, "my books", "01GEN.usfm"), "w", newline="") as f:
            f.write("\\id GEN\n\\c 1\n\\v 1 a \\v2 b \\v 4 d \\v 5 e\n")
        with open(os.path.join(d, "accept list.txt"), "w", newline="") as f:
            f.write("Genesis 1:3\n\n  Exodus 1:2\n")
        common = ["-a", "-r", "ref erence.txt", "--accept", "accept list.txt"]

        for operands in [NAMES, ["--only-present", "my books"]]:
            lines, err = run(d, common + operands)
            jsonl, _ = run(d, common + ["--json"] + operands)
            faults = [j for j in map(json.loads, jsonl) if j["type"] == "fault"]
            check("%s: a line for each fault" % operands[-1], len(lines), len(faults))
            for line, j in zip(lines, faults):
                check("the line %r" % line, matched(rx, p, line), (j["file"], j["line"], j["column"], j["message"]))
            # The accept list's stale line names its own place; the summary
            # lines name none.
            stale = [l for l in err if "accepts no fault" in l]
            check("%s: the stale line" % operands[-1], [matched(rx, p, l)[:3] for l in stale],
                  [("accept list.txt", 3, 3)])
            check("%s: the summaries" % operands[-1],
                  [l for l in err if l.startswith("versecheck: ") and matched(rx, p, l)], [])

        # Trouble said at a place: a malformed reference of a name with a
        # space (and a colon, where names may hold one).
        bad = "bad ref.txt" if WINDOWS else "bad: ref.txt"
        with open(os.path.join(d, bad), "w", newline="") as f:
            f.write("Genesis 1:5\r\n2 :3\r\n")
        _, err = run(d, ["-a", "-r", bad, NAMES[0]])
        check("a malformed reference", [matched(rx, p, l) for l in err],
              [(bad, 2, 2, "expected a digit or ':' in the chapter entry")])
    return check.done()


if __name__ == "__main__":
    sys.exit(main())
