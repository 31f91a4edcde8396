#!/usr/bin/env python3
"""The built tool with --baseline on damaged copies of the whole King James
text whose damages change from run to run.

Usage: baseline_kjv_test.py PATH-TO-versecheck [EMULATOR...]

Each round damages chapters far apart (a verse deleted, typed twice or three
times, two verses swapped, a heading deleted), some as the round before did,
some mended, some new or of another kind, and lists the copy against the
JSON Lines of the round before. What it must give is worked out from the
plain listings of both copies: a fault is known when the earlier listing has
one of the same kind, book (code), chapter and verse left to take it, in
the order the faults come, new when not; the earlier faults left untaken
are gone. The faults not known are the only lines listed, the summary says
the three counts, and the exit status is 1 only when one is new. Then the
baselines that are no listing's are refused where they go wrong.
"""
import json
import os
import random
import subprocess
import sys
import tempfile
from collections import Counter

import kingjames
from checks import Checks

TOOL = sys.argv[2:] + [os.path.abspath(sys.argv[1])]
EOL = "\r\n" if len(sys.argv) > 2 else "\n"
KINDS = ["deleted", "twice", "three times", "swapped", "no heading"]


def run(folder, args):
    p = subprocess.run(TOOL + args, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       stdin=subprocess.DEVNULL)
    return p.stdout.decode("utf-8"), p.stderr.decode("utf-8"), p.returncode


def damaged(lines, damages):
    """The text with each damage {heading line: kind} done."""
    t = list(lines)
    for at in sorted(damages, reverse=True):
        kind = damages[at]
        if kind == "deleted":
            del t[at + 2]
        elif kind == "twice":
            t.insert(at + 2, t[at + 2])
        elif kind == "three times":
            t[at + 2:at + 2] = [t[at + 2]] * 2
        elif kind == "swapped":
            t[at + 2], t[at + 3] = t[at + 3], t[at + 2]
        else:
            del t[at]
    return b"".join(t)


def key(fault):
    return (fault["kind"], fault["code"] if fault["code"] is not None else fault["book"] or "", fault["chapter"],
            fault["verse"])


def listing(folder, name):
    """The plain listing of name: its JSON Lines as written, their objects,
    its text lines and its summary line."""
    out, _, _ = run(folder, ["-a", "-r", "kjv", "--json", name])
    text, err, _ = run(folder, ["-a", "-r", "kjv", name])
    return out, [json.loads(l) for l in out.splitlines()], text.splitlines(keepends=True), err


def expected(before, now):
    """What a listing of now against before must give: (the indices of now's
    faults listed, known, new, gone)."""
    left = Counter(key(f) for f in before if f["type"] == "fault")
    listed, known = [], 0
    faults = [f for f in now if f["type"] == "fault"]
    for i, f in enumerate(faults):
        if left[key(f)] > 0:
            left[key(f)] -= 1
            known += 1
        else:
            listed.append(i)
    return listed, known, len(faults) - known, sum(left.values())


def plural(n, one, many):
    return "%d %s" % (n, one if n == 1 else many)


def main():
    check = Checks(EOL)
    lines = kingjames.text().splitlines(keepends=True)
    # Chapters of four verses or more, spaced out so that no damage's
    # faults reach another's.
    heads = [i for i, l in enumerate(lines) if l.startswith(b"__")]
    spots = []
    for n, at in enumerate(heads[1:-1], 1):
        if n % 40 == 0 and heads[n + 1] - at > 5:
            spots.append(at)
    rng = random.Random(23)
    damages = {at: rng.choice(KINDS) for at in rng.sample(spots, 12)}
    with tempfile.TemporaryDirectory(prefix="versecheck-baseline-") as d:
        def write(name, data):
            with open(os.path.join(d, name), "wb") as f:
                f.write(data)
        name = "damaged.txt"
        write(name, damaged(lines, damages))
        jsonl, before, _, _ = listing(d, name)
        seen = Counter()
        for round in range(1, 6):
            # The listing before is the baseline. Some damages mended, some
            # of another kind, some new; the last round mends them all.
            # Round 3 renames the text: one text against a baseline of one
            # is matched whatever its name.
            write("baseline.jsonl", jsonl.encode("utf-8"))
            was = dict(damages)
            for at in list(damages):
                r = rng.random()
                if r < 0.25 or round == 5:
                    del damages[at]
                elif r < 0.4:
                    damages[at] = rng.choice(KINDS)
            if round < 5:
                for at in rng.sample([s for s in spots if s not in damages], 4):
                    damages[at] = rng.choice(KINDS)
            if round == 3:
                os.remove(os.path.join(d, name))
                name = "renamed.txt"
            write(name, damaged(lines, damages))
            what = "round %d (%d damages, %d as before)" % (round, len(damages),
                                                             sum(1 for a in damages if was.get(a) == damages[a]))
            jsonl, now, plain, plainerr = listing(d, name)
            listed, known, new, gone = expected(before, now)
            seen.update({"known": known, "new": new, "gone": gone})
            out, err, status = run(d, ["-a", "-r", "kjv", "--baseline", "baseline.jsonl", name])
            summary = plainerr.rstrip("\r\n").split(" in ", 1)[1]
            check(what + ": the lines", out, "".join(plain[i] for i in listed).replace(EOL, "\n"))
            check(what + ": the summary", err,
                  "versecheck: %s: %s in %s; %d known from the baseline, %d new, %d gone\n"
                  % (name, plural(new, "fault", "faults"), summary, known, new, gone))
            check(what + ": the status", status, 1 if new else 0)
            out, _, status = run(d, ["-a", "-r", "kjv", "--json", "--baseline=baseline.jsonl", name])
            got = [json.loads(l) for l in out.splitlines()]
            faults = [f for f in now if f["type"] == "fault"]
            check(what + ": JSON, the faults", got[:-1], [faults[i] for i in listed])
            check(what + ": JSON, the summary", got[-1].get("baseline"), {"known": known, "new": new, "gone": gone})
            check(what + ": JSON, the status", status, 1 if new else 0)
            before = now
        # The rounds met every count, so that none is right by being 0.
        check("every count was met", sorted(k for k in seen if seen[k] > 0), ["gone", "known", "new"])

        # Baselines that are no listing's.
        write("damaged.txt", damaged(lines, {spots[0]: "deleted", spots[1]: "twice"}))
        rows = listing(d, "damaged.txt")[0].splitlines(keepends=True)
        bad = {
            "cut inside its second line": (rows[0] + rows[1][:40], "baseline.jsonl:2:39: not JSON: "),
            "cut after its first fault": (rows[0], "baseline.jsonl:1:1: a fault that no summary follows"),
            "with a line of text": (rows[0] + "versecheck: damaged.txt: 2 faults\n" + rows[-1],
                                    "baseline.jsonl:2:1: not JSON: "),
            "of the guess": (run(d, ["--guess", "--json", "damaged.txt"])[0],
                             "baseline.jsonl:1:1: a line of versecheck --guess --json"),
        }
        for what, (text, said) in bad.items():
            write("baseline.jsonl", text.encode("utf-8"))
            out, err, status = run(d, ["-a", "-r", "kjv", "--baseline", "baseline.jsonl", "damaged.txt"])
            check("a baseline %s" % what, (out, err[:len(said)], status), ("", said, 2))
        out, err, status = run(d, ["--guess", "--baseline", "baseline.jsonl", "damaged.txt"])
        check("--guess with a baseline", (out, err.split(EOL)[0], status),
              ("", "versecheck: --baseline goes with --all", 2))
    return check.done()


if __name__ == "__main__":
    sys.exit(main())
