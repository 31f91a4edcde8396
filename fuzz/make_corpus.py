#!/usr/bin/env python3
"""Writes the fuzz targets' seeds into fuzz/corpus/, from the unit tests'
tables of cases in tests/cases/ and from texts made here; the seeds already
there (those the fuzzers found and that were kept) stay.

    fuzz/make_corpus.py        (run from anywhere)

reference/: the reference files of tests/cases/reference.txt. text/ and
run/: a reference file, a NUL, a text (the cases of tests/cases/
textcheck.txt, and whole canons). listing/: the same behind an even byte,
with the cases of tests/cases/listing.txt; behind an odd byte, a shape and a
list of damages (each an operation and a line number) for a generated text. usfm/: behind an even byte, the books of each
case of tests/cases/usfm.txt, one after another with a NUL between them.
scheme/: versifications as JSON and as .vrs files. settings/: projects'
Settings.xml files, some nested as deep as the reader takes and deeper.
"""
import base64
import hashlib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests"))
sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
import cases  # noqa: E402  (tests/cases.py)


def name(b):
    return chr(65 + b // 26) + chr(97 + b % 26)


def canon_files(canon, eol=b"\r\n"):
    ref = text = b""
    for b, chapters in enumerate(canon):
        for c, n in enumerate(chapters):
            ref += (("%s 1" % name(b)) if c == 0 else str(c + 1)).encode() + b":%d\r\n" % n
            text += b"__%s %d" % (name(b).encode(), c + 1) + eol
            if eol == b"\n":
                text += b"(filler)\n"
            for v in range(1, n + 1):
                text += b" %d And it was so." % v + eol
    return ref, text


def minicanon():
    canon = [[1] for _ in range(66)]
    canon[0] = [31]
    canon[65] = [2] * 22
    return canon


def texts():
    out = [c.bytes("ref") + b"\0" + c.bytes("text") for c in cases.read("textcheck.txt")]
    ref, text = canon_files(minicanon())
    out.append(ref + b"\0" + text)
    out.append(ref + b"\0" + canon_files(minicanon(), b"\n")[1])
    short = minicanon()
    short[65][-1] = 3
    ref3, text3 = canon_files(short)
    out.append(ref3 + b"\0" + text3[: text3.rindex(b" 3 ")])
    out.append(ref3 + b"\0" + text3 + b"__Zz 23\r\n 1 x\r\n__")
    return out


def write(folder, inputs):
    path = os.path.join(HERE, "corpus", folder)
    os.makedirs(path, exist_ok=True)
    for data in inputs:
        with open(os.path.join(path, hashlib.sha1(data).hexdigest()), "wb") as f:
            f.write(data)


write("reference", [c.bytes("ref") for c in cases.read("reference.txt")])
write("text", texts())
write("run", texts())


def listings():
    out = [b"\0" + t for t in texts()]
    out += [b"\0" + c.bytes("ref") + b"\0" + c.bytes("text") for c in cases.read("listing.txt")]
    out.append(b"\0" + b"\xff\xfe" + "__Aa 1\r\n 1 x \u00e9 3\r\n".encode("utf-16-le"))
    out.append(b"\0" + b"\xef\xbb\xbf__Aa 1\r 1 x\r 2 x\n")
    for op in range(16):
        for line in (3, 40, 300):
            out.append(b"\1" + bytes([op, op, op, op]) + bytes([op, line >> 8, line & 255]))
    out.append(b"\1abcd" + bytes([0, 0, 5, 2, 0, 50, 13, 0, 90, 14, 0, 120]))
    # Found by the fuzzer: a text that runs past the last book.
    out.append(base64.b64decode("Af//Df8ODg4pMzENDg4ODg4ODg4ODg4pMzENDg4ODg4ODg4OKg4O//8NDQ2KASw="))
    return out


write("listing", listings())
write("usfm", [b"\0" + b"\0".join(f.bytes() for f in c.all("file")) for c in cases.read("usfm.txt")])


# Versifications as JSON and as .vrs files, for the scheme readers.
SCHEMES = [
    b'{"maxVerses": {"GEN": ["31", "25"], "EXO": [22]}, "excludedVerses": ["GEN 1:5"], '
    b'"partialVerses": {"EXO 1:3": ["-", "a "]}, "mappedVerses": {"GEN 1:1-2": "GEN 1:1-2", '
    b'"ESG 1:1a": "EST 1:1"}, "mergedVerses": ["GEN 2:1-2"]}',
    b'{"maxVerses": {"GEN": ["3", "0", "4"]}}',
    b'{"maxVerses": {"GEN": ["3"]},\n }',
    b'GEN 1:31 2:25\nEXO 1:22\n*EXO 1:3,-,a,b\n-GEN 1:5\nGEN 1:1 = GEN 1:2\n',
    b'# Versification "x"\n*GEN 1:40,a\nGEN 1:3\n',
    # Found by the fuzzer: a verse given in segments twice.
    b'GEN 1:31\n*GEN 1:3,-,a\n*GEN 1:2,a,b\n*GEN 1:3,a,b,c\n',
    # Nested as deep as the JSON reader takes, and one deeper.
    b'{"maxVerses": {"GEN": [3]}, "x": ' + b"[" * 63 + b"]" * 63 + b"}",
    b'{"maxVerses": {"GEN": [3]}, "x": ' + b"[" * 64,
]
write("scheme", SCHEMES)


# Projects' Settings.xml files: the test project's, the unit tests' faults,
# and nesting at the reader's depth, past it, and hidden in comments, CDATA,
# declarations and quoted ends of tags.
def settings(inside):
    return b'<?xml version="1.0" encoding="utf-8"?>\n<ScriptureText>\n' + inside + b"</ScriptureText>\n"


SETTINGS = [
    open(os.path.join(HERE, "..", "tests", "data", "project", "Settings.xml"), "rb").read(),
    settings(b"  <Versification> 4 </Versification>\n"),
    b"<ScriptureText>\n  <Versification>4</Versification>\n",
    b"<ScriptureText>\n  <Versification>9</Versification>\n</ScriptureText>",
    b'<ScriptureText><Naming PrePart="" PostPart=".SFM" BookNameForm="41-MAT"/></ScriptureText>',
    b"\xEF\xBB\xBF" + settings(b'<Naming PrePart="pre-" PostPart=".usfm" BookNameForm="MAT" />'),
    b"<r>" + b"<a>" * 63 + b"</a>" * 63 + b"</r>",
    b"<a>" * 65,
    b'<a x="/>" y=\'>\'>' * 65,
    b"<r>" + b"<a><!--</a>-->" * 64,
    settings(b"<!-- <a> --><![CDATA[<a>]]><?pi <a> ?><!DOCTYPE a [<!ELEMENT a (<a>)>]><!x <a>>" * 70),
]
write("settings", SETTINGS)
