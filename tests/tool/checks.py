"""What the script tests share: a tally of checks, each comparing what the
tool gave with what was expected, written with LF line ends and compared with
the line ends the tool writes (CR LF in the Windows build)."""


class Checks:
    def __init__(self, eol):
        self.eol = eol
        self.passed = self.failed = 0

    def ends(self, want):
        if isinstance(want, str):
            return want.replace("\n", self.eol)
        if isinstance(want, tuple):
            return tuple(self.ends(w) for w in want)
        return want

    def __call__(self, what, got, want):
        want = self.ends(want)
        if got == want:
            self.passed += 1
        else:
            self.failed += 1
            print("FAIL: %s\n  expected %r\n  got      %r" % (what, want, got))

    def done(self):
        """Says how it went; the exit status."""
        print("%d passed, %d failed" % (self.passed, self.failed))
        return 1 if self.failed else 0
