#!/usr/bin/env python3
"""The King James text for the tests, as the `bible` command prints it and as
scripts/kjv.py turns that into versecheck's files, made once per process.

    import kingjames
    kingjames.text()        the `__` layout, CR LF (scripts/kjv.py text)
    kingjames.reference()   the reference (scripts/kjv.py reference)
    kingjames.usfm(FOLDER)  the USFM books, written into FOLDER
    kingjames.raw()         what `bible` prints

    tests/tool/kingjames.py text|reference      the same on standard output
"""
import os
import shutil
import subprocess
import sys

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
_made = {}


def raw():
    if "raw" not in _made:
        if shutil.which("bible") is None:
            sys.exit("the bible command is missing: run scripts/install-deps")
        _made["raw"] = subprocess.run(["bible", "-l100000", "Gen1:1-Rev22:21"], check=True,
                                      stdout=subprocess.PIPE).stdout
    return _made["raw"]


def kjv(*args):
    """What scripts/kjv.py ARGS... makes of the text."""
    return subprocess.run([sys.executable, os.path.join(TOP, "scripts", "kjv.py")] + list(args),
                          input=raw(), check=True, stdout=subprocess.PIPE).stdout


def text():
    if "text" not in _made:
        _made["text"] = kjv("text")
    return _made["text"]


def reference():
    if "reference" not in _made:
        _made["reference"] = kjv("reference")
    return _made["reference"]


def usfm(folder):
    kjv("usfm", folder)


if __name__ == "__main__":
    if sys.argv[1:] not in (["text"], ["reference"]):
        sys.exit("usage: kingjames.py text|reference")
    sys.stdout.buffer.write(text() if sys.argv[1] == "text" else reference())
