#!/usr/bin/env bash
# The Windows zip: versecheck.exe needs no DLL but Windows' own, the zip
# holds what a Windows user needs, its README.txt has CR LF line ends, and
# the unpacked program checks the King James text and finds a shipped
# versification beside itself, unpacked in folders whose names are not
# ASCII.
# Usage: windows_package_test.sh BUILD-DIR SOURCE-DIR EMULATOR...
set -euo pipefail
build=$(realpath "$1") src=$(realpath "$2")
shift 2
work=$(mktemp -d "${TMPDIR:-/tmp}/versecheck-zip-XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0 passed=0
ok() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); echo "FAIL: $*"; }

# SHELL32 splits the wide command line into arguments.
dlls=$(x86_64-w64-mingw32-objdump -p "$build/versecheck.exe" | sed -n 's/^\s*DLL Name: //p' | LC_ALL=C sort |
    tr '\n' ' ')
[ "$dlls" == "KERNEL32.dll SHELL32.dll msvcrt.dll " ] && ok || fail "versecheck.exe needs: $dlls"
x86_64-w64-mingw32-objdump -h "$build/versecheck.exe" | grep -q '\.debug' && fail "versecheck.exe is not stripped" || ok

(cd "$build" && cpack -G ZIP -B "$work/zip" >/dev/null)
zip=$(ls "$work"/zip/versecheck-*-win64.zip)
[ -n "$zip" ] && ok || fail "no versecheck-VERSION-win64.zip"
python3 -m zipfile -e "$zip" "$work/unzipped"
# Unpacked where a user's downloads go, in folders whose names are not ASCII.
mkdir -p "$work/unzipped/José/Загрузки"
mv "$work"/unzipped/versecheck-* "$work/unzipped/José/Загрузки/"
top=$(ls -d "$work"/unzipped/José/Загрузки/*/)
for f in versecheck.exe BibVerNums.txt README.txt LICENSE versifications/kjv.txt versifications/nrsv.txt \
         versifications/org.vrs versifications/ATTRIBUTION; do
    [ -f "$top/$f" ] && ok || fail "the zip holds no $f"
done
# 18 of libsword, the 7 standard ones and their attribution.
[ "$(ls "$top/versifications" | wc -l)" -eq 26 ] && ok || fail "the zip holds no 25 versifications"
grep -q "CC BY-SA 4.0" "$top/README.txt" && ok || fail "README.txt names no licence of the standard versifications"
lf=$(grep -c $'[^\r]$' "$top/README.txt" || true)
[ "$lf" -eq 0 ] && [ "$(grep -c $'\r$' "$top/README.txt")" -gt 20 ] && ok || fail "README.txt has LF line ends"

# The unzipped program beside a text, as a user would run it.
python3 "$src/tests/tool/kingjames.py" text > "$top/PastedQWIL.txt"
out=$(cd "$top" && "$@" ./versecheck.exe; printf x)
[ "$out" == $'Seems Pretty Good\r\nx' ] && ok || fail "the unzipped program said: $out"
out=$(cd "$top" && "$@" ./versecheck.exe -a -r nrsv 2>&1 || true)
[[ "$out" == *"3 John 1: the chapter ends at verse 14, expected 15 verses"* ]] && ok ||
    fail "the unzipped program found no nrsv: $out"
out=$(cd "$top" && "$@" ./versecheck.exe --list-references 2>&1 || true)
[ "$(printf '%s' "$out" | grep -c ' books, ')" -eq 25 ] && ok || fail "the unzipped program listed: $out"
out=$(cd "$top" && "$@" ./versecheck.exe --guess 2>&1 || true)
[[ "$out" == "kjv: 0 chapters disagree"$'\r\n'* ]] && ok || fail "the unzipped program guessed: $out"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
