// Reference table: reads the reference file of verse counts. The run without
// arguments fills the verse-count table and derives the last chapter of
// every book, knowing books and chapters by counting alone. (The listing
// reads references with its own rules, in src/schemes/reffile.cpp.)
#include "versecheck.h"

#include <algorithm>

int32_t Book;                            // current book, counted from 1
int32_t Chap;                            // current chapter within Book
int32_t arry[nobooks + 1][nochaps + 1];  // verses per [book][chapter]; 999: none
int32_t Chapary[nobooks + 1];            // highest chapter of a book with an entry

static int32_t sta;     // reader state: 0 between entries, 1 in a name,
                        // 2 chapter digits, 3 just after ':', 4 verse digits
static int32_t RfVer;   // the verse count being read
static int32_t gotref;  // an entry is complete and waits to be stored

// What one byte did to the reader.
enum Refstep {
    refnone,     // nothing to act on
    refbook,     // a letter began a book name (and its first entry)
    refletter,   // one more letter of the name
    refopen,     // a byte between entries opened the next chapter's entry
    refentry,    // an entry is complete: RfVer holds its count
    refnocolon,  // something else than a digit or ':' before the ':'
    refnocount,  // no digit after the ':'
};

static void readerstart()
{
    sta = 0;
    RfVer = 0;
    gotref = 0;
}

static Refstep refstep(char n)
{
    switch (sta) {
    case 0:
        if (n == '\r' || n == '\n')
            return refnone;
        sta = alpha(n) ? 1 : 2;
        return sta == 1 ? refbook : refopen;
    case 1:
        if (alpha(n))
            return refletter;
        if (!(n == '\r' || n == '\n'))
            sta = 2;
        return refnone;
    case 2:
        if (n == ':')
            sta = 3;
        else if (!numeric(n))
            return refnocolon;
        return refnone;
    case 3:
        if (!numeric(n))
            return refnocount;
        RfVer = multi(RfVer, n);
        sta = 4;
        return refnone;
    default:  // 4
        if (numeric(n)) {
            RfVer = multi(RfVer, n);
            return refnone;
        }
        gotref = 1;
        sta = 0;
        return refentry;
    }
}

// Editors often save the last line without a line break: a verse count cut
// off by the end of the file counts as if one followed. An entry cut off
// earlier, even right after its ':', is dropped.
static bool refcutoff()
{
    if (sta != 4)
        return false;
    gotref = 1;
    sta = 0;
    return true;
}

// ---- The run without arguments ------------------------------------------------

void refstart()
{
    std::fill(&arry[0][0], &arry[0][0] + sizeof arry / sizeof arry[0][0], noentry);
    std::fill(std::begin(Chapary), std::end(Chapary), 0);
    readerstart();
    Book = 0;
    Chap = 0;
}

// The counters stop one past the table: every entry beyond it is dropped
// alike, and a file of billions of names cannot overflow them.
static void step(int32_t& counter, int32_t past)
{
    if (counter < past)
        ++counter;
}

static void storeref()
{
    if (Book <= nobooks && Chap <= nochaps)
        arry[Book][Chap] = RfVer;
    RfVer = 0;
    gotref = 0;
}

bool refbytes(const char* p, std::size_t len, std::ostream& con)
{
    for (const char* e = p + len; p != e; ++p) {
        switch (refstep(*p)) {
        case refbook:
            step(Book, nobooks + 1);
            Chap = 1;
            break;
        case refopen:
            step(Chap, nochaps + 1);
            break;
        case refnocolon:
            con << "err 1 no colon\n";
            return false;
        case refnocount:
            con << "err 2 no # after :\n";
            return false;
        default:
            break;
        }
        if (gotref)
            storeref();
    }
    return true;
}

void refend()
{
    if (refcutoff())
        storeref();
    for (int32_t b = 1; b <= nobooks; ++b)
        for (int32_t c = 1; c <= nochaps; ++c)
            if (arry[b][c] != noentry)
                Chapary[b] = c;
}

bool readref(std::istream& ref, std::ostream& con)
{
    refstart();
    static char buf[1 << 16];
    while (const std::size_t got = readblock(ref, buf, sizeof buf))
        if (!refbytes(buf, got, con))
            return false;
    refend();
    return true;
}
