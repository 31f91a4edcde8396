// The listing. On any bytes (split at the first NUL into a reference and a
// text): no crash, one line per fault, the same lines fed whole, byte by
// byte or in random pieces. On texts it generates in the layout the run
// without arguments expects (CR LF, headings "__Aa 1", verse lines opening
// with a space), damaged by the input's list of damages: when that run stops
// at a numbering fault, the listing's first fault is the same one (book,
// chapter, verse numbers), unless a heading fault came first or a '_' stands
// in a verse.
#include "canon.h"
#include "check/checker.h"
#include "check/kinds.h"
#include "operands/runreader.h"
#include "oracle.h"
#include "print/printers.h"
#include "schemes/schemes.h"
#include "text/ascii.h"
#include "text/decode.h"
#include "text/digits.h"

#include <algorithm>

namespace {

Versification fallback()
{
    Versification v;
    std::istringstream in("Aa 1:31\r\n2:25\r\nBb 1:4\r\n");
    std::ostringstream err;
    readversification(in, "ref", v, err);
    return v;
}

Recorded first;
bool seenany;

struct Run {
    std::string out;
    int64_t faults;
    bool operator==(const Run&) const = default;
};

Run listed(const Versification& v, std::string_view text, Pieces pieces)
{
    std::ostringstream out, err;
    const auto printer = textprinter(out, err);
    RecordingPrinter rec(printer.get());
    Checker checker(v, rec);
    RunReader s(checker, Format::text);
    s.file("t");
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = pieces.next(text.size() - i);
        s.bytes(text.data() + i, n);
        i += n;
    }
    s.endfile();
    const Tally t = checker.finish();
    seenany = !rec.faults.empty();
    if (seenany)
        first = rec.faults.front();
    return {out.str(), t.faults};
}

void anybytes(const uint8_t* data, std::size_t size)
{
    std::string_view ref, text;
    split(data, size, ref, text);
    Versification v;
    std::istringstream in{std::string(ref)};
    std::ostringstream err;
    if (!readversification(in, "ref", v, err)) {
        require(err.str().rfind("ref:", 0) == 0 || err.str().rfind("versecheck: ref: ", 0) == 0,
                "a reference error names its file");
        v = fallback();
    }
    const Run whole = listed(v, text, {Pieces::whole, 0});
    require(whole.faults == std::count(whole.out.begin(), whole.out.end(), '\n'), "a line per fault");
    for (std::size_t at = 0; at < whole.out.size(); at = whole.out.find('\n', at) + 1)
        require(whole.out.compare(at, 2, "t:") == 0, "each line starts with the file's name");
    require(listed(v, text, {Pieces::bytes, 0}) == whole, "byte by byte");
    require(listed(v, text, {Pieces::seeded, hashof(text)}) == whole, "random pieces");

    // The same text with its digits in another script (some of them, so that
    // numbers mix scripts too), its '-' as en dashes or hyphens now and then:
    // the same in any pieces, and in UTF-16.
    static const char32_t zeros[] = {0x0660, 0x06F0, 0x0966, 0x09E6, 0x0E50, 0x1040, 0x17E0, 0xFF10};
    const unsigned long long h = hashof(text);
    const char32_t zero = zeros[h % 8];
    std::string other;
    std::u16string wide;
    std::size_t k = 0;
    for (const char c : text) {
        char32_t cp = static_cast<unsigned char>(c);
        if (numeric(c) && (h >> (k++ % 61)) % 4 != 0)
            cp = zero + static_cast<char32_t>(c - '0');
        else if (c == '-' && (h >> (k++ % 61)) % 2 != 0)
            cp = (h >> 7) % 2 ? 0x2013 : 0x2011;
        char b[4];
        other.append(b, encodeutf8(cp < 0x80 || cp > 0xFF ? cp : 0xFFFD, b));
        wide += static_cast<char16_t>(cp < 0x80 || cp > 0xFF ? cp : 0xFFFD);
    }
    const Run scripts = listed(v, other, {Pieces::whole, 0});
    require(scripts.faults == std::count(scripts.out.begin(), scripts.out.end(), '\n'), "a line per fault, any script");
    require(listed(v, other, {Pieces::bytes, 0}) == scripts, "any script byte by byte");
    require(listed(v, other, {Pieces::seeded, h}) == scripts, "any script in random pieces");
    std::string le = "\xFF\xFE";
    for (const char16_t u : wide) {
        le += static_cast<char>(u & 0xFF);
        le += static_cast<char>(u >> 8);
    }
    // Unmarked, a text with enough NULs beside its letters is UTF-16 itself:
    // no UTF-8 text to compare with.
    Encoding read{};
    decodeall(other, &read);
    if (read == Encoding::utf8)
        require(listed(v, le, {Pieces::seeded, h}).faults == scripts.faults, "any script in UTF-16");
}

using Lines = std::vector<std::string>;

bool isheading(const std::string& l) { return l.rfind("__", 0) == 0; }

// A chapter: from its heading to the next.
std::size_t chapterend(const Lines& t, std::size_t i)
{
    std::size_t j = i + 1;
    while (j < t.size() && !isheading(t[j]))
        ++j;
    return j;
}

void damage(Lines& t, uint8_t op, std::size_t i)
{
    if (t.empty())
        return;
    i %= t.size();
    std::string& l = t[i];
    const std::size_t digit = l.find_first_of("0123456789");
    const bool verse = !isheading(l) && digit != std::string::npos;
    switch (op % 17) {
    case 0: t.erase(t.begin() + static_cast<long>(i)); break;
    case 1: t.insert(t.begin() + static_cast<long>(i), l); break;
    case 2: if (i + 1 < t.size()) std::swap(t[i], t[i + 1]); break;
    case 3: if (verse) l.erase(digit, l.find_first_not_of("0123456789", digit) - digit); break;
    case 4: if (verse && digit + 1 < l.size() && numeric(l[digit + 1])) l.insert(digit + 1, " "); break;
    case 5: {
        const std::size_t d = l.find_first_of("01");
        if (verse && d != std::string::npos)
            l[d] = l[d] == '1' ? 'l' : 'O';
        break;
    }
    case 6: if (verse) l.insert(l.size() - 3, " 12 tribes"); break;
    case 7: if (isheading(l)) l = "__Livre" + l.substr(l.rfind(' ')); break;
    case 8: l = raised(l); break;
    case 9: if (verse && i + 1 < t.size() && !isheading(t[i + 1])) { l += t[i + 1]; t.erase(t.begin() + static_cast<long>(i) + 1); } break;
    case 10: if (verse) { t.insert(t.begin() + static_cast<long>(i) + 1, "  it was so."); } break;
    case 11: t.insert(t.begin() + static_cast<long>(i), ""); break;
    case 12:
    case 13: {
        while (i < t.size() && !isheading(t[i]))
            ++i;
        if (i == t.size())
            break;
        const std::size_t e = chapterend(t, i);
        if (op % 17 == 12) {
            t.erase(t.begin() + static_cast<long>(i), t.begin() + static_cast<long>(e));
        } else {
            const Lines copy(t.begin() + static_cast<long>(i), t.begin() + static_cast<long>(e));
            t.insert(t.begin() + static_cast<long>(e), copy.begin(), copy.end());
        }
        break;
    }
    case 14: {  // a whole book: from a first chapter's heading to the next one's
        const auto bookstart = [&](std::size_t k) { return isheading(t[k]) && t[k].size() > 2 && t[k].substr(t[k].size() - 2) == " 1"; };
        while (i < t.size() && !bookstart(i))
            ++i;
        std::size_t e = i + 1;
        while (e < t.size() && !bookstart(e))
            ++e;
        if (i < t.size())
            t.erase(t.begin() + static_cast<long>(i), t.begin() + static_cast<long>(std::min(e, t.size())));
        break;
    }
    case 15: if (verse) l.insert(l.size() - 3, " _let_"); break;
    default: t.resize(i); break;
    }
}

// Both modes on a generated, damaged text.
void generated(const uint8_t* data, std::size_t size)
{
    // The canon: 66 books of one to three short chapters, the first chapter
    // of 31 verses and the last book of 22 chapters, shaped by the input.
    unsigned long long h = hashof({reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 4)});
    const auto rnd = [&](int n) {
        h = h * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((h >> 33) % static_cast<unsigned long long>(n));
    };
    Canon c(66);
    for (std::size_t b = 0; b < 66; ++b) {
        c[b].resize(b == 65 ? 22 : static_cast<std::size_t>(1 + rnd(3)));
        for (int& n : c[b])
            n = 1 + rnd(12);
    }
    c[0][0] = 31;
    Lines t;
    for (std::size_t b = 0; b < c.size(); ++b)
        for (std::size_t ch = 0; ch < c[b].size(); ++ch) {
            t.push_back("__" + bookname(b) + " " + std::to_string(ch + 1));
            for (int v = 1; v <= c[b][ch]; ++v)
                t.push_back(" " + std::to_string(v) + " And it was so.");
        }
    for (std::size_t i = 4; i + 2 < size && i < 4 + 3 * 8; i += 3)
        damage(t, data[i], std::size_t{data[i + 1]} << 8 | data[i + 2]);
    std::string text;
    for (const std::string& l : t)
        text += l + "\r\n";

    const std::string ref = reffile(c);
    const Outcome one = feedboth(ref, text, {Pieces::whole, 0});
    Versification v;
    std::istringstream in(ref);
    std::ostringstream err;
    require(readversification(in, "ref", v, err), "the generated reference reads");
    listed(v, text, {Pieces::whole, 0});

    const bool wrongverse = one.con == "wrong nwBver\n", shortchap = one.con == "err 3 wr # vrss\n";
    if (!wrongverse && !shortchap)
        return;
    // A '_' that opens no heading line: the run without arguments takes it
    // for a heading's start, the listing for a verse's words (as the README
    // says).
    for (const std::string& l : t)
        if (!isheading(l) && l.find('_') != std::string::npos)
            return;
    require(seenany, "the listing finds the fault too");
    switch (first.fault.kind) {
    case Faultkind::chapterempty:
    case Faultkind::headingrepeated:
    case Faultkind::chapternumberwrong:
    case Faultkind::chapterrepeated:
    case Faultkind::chaptermissing:
    case Faultkind::chapteroutoforder:
    case Faultkind::booksskipped:
    case Faultkind::textstartslate:
    case Faultkind::firstnumberwrong:
    case Faultkind::textrunspast:  // a heading past the reference's last chapter
    case Faultkind::bookmissing:  // a heading after books skipped whole
        return;  // a heading fault first
    default:
        break;
    }
    std::istringstream rec(one.rep);
    long long book, chap, nw, prv;
    rec >> book >> chap >> nw >> prv;
    const Fault& f = first.fault;
    require(f.book + 1 == book && f.chapter == chap, "the same chapter");
    if (wrongverse)
        require((isverse(f.kind) || f.kind == Faultkind::headingmissing) && f.verse == nw && f.previous == prv,
                "the same verse fault");
    else
        require(f.kind == Faultkind::chaptercount && f.verse == prv, "the same short or long chapter");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size > 0 && data[0] % 2 == 1)
        generated(data + 1, size - 1);
    else
        anybytes(data + (size > 0), size - (size > 0));
    return 0;
}
