#!/usr/bin/env bash
# Runs the built tool, real pause included, in fresh folders and compares
# what it prints, what the report holds and its exit status.
# Usage: e2e.sh PATH-TO-versecheck
set -u
tool=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
failed=0 passed=0

# check NAME EXPECTED-STDOUT EXPECTED-REPORT: runs the tool in the current
# folder (with arguments, which it ignores) and compares. A report expected
# as "<device>" is not read.
check() {
    local out status
    out=$("$tool" some arguments 2>&1; printf x)
    status=$?
    out=${out%x}
    local rep=""
    if [ "$3" == "<device>" ]; then
        rep="<device>"
    elif [ -f SRecord2.txt ]; then
        rep=$(cat SRecord2.txt; printf x) && rep=${rep%x}
    fi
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

# A success, with the census counted without the tool. The inputs are only
# ever read: same bytes, same modification times.
census=$(python3 -c '
import sys
t = open(sys.argv[1], "rb").read()
for c in [10, 11, 12, 13, 23, 27] + list(range(32, 65)) + list(range(91, 97)):
    print(c, t.count(bytes([c])))' "$here/data/small/PastedQWIL.txt")
fresh
cp "$here/data/small/BibVerNums.txt" "$here/data/small/PastedQWIL.txt" .
touch -d '2001-02-03 04:05:06.789' BibVerNums.txt PastedQWIL.txt
before=$(stat -c '%y %s' BibVerNums.txt PastedQWIL.txt)
check "success, inputs untouched" $'Seems Pretty Good\n' "$census"$'\nSeems Pretty Good\n'
if [ "$(stat -c '%y %s' BibVerNums.txt PastedQWIL.txt)" == "$before" ] &&
    cmp -s BibVerNums.txt "$here/data/small/BibVerNums.txt" &&
    cmp -s PastedQWIL.txt "$here/data/small/PastedQWIL.txt"; then
    passed=$((passed + 1))
else
    echo "FAIL: the input files changed"; failed=$((failed + 1))
fi

# Writes to a full device fail unnoticed; the run still ends normally.
fresh
cp "$here/data/small/BibVerNums.txt" "$here/data/small/PastedQWIL.txt" .
ln -s /dev/full SRecord2.txt
check "report on a full device" $'Seems Pretty Good\n' "<device>"

# A folder where an input file should be can't be opened, and reads as empty.
fresh
cp "$here/data/small/BibVerNums.txt" .
mkdir PastedQWIL.txt
check "text is a folder" $'Can\'t in f1. \nnot 66' "not 66"

fresh
cp "$here/data/small/PastedQWIL.txt" .
mkdir BibVerNums.txt
check "reference is a folder" $'Can\'t in f2. \nerr 3 wr # vrss\n' $'1\n2\n1\n1\n'

# The verdict is on the console while the pause still runs.
fresh
"$tool" > out.txt &
pid=$!
seen=""
while kill -0 "$pid" 2>/dev/null; do
    if [ -s out.txt ]; then
        kill -0 "$pid" 2>/dev/null && seen=yes
        break
    fi
    sleep 0.01
done
wait "$pid"
if [ "$seen" == yes ] && [ "$(cat out.txt; printf x)" == $'Can\'t in f1. \nCan\'t in f2. \nnot 66x' ]; then
    passed=$((passed + 1))
else
    echo "FAIL: nothing on the console while the pause ran"; failed=$((failed + 1))
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
