#!/usr/bin/env python3
"""The CI action's script and the pre-commit hook, run as their callers run
them, with the built tool.

Usage: ci_test.py PATH-TO-versecheck [EMULATOR...]

scripts/ci-check is run as action.yml runs it: its inputs as environment
variables, in a fresh folder holding the King James USFM books, clean and
with a verse deleted, GITHUB_STEP_SUMMARY a file of the folder. Its status
is the tool's, its lines the tool's, and the summary it adds says the
verdict, the summary line and the faults; against a baseline, only new
faults count. Where the tool lacks the options of the other output formats
(a stand-in that refuses them, as a tool of an older version does) the
script runs it without them; on GitHub it registers the problem matcher for
the plain lines, and on Gitea's Actions it asks for no annotations at all.

The hook of .pre-commit-hooks.yaml is run as pre-commit runs it: its entry,
the args a user's configuration gives, then the staged files that its
`files` pattern takes, as arguments.
"""
import os
import re
import shlex
import shutil
import stat
import subprocess
import sys
import tempfile

import kingjames
from checks import Checks

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
TOOL = sys.argv[2:] + [os.path.abspath(sys.argv[1])]
EOL = "\r\n" if len(sys.argv) > 2 else "\n"
SCRIPT = os.path.join(TOP, "scripts", "ci-check")


def tool_script(folder, refuse=()):
    """A command that runs the tool (through the emulator, if any), as the
    script's VERSECHECK; refuse: long options it says it doesn't know."""
    path = os.path.join(folder, "versecheck-" + ("older" if refuse else "built"))
    lines = ["#!/usr/bin/env bash"]
    for option in refuse:
        lines += ['for a in "$@"; do case $a in %s|%s=*)' % (option, option),
                  '  echo "versecheck: unrecognized option \'$a\'" >&2; exit 2;; esac; done']
    lines.append("exec %s \"$@\"" % " ".join(shlex.quote(t) for t in TOOL))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
    return path


def ci(folder, tool, **inputs):
    """scripts/ci-check run in folder: (stdout, stderr, status, the summary
    file's text or None)."""
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("VERSECHECK", "GITHUB_", "GITEA_"))}
    env["VERSECHECK"] = tool
    summary = os.path.join(folder, "step-summary.md")
    if os.path.exists(summary):
        os.remove(summary)
    for k, v in inputs.items():
        if v is not None:
            env[k] = v
    p = subprocess.run(["bash", SCRIPT], cwd=folder, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       stdin=subprocess.DEVNULL)
    # The summary's own lines end in LF, the tool's lines in it as the tool
    # ends them: a list of its lines.
    text = open(summary, encoding="utf-8", newline="").read().replace(EOL, "\n").split("\n") \
        if os.path.exists(summary) else None
    return p.stdout.decode(), p.stderr.decode(), p.returncode, text


def hook():
    """The hook's fields, from .pre-commit-hooks.yaml (a list of one
    mapping of plain, quoted and [flow] scalars)."""
    fields = {}
    for line in open(os.path.join(TOP, ".pre-commit-hooks.yaml"), encoding="utf-8"):
        m = re.match(r"^(?:- |  )(\w+): (.*)$", line.rstrip("\n"))
        if not m:
            continue
        value = m.group(2)
        if value.startswith("'"):
            value = value[1:-1].replace("''", "'")
        elif value.startswith("["):
            value = [v.strip() for v in value[1:-1].split(",")]
        fields[m.group(1)] = value
    return fields


def main():
    check = Checks(EOL)
    with tempfile.TemporaryDirectory(prefix="versecheck-ci-") as d:
        kingjames.usfm(os.path.join(d, "books"))
        built, older = tool_script(d), tool_script(d, ["--output-format", "--summary-markdown"])
        summary_file = os.path.join(d, "step-summary.md")
        inputs = {"VERSECHECK_PATH": "books", "VERSECHECK_REFERENCE": "kjv", "GITHUB_STEP_SUMMARY": summary_file}
        clean = "versecheck: books: 0 faults in 66 books, 1189 chapters, 31102 verses"

        # The clean books: status 0, nothing listed; the summary says so.
        for tool in (built, older):
            out, err, status, summary = ci(d, tool, **inputs)
            check("clean books: the status and the lines", (status, out, err), (0, "", clean + "\n"))
            check("clean books: a summary", summary is not None and summary != [""], True)
        check("clean books: the summary made by the script", ci(d, older, **inputs)[3],
              ["### versecheck: no fault", "", "```", clean, "```", ""])

        # John 11:35 deleted.
        john = os.path.join(d, "books", "44JHNKJV.usfm")
        good = open(john, "rb").read()
        open(john, "wb").write(good.replace(b"\\v 35 Jesus wept. ", b"", 1))
        lines = subprocess.run(TOOL + ["-a", "-r", "kjv", "books"], cwd=d, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL).stdout.decode().replace(EOL, "\n")
        check("a verse deleted: one fault", lines.count("\n"), 1)
        damaged = "versecheck: books: 1 fault in 66 books, 1189 chapters, 31101 verses"
        for tool in (built, older):
            out, err, status, summary = ci(d, tool, **inputs)
            check("a verse deleted: the status and the lines", (status, out, err), (1, lines, damaged + "\n"))
        out, err, status, summary = ci(d, older, **inputs)
        check("a verse deleted: the summary made by the script", summary,
              ["### versecheck: faults listed", "", "```", damaged, "```", "", "```", lines.rstrip("\n"), "```", ""])

        # Against a baseline of the damaged books, nothing is new; then the
        # verse mended is gone. An accept list takes the fault first.
        subprocess.run(TOOL + ["-a", "-r", "kjv", "--json", "books"], cwd=d,
                       stdout=open(os.path.join(d, "baseline.jsonl"), "wb"))
        known = damaged.replace("1 fault", "0 faults") + "; 1 known from the baseline, 0 new, 0 gone"
        out, err, status, summary = ci(d, older, VERSECHECK_BASELINE="baseline.jsonl", **inputs)
        check("against a baseline", (status, out, err), (0, "", known + "\n"))
        check("against a baseline: the summary", summary, ["### versecheck: no new fault", "", "```", known, "```", ""])
        open(os.path.join(d, "accept.txt"), "w").write("John 11:35\n")
        out, err, status, summary = ci(d, built, VERSECHECK_BASELINE="baseline.jsonl", VERSECHECK_ACCEPT="accept.txt",
                                       **inputs)
        check("an accept list and a baseline", (status, err),
              (0, damaged.replace("1 fault", "0 faults") + "; 1 fault accepted; 0 known from the baseline, 0 new, "
               "1 gone\n"))
        open(john, "wb").write(good)
        out, err, status, summary = ci(d, built, VERSECHECK_BASELINE="baseline.jsonl", **inputs)
        check("against a baseline, the verse mended", (status, err),
              (0, clean + "; 0 known from the baseline, 0 new, 1 gone\n"))
        open(john, "wb").write(good.replace(b"\\v 35 Jesus wept. ", b"", 1))

        # On GitHub, a tool without the other output formats: the plain
        # lines, the problem matcher registered when the repository has
        # it. On Gitea, no workflow commands.
        matcher = os.path.join(TOP, ".github", "versecheck-problem-matcher.json")
        out, err, status, summary = ci(d, older, GITHUB_ACTIONS="true", **inputs)
        want = ("::add-matcher::%s\n" % matcher if os.path.exists(matcher) else "") + lines
        check("GitHub, an older tool: plain lines", (status, out.replace(EOL, "\n").split("\n")), (1, want.split("\n")))
        out, err, status, summary = ci(d, built, GITHUB_ACTIONS="true", GITEA_ACTIONS="true", **inputs)
        check("Gitea: plain lines", (status, out), (1, lines))

        # Trouble: status 2, said, and the summary says the check was not done.
        out, err, status, summary = ci(d, older, VERSECHECK_PATH="nothing", VERSECHECK_REFERENCE="kjv",
                                       GITHUB_STEP_SUMMARY=summary_file)
        check("no such text", (status, out), (2, ""))
        check("no such text: the summary", summary[0], "### versecheck: the check could not be done")
        # The inputs, each as an option; several texts and lists, a line each.
        out, err, status, summary = ci(d, built, VERSECHECK_PATH="books/44JHNKJV.usfm\nbooks/43LUKKJV.usfm\n",
                                       VERSECHECK_FORMAT="usfm", VERSECHECK_ACCEPT="accept.txt\nomitted",
                                       VERSECHECK_REFERENCE="kjv")
        check("two books, two accept lists", (status, out.count("book missing"), err.split(EOL)[0]),
              (1, 64, "versecheck: 2 USFM files: 64 faults in 2 books, 45 chapters, 2029 verses; 1 fault accepted"))
        check("no step summary where none is asked for", summary, None)

        # The hook: pre-commit calls its entry with the user's args, then the
        # files staged that its pattern takes.
        h = hook()
        check("the hook's id and language", (h.get("id"), h.get("language")), ("versecheck", "system"))
        staged = ["books/44JHNKJV.usfm", "books/43LUKKJV.usfm", "README.md", "notes.txt", "books/08RUTKJV.SFM",
                  "books/41MATKJV.ptx"]
        taken = [f for f in staged if re.search(h["files"], f)]
        check("the hook takes the USFM files", taken, ["books/44JHNKJV.usfm", "books/43LUKKJV.usfm",
                                                      "books/08RUTKJV.SFM", "books/41MATKJV.ptx"])
        shutil.copy(os.path.join(d, "books", "08RUTKJV.usfm"), os.path.join(d, "books", "08RUTKJV.SFM"))
        shutil.copy(os.path.join(d, "books", "41MATKJV.usfm"), os.path.join(d, "books", "41MATKJV.ptx"))
        entry = shlex.split(h["entry"])
        check("the hook runs versecheck", entry[0], "versecheck")

        def commit(files):
            p = subprocess.run(TOOL + entry[1:] + ["--reference=kjv"] + files, cwd=d, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
            return p.stdout.decode(), p.returncode

        # (The files named as given: with "/", where the folder's are
        # named with "\\" on Windows.)
        check("the hook on staged books with a verse deleted", commit(taken), (lines.replace("\\", "/"), 1))
        check("the hook on staged whole books", commit(taken[1:]), ("", 0))
    return check.done()


if __name__ == "__main__":
    sys.exit(main())
