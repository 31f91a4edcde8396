#!/usr/bin/env python3
"""Writes the fuzzers' seed corpora from the cases the unit tests hold.

    fuzz/make_corpus.py        (run from anywhere; rewrites fuzz/corpus/)

reference/: reference files. text/ and run/: a reference file, a NUL, a text.
listing/: the same behind an even byte, and, behind an odd byte, a shape and
a list of damages (each an operation and a line number) for a generated text.
"""
import base64
import hashlib
import os
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))

REFS = [
    b"Aa 1:31\r\n2:25\r\nBb 1:4\r\n", b"", b"Aa 1 :31\r\n", b"Aa:31\r\n", b"Aa1:31\r\n",
    b"Aa :31\r\n", b"Aa 1:\r\n", b"Aa 1:31\r\n \r\n2:25\r\n", b"Aa 1:31\r\n ", b"Aa 1:31\r\n  ",
    b"Aa 1:31 2:25\r\n", b"Aa 1:31  2:25\r\n", b"Aa 1:31   2:25\r\n", b"Aa 1:31\r\n:25\r\n",
    b"Aa Bb 1:31\r\n", b"Aa2 1:31\r\n", b"\xef\xbb\xbfAa 1:31\r\n", b"Aa 1:31\r\n22:21", b"Aa 1:",
    b"Aa 1:31\r\n7:25\r\n", b"Aa\r\n1:31\r\n", b"Aa\r\nBb\r\n1:4\r\n", b"Aa 1:31Bb 1:4\r\n",
    b"Aa 1:31\r\nBb", b"Aa 1:31\r\n2:999\r\n", b"1:5\r\nAa 1:6\r\n", b"Aa 1:031\r\n",
    b"Aa 1:2147483648\r\n2:999999999999999999999999999999\r\n",
]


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


def verses(first, last):
    return b"".join(b" %d x\r\n" % v for v in range(first, last + 1))


def texts():
    ref2 = b"Aa 1:31\r\n2:25\r\n"
    chap1 = b"__Aa 1\r\n" + verses(1, 31)
    under = b"__Aa 1\r\n" + b"".join(b" %d x" % v for v in range(1, 31))
    under += b" 31__Aa 2\r\n 1 x 2 x\r\n__Aa 3\r\n 1 x 2 x\r\n__Aa 4\r\n"
    small = [
        b"__A\r\n 1 x 3 ", b"__A\r\n 1 2 __B\r\n", b"__A\r\n 1 x 3", b"", b"__Aa 1\r\n1 In 1 x 2 y __",
        b"__Aa 1\n 1 In 2 x\n 1 more __", b"__Aa 1\r\n 1 the 12 tribes", b"__Aa 1\r\n\t1 x 2 x ", under,
        chap1 + b"__Aa 2\r\n x\r\n__Aa 3", b"__Aa 1\r\n x\r\n__Aa 2", chap1 + b"__Aa 2\r\n\r\n__Aa 3\r\n 1 x",
        b"__Aa 1\r\n 001 x 02 __", b"__Aa 1\r\n 1 x 99999999999999999999999999999 ",
        b"__\xc3\xa9a 1\r\n 1 \xb2\xb3 2 __",
    ]
    out = [ref2 + b"\0" + t for t in small]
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
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    for data in inputs:
        with open(os.path.join(path, hashlib.sha1(data).hexdigest()), "wb") as f:
            f.write(data)


write("reference", REFS)
write("text", texts())
write("run", texts())


def listings():
    out = [b"\0" + t for t in texts()]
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
]
write("scheme", SCHEMES)
