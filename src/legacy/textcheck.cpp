// Text check: follows the chapter markers and verse numbers of
// "PastedQWIL.txt" byte by byte, as the run without arguments reads them,
// checks them against the reference tables and gives the first fault or the
// end verdict.
//
// The text is taken in blocks. Every block is counted by the census first and
// then walked by the checker; the checker's state lives between blocks, so
// where a block ends never changes a verdict. Counting a whole block before
// checking it shows nowhere: the census is written only when the check has
// read the whole text.
#include "versecheck.h"

#include <cstring>

static int32_t state;     // layout position: 0 before the first marker,
                          // 1-5 in a chapter marker, 7 verse text,
                          // 8 in a verse number
static int32_t prvBver;   // last verse number accepted in this chapter
static int32_t nwBver;    // the verse number being read
static int32_t numOfVer;  // verses the current chapter must end with
static int32_t undersc;   // a chapter marker has just begun in verse text
static int32_t gotver;    // a verse number has just ended

void textstart()
{
    censusreset();
    state = 0;
    Book = 1;
    Chap = 1;
    prvBver = 0;
    nwBver = 0;
    numOfVer = 31;  // the very first chapter is fixed, whatever the reference says
    undersc = 0;
    gotver = 0;
}

// Beyond the tables (book 67, chapter 151 on) the checker sees a book
// without entries.
static int32_t lastchap(int32_t b)
{
    return b >= 1 && b <= nobooks ? Chapary[b] : 0;
}

static int32_t versesof(int32_t b, int32_t c)
{
    return b >= 1 && b <= nobooks && c >= 1 && c <= nochaps ? arry[b][c] : noentry;
}

// The report is written and flushed before the console shows the verdict:
// once the user can read it, the report is out of the program's hands, and a
// Ctrl-C or a closed window during the pause loses nothing.
static void tell(std::ostream& rep, std::ostream& con, const char* msg)
{
    rep.flush();
    con << msg;
}

static void errrecord(std::ostream& rep, std::ostream& con, const char* msg)
{
    rep << Book << '\n' << Chap << '\n' << nwBver << '\n' << prvBver << '\n';
    tell(rep, con, msg);
}

// False, with its record and message, when the chapter ends short or long.
static bool chapfull(std::ostream& rep, std::ostream& con)
{
    if (chapterends(prvBver, numOfVer))
        return true;
    errrecord(rep, con, "err 3 wr # vrss\n");
    return false;
}

// A '_' in verse text closes the chapter before it and opens the next one.
static bool chapcheck(std::ostream& rep, std::ostream& con)
{
    undersc = 0;
    if (!chapfull(rep, con))
        return false;
    if (lastchap(Book) == Chap) {
        Book += 1;  // never beyond 67: a book past the table has no last chapter
        Chap = 1;
    } else if (Chap < INT32_MAX) {
        Chap += 1;
    }
    prvBver = 0;
    numOfVer = versesof(Book, Chap);
    return true;
}

// A verse number has ended. False: it is not the next one.
static bool vercheck(std::ostream& rep, std::ostream& con)
{
    gotver = 0;
    if (nextverse(prvBver, nwBver)) {
        prvBver = nwBver;
        state = 7;
        return true;
    }
    errrecord(rep, con, "wrong nwBver\n");
    return false;
}

static const char* findchar(const char* p, const char* e, char c)
{
    const void* hit = std::memchr(p, c, static_cast<std::size_t>(e - p));
    return hit ? static_cast<const char*>(hit) : e;
}

static const char* findbreak(const char* p, const char* e)
{
    while (p != e && *p != '\r' && *p != '\n')
        ++p;
    return p;
}

bool textbytes(const char* p, std::size_t n, std::ostream& rep, std::ostream& con)
{
    countstuff(p, n);
    const char* const e = p + n;
    while (p != e) {
        switch (state) {
        case 0:  // skip to the first '_'
        case 1:  // skip to the marker's second '_'
            p = findchar(p, e, '_');
            if (p == e)
                return true;
            ++p;
            state += 1;
            break;
        case 2:  // skip to the heading's first letter
            while (p != e && !alpha(*p))
                ++p;
            if (p == e)
                return true;
            ++p;
            state = 3;
            break;
        case 3:  // the rest of the heading line
        case 4:  // and up to the next line break
            p = findbreak(p, e);
            if (p == e)
                return true;
            ++p;
            state += 1;
            break;
        case 5:  // up to the next space: verse text starts after it
            p = findchar(p, e, ' ');
            if (p == e)
                return true;
            ++p;
            state = 7;
            break;
        case 7: {  // verse text: only digits and '_' matter
            p = skipto(p, e, '_', '_');
            if (p == e)
                return true;
            const char m = *p++;
            if (m == '_') {
                undersc = 1;
                state = 1;
                if (!chapcheck(rep, con))
                    return false;
            } else {
                nwBver = multi(0, m);
                state = 8;
            }
            break;
        }
        default: {  // 8: in a verse number; the first non-digit ends it
            while (p != e && numeric(*p))
                nwBver = multi(nwBver, *p++);
            if (p == e)
                return true;
            ++p;  // the terminator, '_' included, is consumed
            gotver = 1;
            if (!vercheck(rep, con))
                return false;
            break;
        }
        }
    }
    return true;
}

// The end verdict. The last chapter must be complete too: a verse number cut
// off by the end of the text is checked as if it had ended, then the chapter's
// count is compared like that of any other.
void textend(std::ostream& rep, std::ostream& con)
{
    if (Book != nobooks) {
        rep << "not 66";
        tell(rep, con, "not 66");
        return;
    }
    if (Chap != 22) {
        rep << "not Ch 22";
        tell(rep, con, "not Ch 22");
        return;
    }
    if (state == 8) {
        gotver = 1;
        if (!vercheck(rep, con))
            return;
    }
    if (!chapfull(rep, con))
        return;
    censustable(rep);
    rep << "Seems Pretty Good\n";
    tell(rep, con, "Seems Pretty Good\n");
}

void checktext(std::istream& txt, std::ostream& rep, std::ostream& con)
{
    textstart();
    static char buf[1 << 16];
    while (const std::size_t got = readblock(txt, buf, sizeof buf))
        if (!textbytes(buf, got, rep, con))
            return;
    textend(rep, con);
}
