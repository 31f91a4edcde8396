#!/usr/bin/env bash
# Runs the built tool, real pause included, in fresh folders and compares
# what it prints, what the report holds and its exit status.
# Usage: e2e.sh PATH-TO-versecheck
set -u
tool=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
failed=0 passed=0

# check NAME EXPECTED-STDOUT EXPECTED-REPORT: runs the tool in the current
# folder (with arguments, which it ignores) and compares.
check() {
    local out status
    out=$("$tool" some arguments 2>&1; printf x)
    status=$?
    out=${out%x}
    local rep=""
    [ -f SRecord2.txt ] && rep=$(cat SRecord2.txt; printf x) && rep=${rep%x}
    if [ "$out" == "$2" ] && [ "$rep" == "$3" ] && [ "$status" -eq 0 ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: $1 (exit $status)"
        echo "  stdout expected:"; printf '%s' "$2" | od -c | sed 's/^/    /'
        echo "  stdout got:"; printf '%s' "$out" | od -c | sed 's/^/    /'
        echo "  report expected:"; printf '%s' "$3" | od -c | sed 's/^/    /'
        echo "  report got:"; printf '%s' "$rep" | od -c | sed 's/^/    /'
    fi
}

fresh() {
    cd "$(mktemp -d "${TMPDIR:-/tmp}/versecheck-e2e-XXXXXX")" || exit 1
}

fresh
mkdir SRecord2.txt
check "nothing can be opened" $'Can\'t out. \nCan\'t in f1. \nCan\'t in f2. \nnot 66' ""

fresh
cp "$here/data/small/BibVerNums.txt" .
check "only the text missing" $'Can\'t in f1. \nnot 66' "not 66"

fresh
cp "$here/data/small/PastedQWIL.txt" .
printf 'an old report\n' > SRecord2.txt
printf '1x' > BibVerNums.txt
check "old report emptied on a malformed reference" $'err 1 no colon\n' ""

fresh
cp "$here/data/small/BibVerNums.txt" "$here/data/small/PastedQWIL.txt" .
# The census counted without the tool.
census=$(python3 -c '
import sys
t = open(sys.argv[1], "rb").read()
for c in [10, 11, 12, 13, 23, 27] + list(range(32, 65)) + list(range(91, 97)):
    print(c, t.count(bytes([c])))' PastedQWIL.txt)
check "success" $'Seems Pretty Good\n' "$census"$'\nSeems Pretty Good\n'
cmp -s BibVerNums.txt "$here/data/small/BibVerNums.txt" && cmp -s PastedQWIL.txt "$here/data/small/PastedQWIL.txt" \
    || { echo "FAIL: the input files changed"; failed=$((failed + 1)); }

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
