"""Reads the case files of tests/cases/, as tests/cases.h does: the format is
told at the top of each file.

    import cases
    for case in cases.read("listing.txt"):
        case.name, case.bytes("text"), case.bytes("lines"), case.sections
"""
import os
import re

FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "cases")

EOLS = {"crlf": b"\r\n", "cr": b"\r", "lf": b"\n"}
ESCAPE = re.compile(r"<(?:x([0-9A-Fa-f]{2})|U\+([0-9A-Fa-f]{4,6})|(TAB|CR|LF|))>")
NAMED = {"TAB": b"\t", "CR": b"\r", "LF": b"\n", "": b""}


class Section:
    def __init__(self, kind, arg, eol, noeol):
        self.kind, self.arg, self.eol, self.noeol = kind, arg, eol, noeol
        self.lines = []

    def bytes(self, eol=None):
        eol = self.eol if eol is None else eol
        if not self.lines:
            return b""
        return eol.join(self.lines) + (b"" if self.noeol else eol)


class Case:
    def __init__(self, name, defaults):
        self.name, self.sections, self.defaults = name, [], defaults

    def all(self, kind):
        """The case's sections of this kind, in order, or else the file's."""
        own = [s for s in self.sections if s.kind == kind]
        return own or [s for s in self.defaults if s.kind == kind]

    def get(self, kind):
        found = self.all(kind)
        return found[0] if found else None

    def bytes(self, kind):
        s = self.get(kind)
        return b"" if s is None else s.bytes()


def unescaped(line, where):
    if line.endswith((" ", "\t")):
        raise ValueError("%s: a space or tab ends the line: write it <x20> or <TAB>" % where)
    out, at = b"", 0
    for m in ESCAPE.finditer(line):
        out += plain(line[at:m.start()], where)
        if m.group(1):
            out += bytes([int(m.group(1), 16)])
        elif m.group(2):
            out += chr(int(m.group(2), 16)).encode("utf-8", "surrogatepass")
        else:
            out += NAMED[m.group(3)]
        at = m.end()
    return out + plain(line[at:], where)


def plain(text, where):
    if "<" in text:
        raise ValueError("%s: \"<\" opens no escape: a literal one is <x3C>" % where)
    if any(ord(c) < 32 or ord(c) == 127 for c in text):
        raise ValueError("%s: a control character: write it <xHH>" % where)
    return text.encode("utf-8")


def read(name):
    """The cases of tests/cases/NAME; ValueError, naming the line, where the
    file breaks the format."""
    path = os.path.join(FOLDER, name)
    with open(path, "rb") as f:
        data = f.read()
    lines = data.decode("utf-8").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    defaults, cases, names = [], [], set()
    case, section = None, None
    for number, line in enumerate(lines, 1):
        where = "%s:%d" % (name, number)
        if "\r" in line:
            raise ValueError("%s: a CR in the file: write it <CR>" % where)
        if line.startswith("=== "):
            close(section)
            case, section = Case(line[4:], defaults), None
            if case.name in names:
                raise ValueError("%s: a second case named %r" % (where, case.name))
            names.add(case.name)
            cases.append(case)
        elif line.startswith("--- "):
            close(section)
            words = line[4:].split()
            if not words:
                raise ValueError("%s: a section of no kind" % where)
            eol, noeol, args = b"\n", False, []
            for w in words[1:]:
                if w in EOLS:
                    eol = EOLS[w]
                elif w == "noeol":
                    noeol = True
                else:
                    args.append(w)
            if len(args) > 1:
                raise ValueError("%s: more than one file name" % where)
            section = Section(words[0], args[0] if args else "", eol, noeol)
            (case.sections if case else defaults).append(section)
        elif section is None:
            if line and not line.startswith("#"):
                raise ValueError("%s: a line before any section" % where)
        else:
            section.lines.append((where, line))
    close(section)
    if not cases:
        raise ValueError("%s: no case" % name)
    return cases


def close(section):
    """Blank lines at a section's end part it from the next."""
    if section is not None:
        while section.lines and section.lines[-1][1] == "":
            section.lines.pop()
        section.lines = [unescaped(line, where) for where, line in section.lines]
