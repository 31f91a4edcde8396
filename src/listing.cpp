// Listing: every numbering fault of a text in one pass, one
// "FILE:LINE:COLUMN: message" line each, named by the reference's books.
//
// The listing reads the text by lines, whatever their ends (LF, CR LF or a
// lone CR): a line that starts with "__" is a heading, whose last number is
// the chapter it announces; every run of digits on the other lines is a verse
// number. After a fault it goes on as if the text were right from there, so
// one damage gives a line or two, not a cascade. Nothing of the text is kept:
// each fault is printed as it is found.
#include "common/names.h"
#include "listing.h"
#include "versecheck.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <tuple>
#include <utility>

// ---- What the listing checks against -------------------------------------------

static const Versification* ver;  // the reference
static std::vector<std::pair<std::string, int32_t>> keys;  // lower-case names, sorted, with their book
static std::string fname;         // the text's name as given
static std::ostream* out;         // where the fault lines go
static void (*seenfn)(const Fault&);  // told of every fault too, when set

// ---- Decoding: bytes as they are, or UTF-16 by its byte-order mark -------------

enum { undecided, asbytes, utf16le, utf16be };
static int32_t enc;              // how the text's bytes are read
static unsigned char lead[3];    // the first bytes, until the encoding is known
static int32_t nlead;
static int32_t halfunit;         // UTF-16: a unit's first byte cut off by a piece's end, or -1

// ---- Scanning lines --------------------------------------------------------------

enum { lstart, lunder, lhead, ltext, lnum };
static int32_t lst;         // where in a line: its start, after one '_', in a
                            // heading, in other text, in a verse number
static bool aftercr;        // the last line ended at a CR: a LF now ends no line
static const char* chunk;   // start of the characters being scanned
static int64_t off;         // characters scanned before chunk
static int64_t line;        // the current line, from 1
static int64_t linestart;   // offset at which the current line starts
static int32_t number;      // the verse number being read
static int64_t numline, numcol;  // where it starts

static std::string hname;   // the heading's letters, lower case
static int32_t hnum;        // the heading's number being read
static bool hinnum;         // a number is being read in the heading
static int32_t hruns;       // numbers ended in the heading so far
static int32_t hlast;       // its last number, or -1
static int32_t hprefix;     // 1-4 before the name ("2 Kings"), or 0
static bool hletter;        // a letter has been met in the heading

// ---- Checking ----------------------------------------------------------------------

static int32_t curbook;     // the current book (from 0), -1 before the first heading
static int32_t curchap;     // the current chapter
static int32_t prv;         // the last verse number read in it
static int64_t chapverses;  // verse numbers read in it
static int32_t anchor;      // after faults: the last verse read in order, else -1
static int32_t lastwrong;   // the last verse number that was a fault
static int32_t alt;         // a second verse number that may come next, else -1
static bool implicit;       // it was opened by a verse 1, not by a heading
static bool pastend;        // the text went on past the reference's last chapter
static int64_t pastline;    // the heading where it did
static Listed tally;        // faults, books, chapters and verses

// For the guess: every chapter's heading and last verse number, when set.
struct Textchap {
    std::string key;   // the heading's name as looked up
    int32_t number;    // its number, or -1
    int32_t last;      // the last verse number read after it, or 0
};
static std::vector<Textchap>* collected;  // (no more than mostchapters)

static int32_t inc(int32_t x) { return x < INT32_MAX ? x + 1 : x; }

static int32_t nbooks() { return static_cast<int32_t>(ver->verses.size()); }

static int32_t nchaps(int32_t b)
{
    return b >= 0 && b < nbooks() ? static_cast<int32_t>(ver->verses[static_cast<std::size_t>(b)].size()) : 0;
}

// The verses chapter c of book b must have; -1 where the reference has no
// such chapter.
static int32_t versesof(int32_t b, int32_t c)
{
    return c >= 1 && c <= nchaps(b)
               ? ver->verses[static_cast<std::size_t>(b)][static_cast<std::size_t>(c - 1)]
               : -1;
}

// The chapter that comes after chapter c of book b in the reference.
static std::pair<int32_t, int32_t> following(int32_t b, int32_t c)
{
    if (c < nchaps(b))
        return {b, c + 1};
    return {inc(b), 1};
}

static bool islast(int32_t b, int32_t c) { return b == nbooks() - 1 && c == nchaps(b); }

static std::string chapname(int32_t b, int32_t c)
{
    if (b >= 0 && b < nbooks())
        return ver->names[static_cast<std::size_t>(b)] + " " + std::to_string(c);
    return "chapter " + std::to_string(c) + " of book " + std::to_string(int64_t{b} + 1);
}

static std::string bookname(int32_t b)
{
    return b >= 0 && b < nbooks() ? ver->names[static_cast<std::size_t>(b)] : "book " + std::to_string(int64_t{b} + 1);
}

static std::string span(const char* one, const char* many, int32_t from, int32_t to)
{
    return from == to ? std::string(one) + " " + std::to_string(from) + " missing"
                      : std::string(many) + " " + std::to_string(from) + "-" + std::to_string(to) + " missing";
}

// What a heading for the wrong chapter most likely means.
static std::string orderhint(const Fault& f)
{
    std::vector<std::string> hints;
    const int32_t b = f.book, pb = f.prevbook;
    if (b == pb && f.chap == f.prevchap)
        hints.push_back("repeated");
    if (b != pb && f.prevchap < nchaps(pb))
        hints.push_back(bookname(pb) + " has " + std::to_string(nchaps(pb)) + " chapters");
    if (int64_t{b} > int64_t{pb} + 1 && b < nbooks())
        hints.push_back(b == pb + 2 ? bookname(pb + 1) + " missing"
                                    : bookname(pb + 1) + " to " + bookname(b - 1) + " missing");
    const int32_t first = b == pb ? inc(f.prevchap) : 1;  // the chapter due in book b
    if (b >= 0 && b < nbooks() && f.chap > nchaps(b))
        hints.push_back(bookname(b) + " has " + std::to_string(nchaps(b)) + " chapters");
    else if (b >= pb && f.chap > first)
        hints.push_back(span("chapter", "chapters", first, f.chap - 1));
    if (b < pb || (b == pb && f.chap < f.prevchap))
        hints.push_back("out of order");
    std::string s;
    for (const std::string& h : hints)
        s += (s.empty() ? " (" : "; ") + h;
    return s.empty() ? s : s + ")";
}

static std::string message(const Fault& f)
{
    const std::string here = chapname(f.book, f.chap);
    const std::string due = chapname(f.duebook, f.duechap);
    switch (f.kind) {
    case Faultkind::verse: {
        if (f.after == 0)
            return here + ": verse " + std::to_string(f.found) + " opens the chapter, expected verse 1";
        std::string s = here + ": verse " + std::to_string(f.found) + " follows verse " +
                        std::to_string(f.after) + ", expected verse " + std::to_string(int64_t{f.after} + 1);
        if (f.found == f.after)
            s += " (repeated)";
        return s;
    }
    case Faultkind::noheading:
        return here + ": verse 1 follows verse " + std::to_string(f.after) +
               ", the chapter's last: the heading of " + due + " is missing";
    case Faultkind::count:
        return here + ": the chapter ends at verse " + std::to_string(f.found) + ", expected " +
               std::to_string(f.expected) + " verses";
    case Faultkind::empty:
        return here + ": no verse after the heading, expected " + std::to_string(f.expected) + " verses";
    case Faultkind::repeated:
        return here + ": heading repeated";
    case Faultkind::order:
        return here + " follows " + chapname(f.prevbook, f.prevchap) + ", expected " + due + orderhint(f);
    case Faultkind::start:
        return "the text starts at " + here + ", expected " + due;
    case Faultkind::early:
        return "the text ends in " + here + ", expected it to end with " + due;
    case Faultkind::past:
        return "the text goes on past " + due + ": it ends in " + here;
    case Faultkind::none:
        break;
    }
    return "no chapter heading (a line that starts with __), expected " + due + " first";
}

static void fault(const Fault& f)
{
    // Past the reference's last chapter nothing is checked: the end says it once.
    if (pastend && f.kind != Faultkind::past)
        return;
    ++tally.faults;
    if (seenfn)
        seenfn(f);
    *out << fname << ':' << f.line << ':' << f.col << ": " << message(f) << '\n';
}

static Fault at(Faultkind kind, int64_t l, int64_t c, int32_t b, int32_t ch)
{
    Fault f{};
    f.kind = kind;
    f.line = l;
    f.col = c;
    f.book = b;
    f.chap = ch;
    return f;
}

static void openchapter(int32_t b, int32_t c)
{
    if (b != curbook)
        ++tally.books;
    curbook = b;
    curchap = c;
    prv = 0;
    chapverses = 0;
    implicit = false;
    anchor = -1;
    alt = -1;
}

// The current chapter ends, at a heading or at the end of the text.
static void closechapter(int64_t l)
{
    const int32_t expected = versesof(curbook, curchap);
    if (expected < 0)
        return;  // no count to compare with
    if (chapverses == 0 || !chapterends(prv, expected)) {
        Fault f = at(chapverses == 0 ? Faultkind::empty : Faultkind::count, l, 1, curbook, curchap);
        f.found = prv;
        f.expected = expected;
        fault(f);
    }
}

static void versedone()
{
    if (collected && !collected->empty())
        collected->back().last = number;
    if (curbook < 0)
        return;  // before the first heading: not part of any chapter
    ++tally.verses;
    ++chapverses;
    if (nextverse(prv, number) || number == alt) {
        prv = number;
        anchor = alt = -1;
        return;
    }
    // Back in step after faults: the wrong numbers stood beside the verse
    // due (stray digits, a verse that comes late) or in its place (a typo).
    // If a wrong number was the higher of two swapped verses, the one after
    // it may come next too.
    if (anchor >= 0 && (nextverse(anchor, number) || nextverse(anchor, number - 1))) {
        alt = lastwrong > number ? inc(lastwrong) : -1;
        prv = number;
        anchor = -1;
        return;
    }
    const int32_t expected = versesof(curbook, curchap);
    Fault f = at(Faultkind::verse, numline, numcol, curbook, curchap);
    f.found = number;
    f.after = prv;
    f.expected = expected;
    // Verse 1 right after a chapter's last verse: the next chapter's heading
    // is missing. Taking it so keeps the rest of that chapter in step.
    if (number == 1 && prv > 0 && chapterends(prv, expected) && !islast(curbook, curchap)) {
        f.kind = Faultkind::noheading;
        std::tie(f.duebook, f.duechap) = following(curbook, curchap);
        fault(f);
        ++tally.chapters;
        openchapter(f.duebook, f.duechap);
        implicit = true;
        prv = 1;
        chapverses = 1;
        return;
    }
    fault(f);
    if (anchor < 0)
        anchor = prv;
    lastwrong = number;
    alt = -1;
    prv = number;
}

// The key a name is looked up by: lower case, a leading 1-4 as I-IV.
static std::string namekey(int32_t prefix, const std::string& name)
{
    static const char* const roman[] = {"", "i", "ii", "iii", "iv"};
    return name.empty() ? name : roman[prefix] + name;
}

static int32_t lookup(const std::string& key)
{
    if (key.empty())
        return -1;
    const auto it = std::lower_bound(keys.begin(), keys.end(), std::make_pair(key, int32_t{-1}));
    return it != keys.end() && it->first == key ? it->second : -1;
}

static int32_t namedbook() { return lookup(namekey(hprefix, hname)); }

// The chapter a heading after the current chapter stands for: its book is
// the one named, else found by order (a chapter 1 starts the next book); its
// chapter is the heading's number, else the next by order.
static std::pair<int32_t, int32_t> place(int32_t named, int32_t number)
{
    if (curbook < 0)  // the first heading
        return {named >= 0 ? named : 0, number >= 0 ? number : 1};
    const auto [eb, ec] = following(curbook, curchap);
    const int32_t b = named >= 0 ? named : number == 1 ? inc(curbook) : number < 0 ? eb : curbook;
    const int32_t c = number >= 0 ? number : b == curbook ? inc(curchap) : b == eb ? ec : 1;
    return {b, c};
}

static void headnumber()
{
    if (!hinnum)
        return;
    ++hruns;
    hlast = hnum;
    hnum = 0;
    hinnum = false;
}

static void headingdone(int64_t l)
{
    headnumber();
    if (collected && collected->size() < mostchapters)
        collected->push_back({namekey(hprefix, hname), hlast, 0});
    const int32_t named = namedbook();
    if (curbook < 0) {
        const auto [b, c] = place(named, hlast);
        ++tally.chapters;
        if (b != 0 || c != 1) {
            Fault f = at(Faultkind::start, l, 1, b, c);
            f.duebook = 0;
            f.duechap = 1;
            fault(f);
        }
        openchapter(b, c);
        return;
    }
    const auto [eb, ec] = following(curbook, curchap);
    const auto [b, c] = place(named, hlast);
    if (b == curbook && c == curchap && (chapverses == 0 || implicit)) {
        // The same heading again, or the heading of a chapter a verse 1
        // already opened: one chapter, started afresh.
        if (!implicit)
            fault(at(Faultkind::repeated, l, 1, b, c));
        prv = 0;
        chapverses = 0;
        implicit = false;
        return;
    }
    ++tally.chapters;
    closechapter(l);
    if (eb >= nbooks()) {
        if (!pastend)
            pastline = l;
        pastend = true;
    } else if (b != eb || c != ec) {
        Fault f = at(Faultkind::order, l, 1, b, c);
        f.prevbook = curbook;
        f.prevchap = curchap;
        f.duebook = eb;
        f.duechap = ec;
        fault(f);
    }
    openchapter(b, c);
}

static void headingstart()
{
    hname.clear();
    hnum = 0;
    hinnum = false;
    hruns = 0;
    hlast = -1;
    hprefix = 0;
    hletter = false;
}

static void headingchar(char c)
{
    if (numeric(c)) {
        hnum = multi(hnum, c);
        hinnum = true;
        return;
    }
    headnumber();
    if (!alpha(c))
        return;
    // A small number before the first letter belongs to the name.
    if (!hletter && hruns == 1 && hlast >= 1 && hlast <= 4) {
        hprefix = hlast;
        hlast = -1;
    }
    hletter = true;
    if (hname.size() < 64)
        hname += static_cast<char>(c | 0x20);
}

// The offset of p, a character of the chunk being scanned.
static int64_t where(const char* p) { return off + (p - chunk); }

static void linebreak(const char* p)
{
    ++line;
    linestart = where(p) + 1;
    aftercr = *p == '\r';
    lst = lstart;
}

static void scan(const char* p, const char* const e)
{
    chunk = p;
    while (p != e) {
        switch (lst) {
        case lstart:
            if (*p == '\n' && aftercr) {  // the LF of a CR LF
                aftercr = false;
                linestart = where(p) + 1;
                ++p;
                break;
            }
            aftercr = false;
            if (*p == '\r' || *p == '\n') {
                linebreak(p++);
            } else if (*p == '_') {
                lst = lunder;
                ++p;
            } else {
                lst = ltext;
            }
            break;
        case lunder:
            if (*p == '_') {
                headingstart();
                lst = lhead;
                ++p;
            } else {
                lst = ltext;
            }
            break;
        case lhead:
            for (; p != e && *p != '\r' && *p != '\n'; ++p)
                headingchar(*p);
            if (p != e) {
                headingdone(line);
                linebreak(p++);
            }
            break;
        case ltext:
            p = skipto(p, e, '\r', '\n');
            if (p == e)
                break;
            if (numeric(*p)) {
                number = multi(0, *p);
                numline = line;
                numcol = where(p) - linestart + 1;
                lst = lnum;
                ++p;
            } else {
                linebreak(p++);
            }
            break;
        default:  // lnum
            while (p != e && numeric(*p))
                number = multi(number, *p++);
            if (p != e) {
                versedone();
                lst = ltext;  // what ended the number is looked at again
            }
            break;
        }
    }
    off += e - chunk;
}

static void decoded16(const char* p, std::size_t n)
{
    static char buf[1 << 14];
    std::size_t k = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto byte = static_cast<unsigned char>(p[i]);
        if (halfunit < 0) {
            halfunit = byte;
            continue;
        }
        const unsigned u = enc == utf16le ? (unsigned(byte) << 8 | unsigned(halfunit))
                                          : (unsigned(halfunit) << 8 | byte);
        halfunit = -1;
        // The second half of a surrogate pair: the first stood for the character.
        if (u >= 0xDC00 && u <= 0xDFFF)
            continue;
        // Beyond ASCII a character is neither letter, digit nor line break.
        buf[k++] = u < 0x80 ? static_cast<char>(u) : '\x7f';
        if (k == sizeof buf) {
            scan(buf, buf + k);
            k = 0;
        }
    }
    scan(buf, buf + k);
}

static void feed(const char* p, std::size_t n)
{
    if (enc == asbytes)
        scan(p, p + n);
    else
        decoded16(p, n);
}

static bool startswith(const char* mark, std::size_t len)
{
    return std::memcmp(lead, mark, std::min<std::size_t>(len, static_cast<std::size_t>(nlead))) == 0;
}

// Settles the encoding from the first bytes once they tell; at the end of
// the text (last) it must be settled with what there is.
static void decide(bool last)
{
    const auto n = static_cast<std::size_t>(nlead);
    if (n >= 2 && startswith("\xFF\xFE", 2))
        enc = utf16le;
    else if (n >= 2 && startswith("\xFE\xFF", 2))
        enc = utf16be;
    else if (n == 3 && startswith("\xEF\xBB\xBF", 3))
        enc = asbytes;  // a UTF-8 byte-order mark: no part of the first line
    else if (last || !(startswith("\xFF\xFE", 2) || startswith("\xFE\xFF", 2) || startswith("\xEF\xBB\xBF", 3))) {
        enc = asbytes;  // no mark: the first bytes are text
        feed(reinterpret_cast<const char*>(lead), n);
    }
}

// The reference to check against, its names made keys.
static void usereference(const Versification& v)
{
    ver = &v;
    keys.clear();
    for (std::size_t b = 0; b < v.names.size(); ++b) {
        std::string key;
        for (const char c : v.names[b])
            key += static_cast<char>(c | 0x20);
        keys.emplace_back(key, static_cast<int32_t>(b));
    }
    std::sort(keys.begin(), keys.end());
}

void liststart(const Versification& v, const std::string& textname, std::ostream& o,
               void (*seen)(const Fault&))
{
    usereference(v);
    fname = textname;
    out = &o;
    seenfn = seen;
    enc = undecided;
    nlead = 0;
    halfunit = -1;
    lst = lstart;
    aftercr = false;
    off = 0;
    line = 1;
    linestart = 0;
    number = 0;
    headingstart();
    curbook = -1;
    curchap = 0;
    prv = 0;
    chapverses = 0;
    anchor = alt = -1;
    lastwrong = 0;
    implicit = false;
    pastend = false;
    pastline = 0;
    tally = {};
}

void listbytes(const char* p, std::size_t n)
{
    for (; enc == undecided && n > 0; --n) {
        lead[nlead++] = static_cast<unsigned char>(*p++);
        decide(false);
    }
    if (n > 0)
        feed(p, n);
}

Listed listend()
{
    if (enc == undecided)
        decide(true);
    if (lst == lnum)
        versedone();
    else if (lst == lhead)
        headingdone(line);
    // The last line that holds anything.
    const int64_t l = off == linestart && line > 1 ? line - 1 : line;
    const int32_t lastbook = nbooks() - 1, lastchap = nchaps(lastbook);
    if (curbook < 0) {
        Fault f = at(Faultkind::none, l, 1, 0, 1);
        f.duebook = 0;
        f.duechap = 1;
        fault(f);
        return tally;
    }
    closechapter(l);
    if (pastend || !islast(curbook, curchap)) {
        Fault f = at(pastend ? Faultkind::past : Faultkind::early, pastend ? pastline : l, 1, curbook, curchap);
        f.duebook = lastbook;
        f.duechap = lastchap;
        fault(f);
    }
    return tally;
}

// ---- The listing mode ----------------------------------------------------------------

// Opens a file to read for the listing, or says why it can't.
static bool openlisted(std::ifstream& in, const std::string& name, std::ostream& err)
{
    std::error_code ec;
    int why = 0;
    const std::filesystem::path path = pathof(name);
    if (std::filesystem::is_directory(path, ec)) {
        why = EISDIR;
    } else {
        errno = 0;
        in.open(path, std::ios::in | std::ios::binary);
        if (!in)
            why = errno ? errno : ENOENT;
    }
    if (why != 0)
        err << "versecheck: " << name << ": " << std::strerror(why) << '\n';
    return why == 0;
}

static int listone(const std::string& textname, const Versification& v, std::ostream& o, std::ostream& err)
{
    std::ifstream txt;
    if (!openlisted(txt, textname, err))
        return 2;
    liststart(v, textname, o);
    static char buf[1 << 16];
    errno = 0;
    while (const std::size_t got = readblock(txt, buf, sizeof buf))
        listbytes(buf, got);
    if (txt.bad()) {
        err << "versecheck: " << textname << ": " << std::strerror(errno ? errno : EIO) << '\n';
        return 2;
    }
    const Listed t = listend();
    o.flush();
    err << "versecheck: " << textname << ": " << t.faults << (t.faults == 1 ? " fault" : " faults")
        << " in " << t.books << " books, " << t.chapters << " chapters, " << t.verses << " verses\n";
    return t.faults > 0 ? 1 : 0;
}

// ---- Shipped versifications and the guess ------------------------------------------

namespace {
struct Rank {
    std::string name;
    int64_t disagree;    // chapters that disagree
    int64_t unordered;   // headings not for the chapter next in the scheme's order
    std::string firsts;  // the first few chapters that disagree
};
}  // namespace

// How many chapters of the text disagree with v: a last verse number other
// than the scheme's count, a chapter the scheme lacks, or one of the scheme's
// chapters that the text lacks. Schemes that count alike and order their
// books otherwise (the Hebrew orders) are told apart by the headings that
// are out of the scheme's order.
static Rank rank(const std::string& name, const Versification& v, const std::vector<Textchap>& text)
{
    usereference(v);
    curbook = -1;
    curchap = 0;
    std::vector<std::vector<bool>> seen(v.verses.size());
    for (std::size_t b = 0; b < v.verses.size(); ++b)
        seen[b].assign(v.verses[b].size(), false);
    Rank r{name, 0, 0, ""};
    int shown = 0;
    const auto disagree = [&](int32_t b, int32_t c, const std::string& found, int32_t expected) {
        if (++r.disagree > 3)
            return;
        r.firsts += (shown++ ? ", " : ": ") + chapname(b, c) + " (text " + found + ", " + name + " " +
                    (expected < 0 ? std::string("none") : std::to_string(expected)) + ")";
    };
    for (const Textchap& t : text) {
        const auto due = following(curbook, curchap);
        const auto at = place(lookup(t.key), t.number);
        if (curbook >= 0 && at != due)
            ++r.unordered;
        std::tie(curbook, curchap) = at;
        const int32_t expected = versesof(curbook, curchap);
        if (expected >= 0)
            seen[static_cast<std::size_t>(curbook)][static_cast<std::size_t>(curchap - 1)] = true;
        if (expected != t.last)
            disagree(curbook, curchap, std::to_string(t.last), expected);
    }
    for (std::size_t b = 0; b < seen.size(); ++b)
        for (std::size_t c = 0; c < seen[b].size(); ++c)
            if (!seen[b][c])
                disagree(static_cast<int32_t>(b), static_cast<int32_t>(c + 1), "none", v.verses[b][c]);
    if (r.disagree > 3)
        r.firsts += ", ...";
    return r;
}

static int guessone(const std::string& textname, const std::vector<std::pair<std::string, Versification>>& all,
                    std::ostream& o, std::ostream& err)
{
    std::ifstream txt;
    if (all.empty() || !openlisted(txt, textname, err))
        return 2;
    // One reading of the text: its chapters as the headings give them.
    std::vector<Textchap> text;
    std::ostream nowhere(nullptr);  // the listing's own lines are not wanted here
    liststart(all.front().second, textname, nowhere);
    collected = &text;
    static char buf[1 << 16];
    errno = 0;
    while (const std::size_t got = readblock(txt, buf, sizeof buf))
        listbytes(buf, got);
    listend();
    collected = nullptr;
    if (txt.bad()) {
        err << "versecheck: " << textname << ": " << std::strerror(errno ? errno : EIO) << '\n';
        return 2;
    }
    std::vector<Rank> ranks;
    for (const auto& [name, v] : all)
        ranks.push_back(rank(name, v, text));
    std::stable_sort(ranks.begin(), ranks.end(), [](const Rank& a, const Rank& b) {
        return std::tie(a.disagree, a.unordered) < std::tie(b.disagree, b.unordered);
    });
    for (const Rank& r : ranks) {
        o << r.name << ": " << r.disagree << (r.disagree == 1 ? " chapter disagrees" : " chapters disagree");
        if (r.unordered > 0)
            o << ", " << r.unordered << (r.unordered == 1 ? " heading" : " headings") << " out of its order";
        o << r.firsts << '\n';
    }
    return ranks.front().disagree == 0 ? 0 : 1;
}

int listall(const Job& job, const Versification& v, std::ostream& o, std::ostream& err)
{
    int status = 0;
    for (const std::string& t : job.operands)
        status = std::max(status, listone(t, v, o, err));
    return status;
}

int guessall(const Job& job, const std::vector<Scheme>& schemes, std::ostream& o, std::ostream& err)
{
    std::vector<std::pair<std::string, Versification>> all;
    for (const Scheme& s : schemes)
        all.emplace_back(s.name, s.v);
    return job.operands.empty() ? 2 : guessone(job.operands.front(), all, o, err);
}
