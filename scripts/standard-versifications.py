#!/usr/bin/env python3
"""Writes the standard versifications as .vrs files from their JSON data.

    python3 scripts/standard-versifications.py [FOLDER]

The data is data/mappings/*.json (see data/mappings/SOURCE.md: the
versification working group's mappings, CC BY-SA 4.0); FOLDER is
data/versifications/ when none is given. Each scheme gets the name USFM
projects give it (org.vrs, eng.vrs, lxx.vrs, vul.vrs, rsc.vrs, rso.vrs) and
ethiopian.vrs is the Original amended by ethiopian_custom.json: the
chapters it gives take its counts, the others keep the Original's.

A file holds, after its comments, one line per book ("GEN 1:31 2:25 ..."),
the verses left out ("-MAT 17:21"), the verses given in segments
("*EXO 28:29,-,a": "-" is the verse's part without a letter), then the
mappings to the Original ("GEN 31:55 = GEN 32:1"). A chapter of 0 verses at
the end of a book is no chapter and is left out; one before a chapter with
verses can't be written so, and stops the script.
"""
import json
import os
import sys

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(TOP, "data", "mappings")

SCHEMES = [  # file name, source, what it is
    ("org", "org.json", "the Original: the Hebrew Bible's numbering for the Old Testament, the Greek New Testament's"),
    ("eng", "eng.json", "English: most English and Spanish Bibles"),
    ("lxx", "lxx.json", "the Septuagint and the Bibles that follow it, most Orthodox ones"),
    ("vul", "vul.json", "the Latin Vulgate and the Bibles that follow it, mainly Catholic ones"),
    ("rsc", "rsc.json", "the Russian Synodal Bible, Protestant (canonical) edition"),
    ("rso", "rso.json", "the Russian Synodal Bible, Orthodox edition"),
    ("ethiopian", "ethiopian_custom.json", "the Ethiopian Orthodox Church's: the Original amended"),
]


def load(name):
    with open(os.path.join(DATA, name), encoding="utf-8") as f:
        return json.load(f)


def counts(book, chapters):
    numbers = [int(str(n).strip()) for n in chapters]
    while numbers and numbers[-1] == 0:
        numbers.pop()
    if 0 in numbers:
        sys.exit("standard-versifications.py: %s has a chapter of 0 verses before one with verses" % book)
    return numbers


def scheme(source):
    """(books {code: [counts]} in order, excluded, partial, mapped) of one file."""
    data = load(source)
    books = {}
    mapped = dict(data.get("mappedVerses", {}))
    if source == "ethiopian_custom.json":
        base = load("org.json")
        books = {b: counts(b, c) for b, c in base["maxVerses"].items()}
        mapped = {k: v for k, v in base.get("mappedVerses", {}).items() if k.split(" ")[0] not in data["maxVerses"]}
        mapped.update(data.get("mappedVerses", {}))
    for b, c in data["maxVerses"].items():
        # A custom scheme's counts replace the base's for the chapters it
        # names; the base's later chapters stay.
        given = counts(b, c)
        books[b] = given + books.get(b, [])[len(given):]
    books = {b: c for b, c in books.items() if c}
    return books, data.get("excludedVerses", []), data.get("partialVerses", {}), mapped


def vrs(name, source, what):
    books, excluded, partial, mapped = scheme(source)
    lines = [
        '# Versification "%s"' % name,
        "# " + what[0].upper() + what[1:] + ".",
        "# Made by scripts/standard-versifications.py from %s of the versification working" % source,
        "# group's standard mappings (see data/mappings/SOURCE.md), written as a .vrs file;",
        "# licence: Creative Commons Attribution-ShareAlike 4.0,",
        "# https://creativecommons.org/licenses/by-sa/4.0/",
        "",
    ]
    for b, c in books.items():
        lines.append(" ".join([b] + ["%d:%d" % (i, n) for i, n in enumerate(c, 1)]))
    for v in excluded:
        lines.append("-" + v)
    for v, parts in partial.items():
        lines.append("*" + ",".join([v] + [p.strip() for p in parts]))
    for k, v in mapped.items():
        lines.append("%s = %s" % (k, v))
    return "".join(l + "\n" for l in lines).encode("ascii")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(TOP, "data", "versifications")
    os.makedirs(folder, exist_ok=True)
    for name, source, what in SCHEMES:
        with open(os.path.join(folder, name + ".vrs"), "wb") as f:
            f.write(vrs(name, source, what))


if __name__ == "__main__":
    main()
