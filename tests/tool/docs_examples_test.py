#!/usr/bin/env python3
"""The examples of README.md and docs/versecheck.1, run against the built tool.

Usage: docs_examples_test.py PATH-TO-versecheck [EMULATOR...]

The examples are taken from the documents themselves: the indented blocks of
the README and the .EX blocks of the man page, and the README's `code` in
prose and tables. Three kinds are checked:

- a session, lines that start with "$ ": "$ cat FILE" and the lines after it
  make FILE, unless a command before it in the block writes FILE
  (--summary-markdown=FILE), whose lines it then shows; any other command is
  run, and its lines (standard output, then
  standard error where the block shows a summary) must be the block's, in order (a line of the block that
  ends in "..." is the start of the tool's line, a line "..." alone stands for
  any lines of the tool's, and a block that ends so may leave lines out at its
  end; blank lines are no lines);
- a line "FILE:LINE:COLUMN: message" or "versecheck: FILE: ...": the tool is
  run on the fixture of that name (FIXTURES below: small files of
  tests/data/docs, or the King James text damaged as the document says) and
  one of its lines must be the example's;
- a JSON object: one object that the tool prints for that file must have the
  same fields.

A failure says where the example is, what it expected and what the tool
gave, so that an example can be mended from the message alone. An example
that names a file with no fixture fails too, unless UNCHECKED says why.
"""
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

import kingjames

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
DATA = os.path.join(TOP, "tests", "data", "docs")
TOOL = sys.argv[2:] + [os.path.abspath(sys.argv[1])]
WINDOWS = len(sys.argv) > 2  # run through an emulator: the Windows build
EOL = "\r\n" if WINDOWS else "\n"

MESSAGE = re.compile(r'^("(?:[^"\\]|\\.)*"|[^\s:`"]+):(\d+):(\d+): ')
SUMMARY = re.compile(r'^versecheck: (.+?): \d+ faults? in ')

# Files that examples name but no fixture makes, and why.
UNCHECKED = {
    '"a\\nb.txt"': "a file name with a line break, shown quoted: the listing tests check it",
    ".../versifications/broken.txt": "a shipped scheme made broken: the scheme tests check it",
    "MyProject/Settings.xml": "a project's malformed settings: the project tests check them",
    "broken.json": "a malformed JSON versification: the JSON scheme tests check each",
    "x.json": "a malformed JSON versification: the JSON scheme tests check each",
}


# ---- The examples -----------------------------------------------------------------

class Example:
    def __init__(self, where, lines, inline=False):
        self.where = where    # "README.md:123"
        self.lines = lines    # the example's text, a line each
        self.inline = inline  # `code` in prose, not a block


def readme_examples(path):
    lines = open(path, encoding="utf-8").read().split("\n")
    name = os.path.basename(path)
    out = []
    block, start = None, 0
    para, pstart = [], 0
    for n, line in enumerate(lines + [""], 1):
        if line.startswith("    ") or (block is not None and line == ""):
            if block is None:
                block, start = [], n
            block.append(line[4:])
        else:
            if block is not None:
                while block and block[-1] == "":
                    block.pop()
                out.append(Example("%s:%d" % (name, start), block))
                block = None
        # Prose and tables: the code spans of a paragraph, which may run
        # across its lines.
        if line.strip() and not line.startswith("    "):
            if not para:
                pstart = n
            para.append(line.strip())
        elif para:
            text = " ".join(para)
            for span in re.findall(r"`([^`]+)`", text):
                out.append(Example("%s:%d" % (name, pstart), [span], inline=True))
            para = []
    return out


def deroff(line):
    for a, b in (("\\-", "-"), ("\\e", "\\"), ("\\&", ""), ("\\(dq", '"'), ("\\(lq", '"'), ("\\(rq", '"')):
        line = line.replace(a, b)
    return line


def man_examples(path):
    lines = open(path, encoding="utf-8").read().split("\n")
    name = os.path.basename(path)
    out = []
    block, start = None, 0
    for n, line in enumerate(lines, 1):
        if line.startswith(".EX"):
            block, start = [], n + 1
        elif line.startswith(".EE") and block is not None:
            out.append(Example("%s:%d" % (name, start), join_wrapped(block)))
            block = None
        elif block is not None:
            block.append(deroff(line))
    return out


def join_wrapped(block):
    """A message or JSON object that the page wraps onto the next lines, whole."""
    out = []
    for line in block:
        starts = line.startswith("$ ") or MESSAGE.match(line) or line.startswith("versecheck: ") \
            or line.startswith("{") or line == "..."
        if out and not starts and (MESSAGE.match(out[-1]) or out[-1].startswith("{")) \
                and not out[-1].endswith("}"):
            out[-1] += ("" if out[-1].startswith("{") else " ") + line.strip()
        else:
            out.append(line)
    return out


# ---- The fixtures -------------------------------------------------------------------

def kjv_lines():
    """The King James text in the __ layout, a list of lines without their ends."""
    return kingjames.text().decode("utf-8").split("\r\n")[:-1]


def write(folder, name, lines_or_bytes):
    path = os.path.join(folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = lines_or_bytes
    if isinstance(data, list):
        data = "".join(l + "\r\n" for l in data).encode("utf-8")
    with open(path, "wb") as f:
        f.write(data)


def heading(lines, book_chapter):
    return lines.index("__" + book_chapter)


def verse(lines, book_chapter, n):
    at = heading(lines, book_chapter)
    for i in range(at + 1, len(lines)):
        if lines[i].startswith(" %d " % n):
            return i
    raise ValueError("no verse %d in %s" % (n, book_chapter))


def without_book(lines, book):
    first = next(i for i, l in enumerate(lines) if l.startswith("__%s " % book))
    end = next(i for i in range(first, len(lines)) if lines[i].startswith("__") and
               not lines[i].startswith("__%s " % book))
    return lines[:first] + lines[end:]


ARABIC = str.maketrans("0123456789", "\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669")


def pasted(folder):
    """README's first listing: Genesis 2:10 deleted, Exodus 3:5 typed twice,
    Ruth left out, the text cut after Jude 1:9."""
    t = kjv_lines()
    del t[verse(t, "Genesis 2", 10)]
    at = verse(t, "Exodus 3", 5)
    t.insert(at, t[at])
    t = without_book(t, "Ruth")
    t = t[:verse(t, "Jude 1", 9) + 1]
    write(folder, "PastedQWIL.txt", t)
    shutil.copy(os.path.join(TOP, "data", "BibVerNums.txt"), folder)
    return ["-a"]


def kjv_less(name, *drops):
    def make(folder):
        t = kjv_lines()
        for book_chapter, n in drops:
            del t[verse(t, book_chapter, n)]
        write(folder, name, t)
        return ["-a", "-r", "kjv", name]
    return make


def kapitel(name, slip=False, noruth=False):
    """Every heading "__Kapitel N"; Genesis 11's typed "__Kapitel 1", or
    Ruth left out."""
    def make(folder):
        t = kjv_lines()
        if noruth:
            t = without_book(t, "Ruth")
        if slip:
            t[heading(t, "Genesis 11")] = "__Genesis 1"
        t = [("__Kapitel " + l.rsplit(" ", 1)[1]) if l.startswith("__") else l for l in t]
        write(folder, name, t)
        return ["-a", "-r", "kjv", name]
    return make


def genesis1(name, change):
    """The text with the first verses of Genesis 1 changed: change(lines, at)
    gets the lines and the index of verse 1."""
    def make(folder):
        t = kjv_lines()
        change(t, verse(t, "Genesis 1", 1))
        write(folder, name, t)
        return ["-a", "-r", "kjv", name]
    return make


def replace(first, count, *new):
    def change(t, at):
        t[at + first - 1:at + first - 1 + count] = list(new)
    return change


def nd(t, at):
    # "2nd" at column 97 of verse 4's line.
    line = t[at + 3]
    line = (line + " and so it was" * 10)[:95]
    t[at + 3] = line + " 2nd time"


def mixed(t, at):
    i = verse(t, "Genesis 1", 12)
    t[i] = " 1\u0662" + t[i][3:]


def big(t, at):
    t[at] = " 1 In" + "1" * 38 + " the beginning"


def change_script(folder):
    t = kjv_lines()
    end = heading(t, "Exodus 1")
    for i in range(end):
        if not t[i].startswith("__"):
            number, rest = t[i][1:].split(" ", 1)
            t[i] = " " + number.translate(ARABIC) + " " + rest
    write(folder, "change.txt", t)
    return ["-a", "-r", "kjv", "change.txt"]


def small(name, reference=None):
    """A small file of tests/data/docs: a reference file of the user's
    (checked with a text of its own), or a text checked against kjv."""
    def make(folder):
        shutil.copy(os.path.join(DATA, name), folder)
        if reference:
            write(folder, "t.txt", ["__Genesis 1", " 1 In the beginning"])
            return ["-a", "-r", name, "t.txt"]
        return ["-a", "-r", "kjv", "--only-present", name]
    return make


def accepted(list_lines, *drops):
    """The King James text less some verses and Ruth, with an accept list."""
    def make(folder):
        t = without_book(kjv_lines(), "Ruth")
        for book_chapter, n in drops:
            del t[verse(t, book_chapter, n)]
        write(folder, "mybible.txt", t)
        write(folder, "accept.txt", list_lines)
        return ["-a", "-r", "kjv", "--accept", "accept.txt", "mybible.txt"]
    return make


def baselined(folder):
    """mybible.txt less Matthew 17:21 and Luke 17:36, its listing kept as
    baseline.jsonl; then Luke 17:36 mended and John 11:35 deleted."""
    t = kjv_lines()
    for book_chapter, n in (("Luke 17", 36), ("Matthew 17", 21)):
        del t[verse(t, book_chapter, n)]
    write(folder, "mybible.txt", t)
    with open(os.path.join(folder, "baseline.jsonl"), "wb") as f:
        subprocess.run(TOOL + ["-a", "-r", "kjv", "--json", "mybible.txt"], cwd=folder, stdout=f, check=False)
    t = kjv_lines()
    for book_chapter, n in (("John 11", 35), ("Matthew 17", 21)):
        del t[verse(t, book_chapter, n)]
    write(folder, "mybible.txt", t)
    return ["-a", "-r", "kjv", "--baseline", "baseline.jsonl", "mybible.txt"]


def guess_baseline(folder):
    """A baseline that is the guess's JSON Lines."""
    write(folder, "mybible.txt", kjv_lines())
    with open(os.path.join(folder, "baseline.jsonl"), "wb") as f:
        subprocess.run(TOOL + ["--guess", "--json", "mybible.txt"], cwd=folder, stdout=f, check=False)
    return ["-a", "-r", "kjv", "--baseline", "baseline.jsonl", "mybible.txt"]


def project(folder):
    """The project of the tests, as MyProject."""
    shutil.copytree(os.path.join(TOP, "tests", "data", "project"), os.path.join(folder, "MyProject"))
    return ["-a", "MyProject"]


def usfm_bible(folder):
    """The King James USFM books less Ruth, Matthew 5:21 deleted, Luke 2:14's
    marker typed "\\v l4", and a second file of John."""
    bible = os.path.join(folder, "bible")
    kingjames.usfm(bible)
    os.remove(os.path.join(bible, "08RUTKJV.usfm"))

    def edit(name, change):
        path = os.path.join(bible, name)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(change(text))

    def no_21(text):
        c5 = text.index("\\c 5\n")
        v21 = text.index("\\v 21 ", c5)
        return text[:v21] + text[text.index("\\v 22 ", v21):]
    edit("41MATKJV.usfm", no_21)

    def l4(text):
        c2 = text.index("\\c 2\n")
        v14 = text.index("\\v 14 ", c2)
        return text[:v14] + "\\v l4 " + text[v14 + 6:]
    edit("43LUKKJV.usfm", l4)
    shutil.copy(os.path.join(bible, "44JHNKJV.usfm"), os.path.join(bible, "44JHNKJV2.usfm"))
    return ["-a", "-r", "kjv", "bible"]


def clean(folder):
    write(folder, "kjv.txt", kjv_lines())
    return ["-a", "-r", "kjv", "kjv.txt"]


def piped(folder):
    """cat kjv.txt | versecheck -a -r nrsv -"""
    write(folder, "kjv.txt", kjv_lines())
    return ["-a", "-r", "nrsv", "-"], "kjv.txt"


# Each file an example names: the ways to make it, each a function that
# writes the files into a folder and gives the arguments that list it.
FIXTURES = {
    "PastedQWIL.txt": [pasted],
    "mybible.txt": [kjv_less("mybible.txt", ("Matthew 17", 21)), baselined],
    "baseline.jsonl": [guess_baseline],
    "mine.txt": [kjv_less("mine.txt", ("Matthew 17", 21))],
    "slip.txt": [kapitel("slip.txt", slip=True)],
    "noruth-kapitel.txt": [kapitel("noruth-kapitel.txt", noruth=True)],
    "mixed.txt": [genesis1("mixed.txt", mixed)],
    "change.txt": [change_script],
    "b-back.txt": [genesis1("b-back.txt", replace(4, 3, " 6-4 And God saw the light"))],
    "b-late.txt": [genesis1("b-late.txt", replace(4, 3, " 5-6 And God saw the light"))],
    "p-b.txt": [genesis1("p-b.txt", replace(4, 1, " 4b And God saw the light"))],
    "p-ac.txt": [genesis1("p-ac.txt", replace(4, 1, " 4a And God saw the light", " 4c that it was good"))],
    "p-2nd.txt": [genesis1("p-2nd.txt", nd)],
    "big.txt": [genesis1("big.txt", big)],
    "zero.txt": [small("zero.txt", reference=True)],
    "noentry.txt": [small("noentry.txt", reference=True)],
    "twice.txt": [small("twice.txt", reference=True)],
    "cut.txt": [small("cut.txt", reference=True)],
    "accent.txt": [small("accent.txt", reference=True)],
    "digit.txt": [small("digit.txt", reference=True)],
    "a.vrs": [small("a.vrs", reference=True)],
    "b.vrs": [small("b.vrs", reference=True)],
    "c.vrs": [small("c.vrs", reference=True)],
    "accept.txt": [accepted(["# checked against the printed edition", "Romans 16:24", "3 John 1", "Ruth"],
                            ("Romans 16", 24)),
                   accepted(["Romans 16:24", "Romnas 16:24"], ("Romans 16", 24))],
    "drafted.usfm": [],  # made by the example's own "$ cat"
    "typed.usfm": [],
    "MyProject": [project],
    "bible": [usfm_bible],
    "kjv.txt": [clean],
    "-": [piped],
}


# ---- Running ---------------------------------------------------------------------

class Runs:
    """The tool's output for each fixture, made once."""

    def __init__(self, work):
        self.work = work
        self.cache = {}

    def folder(self, key):
        return os.path.join(self.work, re.sub(r"[^A-Za-z0-9.-]", "_", key))

    def output(self, name, extra=()):
        """The lines each way of making the fixture gives, a list per way."""
        key = (name, tuple(extra))
        if key not in self.cache:
            outs = []
            for k, make in enumerate(FIXTURES[name]):
                folder = self.folder("%s-%d" % (name, k))
                if not os.path.isdir(folder):
                    os.makedirs(folder)
                    made = make(folder)
                    self.cache[(name, "args", k)] = made if isinstance(made, tuple) else (made, None)
                args, stdin = self.cache[(name, "args", k)]
                if "--guess" in extra:
                    args = [args[-1]]  # the guess takes the texts alone
                outs.append(run(folder, list(extra) + args, stdin))
            self.cache[key] = outs
        return self.cache[key]


def run(folder, args, stdin=None, stdout_only=False):
    with open(os.path.join(folder, stdin), "rb") if stdin else open(os.devnull, "rb") as source:
        p = subprocess.run(TOOL + args, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           stdin=source)
    text = p.stdout.decode("utf-8", "replace") + ("" if stdout_only else p.stderr.decode("utf-8", "replace"))
    lines = [l for l in text.replace(EOL, "\n").split("\n") if l]
    return [slashed(l) for l in lines] if WINDOWS else lines


def slashed(line):
    """A folder's file as the documents name it: Windows names it with "\\"."""
    m = MESSAGE.match(line)
    if m:
        return m.group(1).replace("\\", "/") + line[len(m.group(1)):]
    if line.startswith("{"):
        try:
            j = json.loads(line)
            j["file"] = j["file"].replace("\\", "/")
            return json.dumps(j, ensure_ascii=False)
        except (ValueError, KeyError, AttributeError):
            pass
    return line


def same(want, got):
    return got == want or (want.endswith("...") and got.startswith(want[:-3].rstrip()))


def filename(line):
    m = MESSAGE.match(line)
    if m:
        return m.group(1).split("/")[0] if m.group(1).startswith("bible/") else m.group(1)
    m = SUMMARY.match(line)
    return m.group(1) if m else None


class Failures:
    def __init__(self):
        self.failed = self.passed = 0

    def ok(self):
        self.passed += 1

    def fail(self, where, what, want, got):
        self.failed += 1
        print("FAIL %s: %s\n  the document: %s\n  the tool:     %s" % (where, what, want, got))


def written_by(argv):
    """The files a command of a session writes: its --summary-markdown's."""
    return [a.split("=", 1)[1] for a in argv if a.startswith("--summary-markdown=")]


def compare(ex, line, want, got, f):
    """The lines a command gave against the block's, "..." lines as the
    module's docstring says."""
    want = [w for w in want if w]
    k = 0
    for n, w in enumerate(want):
        if w == "...":
            if n + 1 == len(want):
                f.ok()
                return
            while k < len(got) and not same(want[n + 1], got[k]):
                k += 1
            continue
        g = got[k] if k < len(got) else "(no more lines)"
        if not same(w, g):
            f.fail(ex.where, "`%s`, line %d" % (line[2:], k + 1), w, g)
            return
        k += 1
    if not (want and want[-1].endswith("...")) and len(got) > k:
        f.fail(ex.where, "`%s`: more lines than the document shows" % line[2:], "(no more lines)", got[k])
    else:
        f.ok()


def check_session(ex, runs, fixtures, f):
    """A block of "$ " commands and what they print."""
    folder = runs.folder("session-" + ex.where)
    os.makedirs(folder, exist_ok=True)
    for name, lines in fixtures.items():
        write(folder, name, "".join(l + "\n" for l in lines).encode("utf-8"))
    written = set()
    i = 0
    while i < len(ex.lines):
        line = ex.lines[i]
        j = i + 1
        while j < len(ex.lines) and not ex.lines[j].startswith("$ "):
            j += 1
        want = ex.lines[i + 1:j]
        i = j
        if not line.startswith("$ "):
            continue
        argv = shlex.split(line[2:])
        if argv[0] == "cat":
            if len(argv) == 2 and argv[1] in written:
                with open(os.path.join(folder, argv[1]), encoding="utf-8") as made:
                    compare(ex, line, want, [l for l in made.read().split("\n") if l], f)
            continue
        written.update(written_by(argv))
        if argv[0] != "versecheck":
            f.fail(ex.where, "a command that is not versecheck", line, "")
            continue
        operands = [a for a in argv[1:] if not a.startswith("-") and a not in ("kjv",)]
        for name in operands:
            if name in FIXTURES and name not in fixtures:
                for k, make in enumerate(FIXTURES[name][:1]):
                    make(folder)
        # A block that shows no summary shows standard output alone.
        got = run(folder, argv[1:], stdout_only=not any(SUMMARY.match(w) for w in want))
        compare(ex, line, want, got, f)


def cat_fixtures(examples):
    """The files that sessions show with "$ cat FILE"."""
    out = {}
    for ex in examples:
        written = set()
        for i, line in enumerate(ex.lines):
            argv = shlex.split(line[2:]) if line.startswith("$ ") else []
            written.update(written_by(argv))
            if argv[:1] == ["cat"] and len(argv) == 2 and argv[1] not in written:
                j = i + 1
                while j < len(ex.lines) and not ex.lines[j].startswith("$ "):
                    j += 1
                out[argv[1]] = ex.lines[i + 1:j]
    return out


def check_line(ex, line, runs, f):
    name = filename(line)
    if name in UNCHECKED:
        return
    if name not in FIXTURES or not FIXTURES[name]:
        f.fail(ex.where, "no fixture makes %s: add one to FIXTURES in %s" % (name, os.path.basename(__file__)),
               line, "")
        return
    outs = runs.output(name)
    if any(any(same(line, g) for g in out) for out in outs):
        f.ok()
        return
    # The nearest line of the tool's: the same place, else the same file.
    place = line.split(": ", 1)[0] + ": "
    near = [g for out in outs for g in out if g.startswith(place)] or \
           [g for out in outs for g in out if g.startswith(name)] or [l for out in outs for l in out[:3]]
    f.fail(ex.where, "no such line from %s" % name, line, near[0] if near else "(nothing)")


def check_json(ex, text, runs, f):
    try:
        want = json.loads(text)
    except ValueError as e:
        f.fail(ex.where, "not JSON: %s" % e, text, "")
        return
    name = want.get("file", "")
    name = name.split("/")[0] if name.startswith("bible/") else name
    extra = ["--json"] if want.get("type") != "scheme" else ["--guess", "--json"]
    if name not in FIXTURES or not FIXTURES[name]:
        f.fail(ex.where, "no fixture makes %s" % name, text, "")
        return
    got = []
    for out in runs.output(name, extra):
        for line in out:
            try:
                got.append(json.loads(line))
            except ValueError:
                pass
    if want in got:
        f.ok()
        return
    near = [g for g in got if g.get("type") == want.get("type") and g.get("line") == want.get("line")
            and g.get("name") == want.get("name")]
    f.fail(ex.where, "no such object from %s" % name, json.dumps(want),
           json.dumps(near[0]) if near else "(none)")


def main():
    examples = readme_examples(os.path.join(TOP, "README.md")) + \
        man_examples(os.path.join(TOP, "docs", "versecheck.1"))
    fixtures = cat_fixtures(examples)
    f = Failures()
    with tempfile.TemporaryDirectory(prefix="versecheck-docs-") as work:
        runs = Runs(work)
        for ex in examples:
            if any(l.startswith("$ ") for l in ex.lines):
                check_session(ex, runs, fixtures, f)
                continue
            for line in ex.lines:
                if line.startswith("{") and line.endswith("}") and not ex.inline:
                    check_json(ex, line, runs, f)
                elif filename(line) and (not ex.inline or MESSAGE.match(line)):
                    check_line(ex, line, runs, f)
    print("%d examples as the tool gives them, %d not" % (f.passed, f.failed))
    return 1 if f.failed else 0


if __name__ == "__main__":
    sys.exit(main())
