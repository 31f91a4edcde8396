#!/usr/bin/env bash
# Installs into a temporary prefix and checks the layout, lints the man page,
# then builds the .deb, checks it with lintian, unpacks it into a temporary
# root and runs the unpacked tool on the King James text with the unpacked
# reference file and with a shipped versification.
# Usage: package_test.sh BUILD-DIR SOURCE-DIR
set -euo pipefail
build=$(realpath "$1") src=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/versecheck-pkg-XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0 passed=0
ok() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); echo "FAIL: $*"; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
for f in bin/versecheck share/man/man1/versecheck.1.gz share/versecheck/BibVerNums.txt \
    share/versecheck/versifications/kjv.txt share/versecheck/versifications/nrsv.txt \
    share/doc/versecheck/copyright share/doc/versecheck/changelog.gz; do
    [ -f "$work/prefix/$f" ] && ok || fail "cmake --install put no $f"
done

lint=$(groff -man -t -ww -z "$src/docs/versecheck.1" 2>&1)
[ -z "$lint" ] && ok || fail "the man page has warnings: $lint"

(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null)
deb=$(ls "$work"/deb/versecheck_*.deb)
dpkg-deb -x "$deb" "$work/root"
# Debian's own standard: no error and no warning from lintian.
tags=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -E '^[EW]: ' || true)
[ -z "$tags" ] && ok || fail "lintian says: $tags"
zcat "$work/root/usr/share/man/man1/versecheck.1.gz" | cmp -s - "$src/docs/versecheck.1" && ok ||
    fail "the packaged man page is not the man page"
[ -f "$work/root/usr/share/versecheck/versifications/ATTRIBUTION" ] &&
    grep -q "CC-BY-SA-4.0" "$work/root/usr/share/doc/versecheck/copyright" && ok ||
    fail "the package carries no attribution and licence of the standard versifications"
for field in Package Version Description Maintainer Depends; do
    [ -n "$(dpkg-deb -f "$deb" "$field")" ] && ok || fail "the package has no $field"
done

mkdir "$work/run"
cp "$work/root/usr/share/versecheck/BibVerNums.txt" "$work/run"
python3 "$src/tests/tool/kingjames.py" text > "$work/run/PastedQWIL.txt"
out=$(cd "$work/run" && "$work/root/usr/bin/versecheck")
[ "$out" == "Seems Pretty Good" ] && ok || fail "the unpacked tool said: $out"
# The shipped versifications, found from where the tool is: unpacked, and
# installed to another prefix.
for tool in "$work/root/usr/bin/versecheck" "$work/prefix/bin/versecheck"; do
    out=$(cd "$work/run" && "$tool" -a -r nrsv 2>&1 || true)
    [[ "$out" == *"3 John 1: the chapter ends at verse 14, expected 15 verses"* ]] && ok ||
        fail "$tool found no nrsv: $out"
    [ "$(cd "$work/run" && "$tool" --list-references | wc -l)" -eq 25 ] && ok ||
        fail "$tool lists no 25 versifications"
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
