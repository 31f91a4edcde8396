#!/usr/bin/env bash
# Runs the built tool, real pause included, in fresh folders and compares
# what it prints, what the report holds and its exit status.
# Usage: e2e.sh PATH-TO-versecheck [EMULATOR...]
# With an emulator (Wine, for the Windows build) the tool's console and
# report end their lines with CR LF, and what only POSIX systems have
# (/dev/full, closed descriptors, signals) is left out.
set -u
tool=$(realpath "$1")
shift
emulator=("$@")
run=("$@" "$tool")
here=$(dirname "$(dirname "$(realpath "$0")")")
failed=0 passed=0
eol=$'\n' posix=yes
if [ $# -gt 0 ]; then
    eol=$'\r\n' posix=""
fi
# The line ends the tool writes.
ends() { printf '%s' "${1//$'\n'/$eol}"; }

# check NAME EXPECTED-STDOUT EXPECTED-REPORT: runs the tool with no
# arguments in the current folder and compares. A report expected as
# "<device>" is not read.
check() {
    local out status want rep_want
    want=$(ends "$2"; printf x) && want=${want%x}
    rep_want=$3
    [ "$3" == "<device>" ] || { rep_want=$(ends "$3"; printf x) && rep_want=${rep_want%x}; }
    set -- "$1" "$want" "$rep_want"
    out=$("${run[@]}" 2>&1; printf x$?)
    status=${out##*x}
    out=${out%x*}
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

# A report that can't be written is told after the verdict.
if [ -n "$posix" ]; then
    fresh
    cp "$here/data/small/BibVerNums.txt" "$here/data/small/PastedQWIL.txt" .
    ln -s /dev/full SRecord2.txt
    check "report on a full device" $'Seems Pretty Good\nCan\'t out. \n' "<device>"
fi

# A full file system, where one can be mounted (as root): the report is
# created but takes no byte.
if [ -n "$posix" ]; then
    fresh
    mkdir small
    if mount -t tmpfs -o size=8k tmpfs small 2>/dev/null; then
        cp "$here/data/small/BibVerNums.txt" "$here/data/small/PastedQWIL.txt" small/
        dd if=/dev/zero of=small/filler bs=1k count=64 2>/dev/null
        cd small
        check "report on a full file system" $'Seems Pretty Good\nCan\'t out. \n' ""
        cd ..
        umount small
    else
        echo "skipped: report on a full file system (no tmpfs can be mounted here)"
    fi
fi

# A report name that leads to an input is not emptied.
for link in "ln PastedQWIL.txt" "ln -s PastedQWIL.txt" "ln -s BibVerNums.txt"; do
    fresh
    cp "$here/data/small/BibVerNums.txt" "$here/data/small/PastedQWIL.txt" .
    sums=$(md5sum BibVerNums.txt PastedQWIL.txt)
    $link SRecord2.txt
    check "report is $link" $'Can\'t out. \nSeems Pretty Good\n' "<device>"
    if [ "$(md5sum BibVerNums.txt PastedQWIL.txt)" == "$sums" ]; then
        passed=$((passed + 1))
    else
        echo "FAIL: report is $link: an input changed"; failed=$((failed + 1))
    fi
done

# The reference's last line without its line break still counts.
fresh
cp "$here/data/small/PastedQWIL.txt" .
head -c -2 "$here/data/small/BibVerNums.txt" > BibVerNums.txt
check "reference without its last line break" $'Seems Pretty Good\n' "$census"$'\nSeems Pretty Good\n'

# What POSIX systems alone have: descriptors closed by the caller, signals.
if [ -n "$posix" ]; then
    # Standard streams closed by the caller: the report still holds its form
    # alone, not the console's messages.
    for closed in ">&-" "2>&- >/dev/null" "<&- >&- 2>&-"; do
        fresh
        cp "$here/data/small/BibVerNums.txt" "$here/data/small/PastedQWIL.txt" .
        eval '"$tool"' "$closed"
        status=$?
        if [ "$status" -eq 0 ] && [ "$(cat SRecord2.txt; printf x)" == "$census"$'\nSeems Pretty Good\nx' ]; then
            passed=$((passed + 1))
        else
            echo "FAIL: run with $closed (exit $status)"; failed=$((failed + 1))
        fi
    done

    # Interrupted during the closing pause, the run has already written its
    # report. The signal is put back to its default first: a shell starts
    # background jobs with SIGINT ignored.
    for sig in INT TERM; do
        fresh
        cp "$here/data/small/BibVerNums.txt" "$here/data/small/PastedQWIL.txt" .
        env --default-signal=$sig "$tool" > out.txt &
        pid=$!
        while [ ! -s out.txt ] && kill -0 "$pid" 2>/dev/null; do sleep 0.01; done
        kill -$sig "$pid"
        wait "$pid"
        status=$?
        if [ "$status" -eq $((128 + $(kill -l $sig))) ] &&
            [ "$(cat SRecord2.txt; printf x)" == "$census"$'\nSeems Pretty Good\nx' ]; then
            passed=$((passed + 1))
        else
            echo "FAIL: SIG$sig during the pause (exit $status): report incomplete"; failed=$((failed + 1))
        fi
    done
fi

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
"${run[@]}" > out.txt &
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
if [ "$seen" == yes ] && [ "$(cat out.txt; printf x)" == "$(ends $'Can\'t in f1. \nCan\'t in f2. \nnot 66')x" ]; then
    passed=$((passed + 1))
else
    echo "FAIL: nothing on the console while the pause ran"; failed=$((failed + 1))
fi

# ---- The listing mode and the options ----------------------------------------

# lcheck NAME STATUS STDOUT STDERR ARGS...: runs the tool with ARGS in the
# current folder and compares (STDOUT and STDERR are patterns); it must never
# leave a report behind.
lcheck() {
    local what=$1 want=$2 wantout wanterr out err status
    wantout=$(ends "$3"; printf x) && wantout=${wantout%x}
    wanterr=$(ends "$4"; printf x) && wanterr=${wanterr%x}
    shift 4
    out=$("${run[@]}" "$@" 2>err.txt; printf x$?)
    status=${out##*x}
    out=${out%x*}
    err=$(cat err.txt; printf x) && err=${err%x}
    rm -f err.txt
    if [ "$status" -eq "$want" ] && [[ "$out" == $wantout ]] && [[ "$err" == $wanterr ]] &&
        [ ! -e SRecord2.txt ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: $what (exit $status, expected $want)"
        echo "  stdout expected: $wantout"; echo "  stdout got:      $out"
        echo "  stderr expected: $wanterr"; echo "  stderr got:      $err"
        [ -e SRecord2.txt ] && echo "  a report was left behind"
    fi
}

fresh
cp "$here/data/small/BibVerNums.txt" "$here/data/small/PastedQWIL.txt" .
lcheck "clean text" 0 "" $'versecheck: PastedQWIL.txt: 0 faults in 66 books, 87 chapters, * verses\n' --all
sed -i 's/^ 5 And/ 6 And/' PastedQWIL.txt
lcheck "a damaged text" 1 $'PastedQWIL.txt:6:2: Aa 1: verse 6 follows verse 4, expected verse 5\n' \
    $'versecheck: PastedQWIL.txt: 1 fault in *\n' -a
mv PastedQWIL.txt mine.txt
mv BibVerNums.txt counts.txt
lcheck "text and reference named" 1 $'mine.txt:6:2: Aa 1: verse 6 follows verse 4, expected verse 5\n' \
    $'versecheck: mine.txt: 1 fault in *\n' -a -r counts.txt mine.txt
lcheck "options after the operand" 1 "*" "*" mine.txt --reference=counts.txt --all
lcheck "a text that is missing" 2 "" $'versecheck: PastedQWIL.txt: No such file or directory\n' -a -r counts.txt
nobibvernums=$'versecheck: BibVerNums.txt: No such file or directory; name the reference with -r FILE or -r NAME (see --list-references), or find it with --guess\n'
lcheck "a reference that is missing" 2 "" "$nobibvernums" -a mine.txt
mkdir folder
lcheck "a folder and no reference" 2 "" "$nobibvernums" -a folder
lcheck "a folder with no USFM file" 2 "" $'versecheck: folder: no USFM file in the folder (.usfm, .sfm, .ptx)\n' -a -r counts.txt folder
printf 'Aa 1:31\r\n2 :25\r\n' > bad.txt
lcheck "a malformed reference" 2 "" $'bad.txt:2:2: expected a digit or \':\' in the chapter entry\n' -a -r bad.txt mine.txt
cp mine.txt second.txt
sed -i 's/^ 2 And/ 3 And/' second.txt
lcheck "two texts, in their order" 1 $'second.txt:*verse 3 follows verse 1*\nmine.txt:6:2: Aa 1: verse 6 follows verse 4, expected verse 5\n' \
    $'versecheck: second.txt: * faults in *\nversecheck: mine.txt: 1 fault in *\n' -a -r counts.txt second.txt mine.txt
# Names of one length, whose buffers could be taken for one another.
cp mine.txt aaaa.txt
cp second.txt bbbb.txt
lcheck "two texts of names alike" 1 $'bbbb.txt:*verse 3 follows verse 1*\naaaa.txt:6:2: Aa 1: verse 6 follows verse 4, expected verse 5\n' \
    "*" -a -r counts.txt bbbb.txt aaaa.txt
rm aaaa.txt bbbb.txt
lcheck "a text without --all" 2 "" $'versecheck: a text is read with --all or --guess, a reference file with --all\nUsage: versecheck\n*Try \'versecheck --help\' for more information.\n' mine.txt
lcheck "an unknown option" 2 "" $'versecheck: unrecognized option \'--bogus\'\nUsage: versecheck\n*Try \'versecheck --help\' for more information.\n' --bogus
lcheck "an unknown short option" 2 "" $'versecheck: invalid option -- \'x\'\nUsage: versecheck\n*Try \'versecheck --help\' for more information.\n' -ax
lcheck "an unknown option after the text" 2 "" $'versecheck: unrecognized option \'--bogus\'\n*' -a mine.txt --bogus
lcheck "--reference without its file" 2 "" $'versecheck: option \'--reference\' requires an argument\nUsage: versecheck\n*Try \'versecheck --help\' for more information.\n' -a --reference
lcheck "-r without its file" 2 "" $'versecheck: option \'-r\' requires an argument\n*' -a -r
lcheck "--version" 0 $'versecheck *.*.*\n' "" --version
lcheck "--help" 0 $'Usage: versecheck\n*--all*--reference=FILE*Exit status*\n' "" --help
lcheck "--help exits at once" 0 $'Usage: versecheck\n*' "" -h -a --bogus

# The shipped versifications, found from the tool's own folder.
lcheck "--list-references" 0 $'calvin: 66 books, 1189 chapters, 31170 verses (libsword); also for the run without arguments\n*\nvulg: 78 books, 1362 chapters, 37255 verses (libsword)\n' "" --list-references
lcheck "a shipped versification by name" 1 $'mine.txt:6:2: Genesis 1: verse 6 follows verse 4, expected verse 5\nmine.txt:33:1: Exodus 1 follows Genesis 1, expected Genesis 2 (Genesis has 50 chapters)\n*' "*" -a -r NRSV mine.txt
lcheck "a name that is neither file nor versification" 2 "" $'versecheck: nrsv9: no such file, nor a shipped versification (see --list-references)\n' -a -r nrsv9 mine.txt
lcheck "a path is no versification's name" 2 "" $'versecheck: ../kjv: no such file, nor a shipped versification*' -a -r ../kjv mine.txt
lcheck "the guess on a text no scheme fits" 1 $'* chapters disagree*\n' "" --guess mine.txt
lcheck "--guess with a reference" 2 "" $'versecheck: --guess tries every shipped versification: no --reference\n*' -g -r kjv mine.txt
lcheck "two modes at once" 2 "" $'versecheck: --all, --guess and --list-references go one at a time\n*' -a -g mine.txt
printf '{"maxVerses": {"GEN": ["31",\n  "25" "24"]}}\n' > broken.json
lcheck "a malformed JSON versification" 2 "" $'broken.json:2:8: not JSON: syntax error while parsing array - unexpected string literal; expected \']\'\n' -a -r broken.json mine.txt
printf '{"basedOn": "kjv", "maxVerses": {"GEN": ["31", "25", "24"]}, "excludedVerses": ["GEN 1:5"]}\n' > custom.json
lcheck "a custom JSON versification on a shipped one" 1 $'mine.txt:7:2: Genesis 1: verse 6 follows verse 6, expected verse 7 (repeated)\nmine.txt:33:1: Exodus 1 follows Genesis 1, expected Genesis 2 (Genesis has 50 chapters)\n*' "*" -a -r custom.json mine.txt
rm broken.json custom.json

# A USFM project: Settings.xml names English, custom.vrs amends Matthew 2
# and Mark 1 and leaves out Matthew 17:21, the books are named 41MATXYZ.SFM
# (notes.sfm beside them is none); one verse is missing. -r still wins.
cp -r "$here/data/project" proj
lcheck "a project: its versification" 1 $'proj?42MRKXYZ.SFM:92:1: Mark 3: verse 11 follows verse 9, expected verse 10\n' \
    $'versecheck: proj: 1 fault in 2 books, 44 chapters, 1749 verses; checked against eng amended by custom.vrs\n' -a proj
lcheck "a project: -r wins" 1 $'proj?41MATXYZ.SFM:56:1: Matthew 2: the chapter ends at verse 24, expected 23 verses\n*' \
    $'versecheck: proj: 4 faults in 2 books, 44 chapters, 1749 verses\n' -a -r kjv proj
rm proj/custom.vrs
lcheck "a project without custom.vrs" 1 '*' $'versecheck: proj: 4 faults in 2 books, 44 chapters, 1749 verses; checked against eng, from Settings.xml\n' -a proj
printf '<ScriptureText>\n <Versification>7</Versification>\n</ScriptureText>\n' > proj/Settings.xml
lcheck "a project of an unknown versification" 2 "" $'proj?Settings.xml:2:2: <Versification> 7: expected 1 to 6 (1 org, 2 lxx, 3 vul, 4 eng, 5 rsc, 6 rso)\n' -a proj
rm -r proj

# Files made to hurt the readers, made here: elements nested deep enough to
# overflow the stack (6,000 do on Windows), JSON nested past any scheme's,
# files far larger than any of their kind, lists longer than any scheme's.
# Each is turned down in one line, with status 2, for the listing and the
# guess alike.
made() {  # made FILE PYTHON-BYTES: the file of those bytes
    python3 -c "import sys; sys.stdout.buffer.write($2)" > "$1"
}
mkdir proj
while IFS='|' read -r -u 3 what file bytes said args; do
    made "$file" "$bytes"
    read -r -a argv <<< "$args"
    lcheck "hostile: $what" 2 "" "$said"$'\n' "${argv[@]}"
    rm -f "$file"
done 3<<'EOF'
Settings.xml 50,000 deep|proj/Settings.xml|b"<a>" * 50000|proj?Settings.xml:1:193: elements nested more than 64 deep: not a project's settings|-a proj
Settings.xml 50,000 deep, the guess|proj/Settings.xml|b"<a>" * 50000|proj?Settings.xml:1:193: elements nested more than 64 deep: not a project's settings|--guess proj
Settings.xml 6,000 deep|proj/Settings.xml|b"<a>" * 6000 + b"</a>" * 6000|proj?Settings.xml:1:193: elements nested more than 64 deep: not a project's settings|-a proj
Settings.xml past 1 MiB|proj/Settings.xml|b"<r>" + b"<a/>" * (1 << 18) + b"</r>"|versecheck: proj?Settings.xml: more than 1 MiB: not a project's settings|-a proj
JSON 65 deep|deep.json|b'{"x": ' + b"[" * 70|deep.json:1:70: arrays and objects nested more than 64 deep: not a versification file|-a -r deep.json mine.txt
JSON past 8 MiB|deep.json|b'{"x": ' + b"[" * (9 << 20)|versecheck: deep.json: more than 8 MiB: not a versification file|-a -r deep.json mine.txt
.vrs past 8 MiB|big.vrs|b"GEN 1:31\n" + b"# a comment\n" * (1 << 20)|versecheck: big.vrs: more than 8 MiB: not a versification file|-a -r big.vrs mine.txt
.vrs of segments past 100000|big.vrs|b"GEN 1:31\n" + b"*GEN 1:1,a\n" * 100001|big.vrs:100002:2: more than 100000 verses in segments: not a versification file|-a -r big.vrs mine.txt
reference file past 8 MiB|big.txt|b"Aa 1:31\r\n" + b"\r\n" * (5 << 20)|versecheck: big.txt: more than 8 MiB: not a versification file|-a -r big.txt mine.txt
EOF
printf '<ScriptureText><Versification>4</Versification></ScriptureText>' > proj/Settings.xml
printf '\\id MAT\n\\c 1\n\\v 1 x\n' > proj/41MAT.usfm
made proj/custom.vrs 'b"MAT 1:25\n" + b"MAT 1:1 = MAT 1:1\n" * (1 << 19)'
lcheck "hostile: custom.vrs past 8 MiB" 2 "" $'versecheck: proj?custom.vrs: more than 8 MiB: not a versification file\n' -a proj
rm -r proj
if [ -n "$posix" ]; then
    lcheck "hostile: a versification through a pipe past 8 MiB" 2 "" \
        $'versecheck: /dev/fd/*: more than 8 MiB: not a versification file\n' \
        -a -r <(printf '# Versification "x"\n'; head -c $((9 << 20)) /dev/zero | tr '\0' '\n') mine.txt
fi

# Front matter, a glossary and an extra book of notes: read and skipped, no
# fault of theirs, counted apart.
lcheck "peripheral books" 0 "" $'versecheck: */peripheral: 0 faults in 1 book, 1 chapter, 25 verses; 3 peripheral books skipped\n' \
    -a --only-present -r kjv "$here/data/peripheral"
lcheck "peripheral books in JSON" 0 $'{"type":"summary",*"verses":25,"peripheral":3}\n' "*" \
    -a --json --only-present -r kjv "$here/data/peripheral"

# Books as people write them for a shipped scheme, a .vrs and a JSON one,
# in the lines and in JSON, whichever name the headings give; a reference
# file of the user's keeps its own names.
printf '__I Samuel 1\r\n 1 a\r\n 3 c\r\n__Song of Solomon 1\r\n 1 a\r\n__IIIJohn 1\r\n 1 a\r\n' > names.txt
printf '1SA 1:3\nSNG 1:1\n3JN 1:2\n' > names.vrs
printf '{"maxVerses": {"1SA": ["3"], "SNG": ["1"], "3JN": ["2"]}}' > names.json
printf 'ISamuel 1:3\r\nSongofSolomon 1:1\r\nIIIJohn 1:2\r\n' > names-refs.txt
for r in kjv names.vrs names.json; do
    lcheck "books as people write them: $r" 1 $'*names.txt:3:2: 1 Samuel 1: verse 3 follows verse 1, expected verse 2\n*names.txt:7:1: 3 John 1: the chapter ends at verse 1, expected * verses\n*' \
        "*" -a -r $r names.txt
    lcheck "books as people write them in JSON: $r" 1 $'{"type":"fault",*"book":"1 Samuel","code":"1SA",*"message":"1 Samuel 1: verse 3*\n*"book":"3 John","code":"3JN",*{"type":"summary",*}\n' \
        "*" -a --json -r $r names.txt
done
lcheck "a reference file's own names" 1 $'names.txt:3:2: ISamuel 1: verse 3 follows verse 1, expected verse 2\nnames.txt:7:1: IIIJohn 1: the chapter ends at verse 1, expected 2 verses\n' \
    "*" -a -r names-refs.txt names.txt
lcheck "a reference file's own names in JSON" 1 $'{"type":"fault",*"book":"ISamuel","code":"1SA",*"book":"IIIJohn","code":"3JN",*' \
    "*" -a --json -r names-refs.txt names.txt
rm names.txt names.vrs names.json names-refs.txt

# Standard input as "-", named so in the lines; a name with a line break
# quoted, so that each fault stays one line.
lcheck "standard input" 1 $'-:6:2: Aa 1: verse 6 follows verse 4, expected verse 5\n' $'versecheck: -: 1 fault in *\n' \
    -a -r counts.txt - < mine.txt
if [ ${#emulator[@]} -eq 0 ]; then  # Windows names hold no line break
    cp mine.txt $'two\nlines.txt'
    lcheck "a name with a line break" 1 $'"two\\\\nlines.txt":6:2: Aa 1: verse 6 follows verse 4, expected verse 5\n' \
        $'versecheck: "two*lines.txt": 1 fault in *\n' -a -r counts.txt $'two\nlines.txt'
    rm $'two\nlines.txt'
fi

# NULs that pad a text or stray in it are read as spaces and named once,
# at the first: of standard input that goes on past its first block, those
# of that block.
lcheck "NULs before a text" 1 $'-:6:2: Aa 1: verse 6 follows verse 4, expected verse 5\n' \
    $'-:1:1: 4 NUL bytes in the text, read as spaces\nversecheck: -: 1 fault in *\n' \
    -a -r counts.txt - < <(printf '\0\0\0\0'; cat mine.txt)
lcheck "a NUL in a long standard input" 1 $'-:6:2: Aa 1: verse 6 follows verse 4, expected verse 5\n' \
    $'-:227:1: a NUL byte in its first 64 KiB, read as a space\nversecheck: -: 1 fault in *\n' \
    -a -r counts.txt - < <(cat mine.txt; printf '\0'; head -c 70000 /dev/zero | tr '\0' ' ')

# Files of other forms, each named for what it is with the way out, and
# left out: with nothing else to check, the status is 2.
python3 - <<'PY'
import bz2, io, lzma, tarfile, zipfile
book = "\\id GEN\n\\c 1\n\\v 1 In the beginning\n"
with zipfile.ZipFile("gen.docx", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("[Content_Types].xml", "<Types/>")
    z.writestr("_rels/.rels", "<Relationships/>")
    z.writestr("word/document.xml", "<w:document/>")
for name, mimetype in (("gen.odt", "application/vnd.oasis.opendocument.text"), ("gen.epub", "application/epub+zip")):
    with zipfile.ZipFile(name, "w") as z:
        z.writestr("mimetype", mimetype)
        z.writestr("content.xml", "<x/>", zipfile.ZIP_DEFLATED)
tar = io.BytesIO()
with tarfile.open(fileobj=tar, mode="w") as t:
    entry = tarfile.TarInfo("GEN.usfm")
    entry.size = len(book)
    t.addfile(entry, io.BytesIO(book.encode()))
open("books.tar", "wb").write(tar.getvalue())
open("books.tar.xz", "wb").write(lzma.compress(tar.getvalue()))
open("books.tar.bz2", "wb").write(bz2.compress(tar.getvalue()))
open("gen32.usfm", "wb").write(book.encode("utf-32"))
open("gen32be.usfm", "wb").write(book.encode("utf-32-be"))
PY
printf '<?xml version="1.0" encoding="utf-8"?>\n<usx version="3.0">\n<book code="GEN" style="id" />\n</usx>\n' > GEN.usx
printf '<!DOCTYPE html>\n<html><body><p>\\id GEN</p></body></html>\n' > gen.html
printf '<?xml version="1.0"?>\n<osis><div>Genesis</div></osis>\n' > gen.xml
resave=': save it as plain text (UTF-8) or USFM, not checked'
unpack=': unpack it and give its files, not checked'
reads='versecheck reads USFM and the __ layout; '
utf32='a UTF-32 text: versecheck reads UTF-8 and UTF-16; save it as UTF-8, not checked'
while IFS='|' read -r -u 3 file said; do
    lcheck "no text: $file" 2 "" "versecheck: $file: $said"$'\n' -a -r counts.txt "$file"
done 3<<EOF
gen.docx|not a text (a Word document)$resave
gen.odt|not a text (an OpenDocument text)$resave
gen.epub|not a text (an EPUB book)$resave
books.tar|not a text (a tar archive)$unpack
books.tar.xz|not a text (an xz archive)$unpack
books.tar.bz2|not a text (a bzip2 archive)$unpack
gen32.usfm|$utf32
gen32be.usfm|$utf32
GEN.usx|a USX book: ${reads}export the project as USFM, not checked
gen.html|an HTML page: ${reads}save the page's text as plain text (UTF-8), not checked
gen.xml|an XML file: ${reads}export the text as USFM, not checked
EOF
# Beside a text, such a file is left out and the text is checked.
lcheck "no text beside a text" 1 $'mine.txt:6:2: Aa 1: verse 6 follows verse 4, expected verse 5\n' \
    $'versecheck: GEN.usx: a USX book: *\nversecheck: mine.txt: 1 fault in *\n' -a -r counts.txt GEN.usx mine.txt
# A folder of Bibles says which of its folders hold the books; a DBL bundle,
# that it holds USX.
mkdir -p bibles/ENGKJV bibles/notes bundle/release/USX_1
cp "$here/data/usfm/31OBAKJV.usfm" bibles/ENGKJV/
cp GEN.usx bundle/release/USX_1/
printf '<DBLMetadata/>\n' > bundle/metadata.xml
lcheck "a folder of Bibles" 2 "" \
    $'versecheck: bibles: no USFM file in the folder (.usfm, .sfm, .ptx); its folder ENGKJV holds USFM files: give it\n' \
    -a -r counts.txt bibles
lcheck "a DBL bundle" 2 "" "versecheck: bundle: a DBL bundle of USX books: ${reads}export the project as USFM"$'\n' \
    -a -r counts.txt bundle
rm -r gen.docx gen.odt gen.epub books.tar books.tar.xz books.tar.bz2 gen32.usfm gen32be.usfm GEN.usx gen.html gen.xml \
    bibles bundle

# The guess on what holds no heading can't be made; on part of a text it
# ranks by the chapters the text has and says how much of each scheme it covers.
: > empty.txt
printf 'no headings here 1 2 3\n' > garbage.txt
lcheck "the guess on an empty text" 2 "" $'versecheck: empty.txt: empty, not checked\n' -g empty.txt
lcheck "the guess on a text without headings" 2 "" $'versecheck: garbage.txt: no chapter heading*\n' -g garbage.txt
head -32 mine.txt | sed 's/^ 6 And/ 5 And/' > genesis1.txt
lcheck "the guess on one chapter" 0 $'eng: 0 chapters disagree, the text covers 1 of its 1480 chapters\n*' "" -g genesis1.txt
rm empty.txt garbage.txt genesis1.txt

# Three books of the King James text (Obadiah, Philemon, 3 John): the books
# between them are no heading out of its order; -r guess takes the first of
# the ranking and says so.
lcheck "the guess on three books" 0 $'kjv: 0 chapters disagree, the text covers 3 of its 1189 chapters\n*' "" -g "$here/data/usfm"
lcheck "-r guess" 0 "" $'versecheck: */usfm: 0 faults in 3 books, 3 chapters, 60 verses; checked against kjv, the best guess\n' \
    -a -r guess --only-present "$here/data/usfm"
lcheck "-r guess on standard input, read once" 0 "" $'versecheck: -: 0 faults in 3 books, 3 chapters, 60 verses; checked against kjv, the best guess\n' \
    -a -r guess --only-present - < <(cat "$here/data/usfm/31OBAKJV.usfm" "$here/data/usfm/58PHMKJV.usfm" "$here/data/usfm/3JN.SFM")

# -r guess reads each text twice, for the guess and for the listing:
# standard input that is a file is read again from where it stood, a pipe
# or a FIFO is copied to a temporary file that is read. Each gives what the
# file named gives, its lines named "-"; a file needs no temporary folder,
# a pipe is trouble without one and leaves nothing in it.
cat "$here/data/usfm/31OBAKJV.usfm" "$here/data/usfm/58PHMKJV.usfm" "$here/data/usfm/3JN.SFM" |
    sed '0,/\\v 5 /s//\\v 6 /' > three.usfm
{ printf 'skipped\n'; cat three.usfm; } > after.usfm
twice=(-a -r guess --only-present)
named=$("${run[@]}" "${twice[@]}" three.usfm 2>&1; printf x$?)
# samecheck WHAT GOT: what a run on standard input gave is what the run on
# three.usfm gave, named "-".
samecheck() {
    if [[ "$named" == *"three.usfm:"*"fault"* ]] && [ "$2" == "${named//three.usfm/-}" ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: $1"; echo "  expected: ${named//three.usfm/-}"; echo "  got:      $2"
    fi
}
samecheck "-r guess on standard input, a file" "$("${run[@]}" "${twice[@]}" - < three.usfm 2>&1; printf x$?)"
samecheck "-r guess on standard input, a pipe" "$(cat three.usfm | "${run[@]}" "${twice[@]}" - 2>&1; printf x$?)"
samecheck "-r guess on standard input, a file from where it stood" \
    "$({ head -c 8 > /dev/null; "${run[@]}" "${twice[@]}" -; } < after.usfm 2>&1; printf x$?)"
if [ -n "$posix" ]; then
    mkfifo three.fifo
    cat three.usfm > three.fifo &
    got=$(timeout 60 "${run[@]}" "${twice[@]}" three.fifo 2>&1; printf x$?)
    wait
    samecheck "-r guess on a FIFO" "${got//three.fifo/-}"
    mkdir spool
    saved=("${run[@]}")
    run=(env TMPDIR="$PWD/spool" "${saved[@]}")
    samecheck "-r guess on a pipe, through a temporary file" "$(cat three.usfm | "${run[@]}" "${twice[@]}" - 2>&1; printf x$?)"
    [ -z "$(ls -A spool)" ] && passed=$((passed + 1)) ||
        { echo "FAIL: the temporary file was left behind: $(ls -A spool)"; failed=$((failed + 1)); }
    run=(env TMPDIR="$PWD/nowhere" "${saved[@]}")
    samecheck "-r guess on standard input, a file, with no temporary folder" \
        "$("${run[@]}" "${twice[@]}" - < three.usfm 2>&1; printf x$?)"
    lcheck "-r guess on standard input, a pipe, with no temporary folder" 2 "" \
        $'versecheck: -: can\'t be kept in a temporary file to be read again (*/nowhere: No such file or directory)\n' \
        "${twice[@]}" - < <(cat three.usfm)
    run=("${saved[@]}")
    rm -r three.fifo spool
fi
rm three.usfm after.usfm

# Tobit numbered as kjva numbers it, 4 Maccabees as lxx: no scheme fits
# both, and the guess per book says which fits each.
usfmbook() {
    local code=$1 c=0 n v
    shift
    printf '\\id %s\n' "$code"
    for n in "$@"; do
        c=$((c + 1))
        printf '\\c %d\n\\p\n' "$c"
        for ((v = 1; v <= n; v++)); do printf '\\v %d x\n' "$v"; done
    done
}
mkdir mix
usfmbook TOB 22 14 17 21 22 17 18 21 6 12 19 22 18 15 > mix/TOB.usfm
usfmbook 4MA 35 24 21 26 38 35 23 29 32 21 27 19 27 20 32 25 24 24 > mix/4MA.usfm
lcheck "the guess per book" 1 $'eng: 2 chapters disagree, the text covers 32 of its 1480 chapters: Tobit 5 (text 22, eng 21), *\n*\nby book: *Maccabees: eng; Tobit: kjva\n' "" -g mix
rm -r mix

# USFM: a folder of books, in JSON Lines.
mkdir books
printf '\\id GEN\n\\c 1\n\\v 1 In \\v 2 the \\v 4 beginning\n' > books/01GEN.usfm
lcheck "a USFM folder as JSON Lines" 1 \
    $'{"type":"fault","file":"books*01GEN.usfm","line":3,"column":18,"book":"Genesis","code":"GEN","chapter":1,"verse":4,"kind":"verse-missing",*}\n*{"type":"summary",*}\n' \
    "" -a -r kjv --json --only-present books
rm -r books

# Wrong options, in one wording on every system: a value given to an option
# that takes none (whole or abbreviated), a value missing or not known, an
# abbreviation of two options, and the listing's options without a mode that
# reads a text. A short option cut short after a long one with a value is
# still told as a short option.
usagetail=$'\nUsage: versecheck\n*Try \'versecheck --help\' for more information.\n'
while IFS='|' read -r -u 3 said args; do
    read -r -a argv <<< "$args"
    lcheck "wrong options: $args" 2 "" "versecheck: $said$usagetail" "${argv[@]}"
done 3<<'EOF'
option '--all' doesn't allow an argument|--all=x
option '--all' doesn't allow an argument|--al=x mine.txt
option '--guess' doesn't allow an argument|--guess=1
option '--help' doesn't allow an argument|--help=x
option '--version' doesn't allow an argument|--version=2
option '--list-references' doesn't allow an argument|--list-references=x
option '--json' doesn't allow an argument|-a --json=x
option '--only-present' doesn't allow an argument|-a --only-present=x
invalid option -- 'x'|-a --reference=counts.txt -xa
option '--reference' requires an argument|-a --ref
option '--format' requires an argument|-a --format
option '--accept' requires an argument|-g --accept
invalid argument 'xml' for '--format' (usfm or text)|-a --format=xml
invalid argument '' for '--accept' (a file, or omitted)|-a --accept= mine.txt
invalid argument '' for '--reference' (a file, or a shipped versification's name)|-a --reference= mine.txt
option '--a' is ambiguous; possibilities: '--all' '--accept'|--a
unrecognized option '--bogus=x'|-a --bogus=x
--json goes with --all or --guess|--json
option '--sarif' doesn't allow an argument|-a --sarif=x
option '--output-format' requires an argument|-a --output-format
invalid argument 'xml' for '--output-format' (text, json, sarif or github)|-a --output-format=xml mine.txt
invalid argument '' for '--output-format' (text, json, sarif or github)|-a --output-format= mine.txt
invalid argument '' for '--summary-markdown' (a file)|-a --summary-markdown= mine.txt
--sarif goes with --all or --guess|--sarif
--output-format goes with --all or --guess|--output-format=text mine.txt
--summary-markdown goes with --all or --guess|--summary-markdown=s.md
--output-format=sarif goes with --all|-g --sarif mine.txt
--output-format=github goes with --all|-g --output-format=github mine.txt
--summary-markdown goes with --all|-g --summary-markdown=s.md mine.txt
--format goes with --all or --guess|--format=usfm mine.txt
--accept goes with --all or --guess|--accept=omitted -l
--only-present goes with --all or --guess|--only-present
--only-present goes with --all|-g --only-present mine.txt
option '--report' requires an argument|-a --report
invalid argument '' for '--report' (the web page to write)|-a --report= mine.txt
--report goes with --all or --guess|--report=r.html mine.txt
--report goes with --all|-g --report=r.html mine.txt
a text is read with --all or --guess, a reference file with --all|-r counts.txt
standard input can't be both an accept list (--accept=-) and a text (-)|-a --accept=- -
standard input can't be both an accept list (--accept=-) and a text (-)|-a -r counts.txt --accept=- -
standard input can't be both an accept list (--accept=-) and a text (-)|-a -r guess --accept=- -
EOF

# The listing's options are taken with --all and --guess, --accept more than
# once, and the texts are still read.
: > none.txt
lcheck "the listing's options" 1 "*" "*" -a --json --format=text --only-present --accept=none.txt \
    --accept=omitted -r counts.txt mine.txt
lcheck "the guess's options" 1 "*" "*" --guess --format=text --json --accept=omitted mine.txt

# An accept list: the fault it names left out of the listing and of the
# exit status, counted in the summary; a line that accepts none said after
# it, and a line that names no book of the reference is trouble.
printf 'Aa 1:5\n# checked\n  Aa 1:9  # gone since\n' > accept.txt
lcheck "--accept with a stale line" 0 "" \
    $'versecheck: mine.txt: 0 faults in *; 1 fault accepted\naccept.txt:3:3: Aa 1:9 accepts no fault of this text\n' \
    -a -r counts.txt --accept=accept.txt mine.txt
printf 'Aa 1:5\nZz 1:5\n' > wrong.txt
lcheck "--accept with a book the reference lacks" 2 "" $'wrong.txt:2:1: Zz: the reference has no book of that name; did you mean Az or Bz?\n' \
    -a -r counts.txt --accept wrong.txt mine.txt

# A report: one web page with the listing's result in it, the console's
# output the same as without it; the page's data element holds each fault's
# line and the summary, and no end tag; the page loads nothing (every web
# address in it is a link's). A file the check read is never written over,
# and a report that can't be written is trouble.
reported() {
    python3 - "$1" <<'PY'
import json, re, sys
page = open(sys.argv[1], encoding="utf-8").read()
opens = '<script type="application/json" id="versecheck-report">'
start = page.index(opens) + len(opens)
data = page[start:page.index("</script>", start)]
assert "<" not in data, "a '<' in the data"
report = json.loads(data)
for run in report["runs"]:
    for f in run["faults"]:
        print(f["listed"])
    print(json.loads(run["summary"])["faults"], "faults;", run["said"])
for m in re.finditer(r"https?://", page):
    assert re.search(r'<a href="$', page[:m.start()]), "a web address loaded: " + page[m.start() - 40:m.end() + 40]
assert not re.search(r"<link\b|@import|\burl\(|\bsrc=", page), "a resource loaded"
PY
}
lcheck "--report" 1 $'mine.txt:6:2: Aa 1: verse 6 follows verse 4, expected verse 5\n' \
    $'versecheck: mine.txt: 1 fault in *\n' -a -r counts.txt --report=report.html mine.txt
got=$(reported report.html 2>&1)
want=$'mine.txt:6:2: Aa 1: verse 6 follows verse 4, expected verse 5\n1 faults; mine.txt: 1 fault in 66 books, 87 chapters, '
[[ "$got" == "$want"* ]] && passed=$((passed + 1)) ||
    { echo "FAIL: the report's data: $got"; failed=$((failed + 1)); }
plain=$("${run[@]}" -a -r counts.txt --json mine.txt 2>&1)
[ "$("${run[@]}" -a -r counts.txt --json --report=report.html mine.txt 2>&1)" == "$plain" ] &&
    passed=$((passed + 1)) || { echo "FAIL: --report changed the JSON Lines"; failed=$((failed + 1)); }
cp mine.txt kept.txt
lcheck "--report over the text" 2 $'mine.txt:6:2: Aa 1: verse 6 follows verse 4, expected verse 5\n' \
    $'versecheck: mine.txt: 1 fault in *\nversecheck: mine.txt: is a file this check read: the report is not written over it\n' \
    -a -r counts.txt --report=mine.txt mine.txt
lcheck "--report over the reference" 2 "*" $'*versecheck: counts.txt: is a file this check read: the report is not written over it\n' \
    -a -r counts.txt --report counts.txt mine.txt
cmp -s mine.txt kept.txt && [ "$(head -c 4 counts.txt)" != "<!do" ] && passed=$((passed + 1)) ||
    { echo "FAIL: --report wrote over a file read"; failed=$((failed + 1)); }
lcheck "--report in no folder" 2 "*" $'*versecheck: nowhere/report.html: No such file or directory\n' \
    -a -r counts.txt --report=nowhere/report.html mine.txt
rm -f kept.txt report.html
# The outputs for CI: GitHub's workflow commands, a SARIF document, the
# Markdown summary appended to its file whatever the output; --json is
# --output-format=json, and the guess takes json and text.
lcheck "--output-format=github" 1 \
    $'::error file=mine.txt,line=6,col=2,title=verse-missing::Aa 1: verse 6 follows verse 4, expected verse 5\n::notice title=versecheck::mine.txt: 1 fault in 66 books, 87 chapters, * verses\n' \
    "" -a -r counts.txt --output-format=github mine.txt
lcheck "--sarif" 1 $'{"$schema":"https://docs.oasis-open.org/sarif/*","version":"2.1.0","runs":\\[{"tool":{"driver":{"name":"versecheck",*\n{"ruleId":"verse-missing",*"uri":"mine.txt"},"region":{"startLine":6,"startColumn":2}}}\\],"partialFingerprints":{"versecheck/v1":"Aa:1:5:verse-missing"}}\n\\],"properties":{"reference":"counts.txt","texts":\\[{"file":"mine.txt","faults":1,*}\\]}}\\]}\n' \
    "" -a -r counts.txt --sarif mine.txt
lcheck "--output-format=sarif on a clean text" 0 $'{"$schema":*"results":\\[\\],"properties":{*"faults":0,*}\\]}}\\]}\n' \
    "*" -a -r counts.txt --output-format=sarif --accept=accept.txt mine.txt
lcheck "--output-format=json" 1 "$("${run[@]}" -a -r counts.txt --json mine.txt | tr -d '\r')"$'\n' "" \
    -a -r counts.txt --output-format=json mine.txt
lcheck "--output-format=text after --json" 1 $'mine.txt:6:2: *\n' "*" -a -r counts.txt --json --output-format=text mine.txt
lcheck "--guess --output-format=json" 1 $'{"type":"scheme",*' "" -g --output-format=json mine.txt
lcheck "--summary-markdown" 1 $'mine.txt:6:2: *\n' "*" -a -r counts.txt --summary-markdown=summary.md mine.txt
lcheck "--summary-markdown appends" 0 $'::notice *\n' "*" -a -r counts.txt --summary-markdown=summary.md --accept=accept.txt \
    --output-format=github mine.txt
[[ "$(cat summary.md)" == "## versecheck: mine.txt"*"**Failed:** 1 fault in"*"| Aa | \`verse-missing\` | 1 | 0 |"*"## versecheck: mine.txt"*"**Passed:** 0 faults in"*"; 1 fault accepted."*"| Aa | \`verse-missing\` | 0 | 1 |"* ]] &&
    passed=$((passed + 1)) || { echo "FAIL: the Markdown summary: $(cat summary.md)"; failed=$((failed + 1)); }
lcheck "--summary-markdown in no folder" 2 "" $'versecheck: nofolder/summary.md: No such file or directory\n' \
    -a -r counts.txt --summary-markdown=nofolder/summary.md mine.txt
rm summary.md

# A folder of a shipped scheme's name is no reference file: the shipped one
# is read. A pipe is read as the file it stands for.
mkdir nrsv
lcheck "a folder named as a shipped scheme" 1 $'mine.txt:6:2: Genesis 1: verse 6 follows verse 4, expected verse 5\n*' "*" \
    -a -r nrsv mine.txt
rmdir nrsv
if [ -n "$posix" ]; then
    lcheck "a reference through a pipe" 1 $'mine.txt:6:2: Aa 1: verse 6 follows verse 4, expected verse 5\n' "*" \
        -a -r <(cat counts.txt) mine.txt
fi

# Names in any script, as texts and as references, come back as typed, in
# UTF-8, in the listing's lines and in the trouble said.
for name in "Библия" "Βίβλος" "बाइबिल" "Biblia española"; do
    cp mine.txt "$name.txt"
    cp counts.txt "$name ref.txt"
    printf 'Aa 1:31\r\n2 :25\r\n' > "$name bad.txt"
    lcheck "a text named $name" 1 "$name.txt:6:2: Aa 1: verse 6 follows verse 4, expected verse 5"$'\n' \
        "versecheck: $name.txt: 1 fault in *"$'\n' -a -r "$name ref.txt" "$name.txt"
    lcheck "a missing text named $name" 2 "" "versecheck: $name gone.txt: No such file or directory"$'\n' \
        -a -r counts.txt "$name gone.txt"
    lcheck "a malformed reference named $name" 2 "" \
        "$name bad.txt:2:2: expected a digit or ':' in the chapter entry"$'\n' -a -r "$name bad.txt" mine.txt
    lcheck "a missing reference named $name" 2 "" \
        "versecheck: $name: no such file, nor a shipped versification (see --list-references)"$'\n' -a -r "$name" mine.txt
    lcheck "the guess on a text named $name" 1 $'* chapters disagree*\n' "" -g "$name.txt"
done

# Every operand is read once: a pipe, a finished one, and standard input
# give all their text (a USFM book among them by its \id, in UTF-16 too),
# a long text past its first block.
if [ -n "$posix" ]; then
    for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22; do cat mine.txt; done > long.txt
    lcheck "a long text through a pipe" 1 $'/dev/fd/*:6:2: Aa 1: verse 6 follows verse 4*' \
        $'versecheck: /dev/fd/*: 2 faults in 66 books, 1914 chapters, *\n' -a -r counts.txt <(cat long.txt)
    lcheck "a text through a pipe" 1 $'/dev/fd/*:6:2: Aa 1: verse 6 follows verse 4, expected verse 5\n' \
        $'versecheck: /dev/fd/*: 1 fault in *\n' -a -r counts.txt <(cat mine.txt)
    printf '\\id GEN\n\\c 1\n\\v 1 In \\v 2 the \\v 4 beginning\n' > gen.sfm
    lcheck "a USFM book through a pipe" 1 $'/dev/fd/*:3:18: Genesis 1: verse 4 follows verse 2, expected verse 3\n*' \
        "*" -a -r kjv --only-present <(cat gen.sfm)
    mkfifo done.fifo
    cat mine.txt > done.fifo &
    saved=("${run[@]}")
    run=(timeout 60 "${run[@]}")  # opened twice, a finished FIFO would wait for ever
    lcheck "a FIFO" 1 $'done.fifo:6:2: Aa 1: verse 6 follows verse 4, expected verse 5\n' "*" -a -r counts.txt done.fifo
    run=("${saved[@]}")
    wait
    python3 -c 'import sys; sys.stdout.buffer.write(open(sys.argv[1], "rb").read().decode().encode("utf-16"))' \
        gen.sfm > gen16.txt
    lcheck "a UTF-16 USFM book on standard input" 1 $'-:3:18: Genesis 1: verse 4 follows verse 2, expected verse 3\n*' \
        "*" -a -r kjv --only-present - < gen16.txt
    lcheck "a UTF-16 USFM book named .txt" 1 $'gen16.txt:3:18: Genesis 1: verse 4 follows verse 2, expected verse 3\n*' \
        "*" -a -r kjv --only-present gen16.txt
    rm long.txt gen.sfm gen16.txt done.fifo
fi

# Windows: wildcards in the operands, which cmd.exe leaves to the program,
# stand for the files they match, in the order of their names; wildcards
# that match nothing are said as a name that is not there.
if [ ${#emulator[@]} -gt 0 ]; then
    mkdir books
    printf '\\id GEN\n\\c 1\n\\v 1 In \\v 2 the \\v 4 beginning\n' > books/01GEN.usfm
    printf '\\id EXO\n\\c 1\n\\v 1 Now \\v 3 these\n' > books/02EXO.usfm
    printf '\\id LEV\n\\c 1\n\\v 1 And\n' > books/03LEV.sfm
    lcheck "wildcards in a folder" 1 $'books/01GEN.usfm:3:18: Genesis 1: verse 4 follows verse 2*\nbooks/02EXO.usfm:3:10: Exodus 1: verse 3 follows verse 1*' \
        $'versecheck: 2 USFM files: * in 2 books, *' -a -r kjv --only-present 'books/*.USFM'
    cp mine.txt b2.txt
    cp mine.txt b1.txt
    lcheck "wildcards in order" 1 $'b1.txt:6:2: *\nb2.txt:6:2: *' "*" -a -r counts.txt 'b?.txt'
    lcheck "a wildcard before the end" 1 $'b1.txt:6:2: Aa 1: verse 6 follows verse 4, expected verse 5\n' "*" \
        -a -r counts.txt '*1.T?T'
    lcheck "wildcards that match nothing" 2 "" $'versecheck: nosuch*.usfm: No such file or directory\n' \
        -a -r counts.txt 'nosuch*.usfm'
    rm -r books b1.txt b2.txt
fi

# A report already there is left as it was.
printf 'an old report\n' > SRecord2.txt
"${run[@]}" -a -r counts.txt mine.txt >/dev/null 2>&1
[ "$(cat SRecord2.txt)" == "an old report" ] && passed=$((passed + 1)) ||
    { echo "FAIL: the listing touched the report"; failed=$((failed + 1)); }
rm SRecord2.txt

# Standard output that can't be written is trouble, said on standard error.
if [ -n "$posix" ]; then
    out=$("$tool" -a -r counts.txt mine.txt 2>&1 >/dev/full)
    [[ "$out" == *"write error"* ]] && passed=$((passed + 1)) ||
        { echo "FAIL: no write error on a full device: $out"; failed=$((failed + 1)); }
fi

# The program in a folder whose name is not ASCII, as a Windows user's
# Downloads is: it finds its versifications there, lists a scheme the user
# added and finds it by that name in any case, and a malformed file there is
# said once and skipped.
for place in "José/Downloads" "Пользователь/Загрузки"; do
    fresh
    mkdir -p "$place/versifications"
    cp "$tool" "$place/"
    cp "$here"/../data/versifications/*.txt "$place/versifications/"
    cp "$here/data/small/BibVerNums.txt" "$place/versifications/MyScheme.txt"
    printf 'Aa 1:31\r\n2 :25\r\n' > "$place/versifications/bad.txt"
    printf '{"basedOn": "kjv", "maxVerses": {"GEN": ["30"]}}' > "$place/versifications/Short.json"
    printf 'GEN 1:32\n' > "$place/versifications/Long.vrs"
    cp "$here/data/small/PastedQWIL.txt" mine.txt
    sed -i 's/^ 5 And/ 6 And/' mine.txt
    saved=("${run[@]}")
    run=("${emulator[@]}" "$PWD/$place/$(basename "$tool")")
    badline="*versifications?bad.txt:2:2: expected a digit or ':' in the chapter entry"$'\n'
    lcheck "from $place: --list-references" 0 \
        $'calvin: 66 books*\nkjv: *\nMyScheme: 66 books, 87 chapters, *\nnrsv: *\nvulg: *\n' "$badline" --list-references
    lcheck "from $place: the user's scheme" 1 $'mine.txt:6:2: Aa 1: verse 6 follows verse 4, expected verse 5\n' "*" \
        -a -r myscheme mine.txt
    lcheck "from $place: a shipped scheme" 1 $'mine.txt:6:2: Genesis 1: verse 6 follows verse 4, expected verse 5\n*' "*" \
        -a -r NRSV mine.txt
    lcheck "from $place: a JSON scheme added" 1 $'mine.txt:6:2: Genesis 1: verse 6 follows verse 4, expected verse 5\nmine.txt:33:1: Genesis 1: the chapter ends at verse 31, expected 30 verses\n*' "*" \
        -a -r short mine.txt
    lcheck "from $place: a .vrs scheme added" 1 $'mine.txt:6:2: Genesis 1: verse 6 follows verse 4, expected verse 5\nmine.txt:33:1: Genesis 1: the chapter ends at verse 31, expected 32 verses\n*' "*" \
        -a -r LONG mine.txt
    lcheck "from $place: the guess" 0 $'MyScheme: 0 chapters disagree\n*' "$badline" -g mine.txt
    run=("${saved[@]}")
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
