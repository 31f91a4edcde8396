// Reference table: reads "BibVerNums.txt" into the verse-count table and
// derives the last chapter of every book. Books and chapters are known by
// counting alone; the names and chapter numbers in the file are not read.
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

void refstart()
{
    std::fill(&arry[0][0], &arry[0][0] + sizeof arry / sizeof arry[0][0], noentry);
    std::fill(std::begin(Chapary), std::end(Chapary), 0);
    sta = 0;
    Book = 0;
    Chap = 0;
    RfVer = 0;
    gotref = 0;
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
        const char n = *p;
        switch (sta) {
        case 0:
            if (n == '\r' || n == '\n') {
            } else if (alpha(n)) {
                step(Book, nobooks + 1);
                Chap = 1;
                sta = 1;
            } else {
                step(Chap, nochaps + 1);
                sta = 2;
            }
            break;
        case 1:
            if (!(alpha(n) || n == '\r' || n == '\n'))
                sta = 2;
            break;
        case 2:
            if (n == ':') {
                sta = 3;
            } else if (!numeric(n)) {
                con << "err 1 no colon\n";
                return false;
            }
            break;
        case 3:
            if (!numeric(n)) {
                con << "err 2 no # after :\n";
                return false;
            }
            RfVer = multi(RfVer, n);
            sta = 4;
            break;
        default:  // 4
            if (numeric(n)) {
                RfVer = multi(RfVer, n);
            } else {
                gotref = 1;
                sta = 0;
            }
            break;
        }
        if (gotref)
            storeref();
    }
    return true;
}

// Editors often save the last line without a line break: a verse count cut
// off by the end of the file counts as if one followed. An entry cut off
// earlier, even right after its ':', is dropped.
void refend()
{
    if (sta == 4) {
        gotref = 1;
        sta = 0;
        storeref();
    }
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
