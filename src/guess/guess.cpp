// The guess: a text's chapters against every scheme.
#include "guess/guess.h"

#include "schemes/omitted.h"
#include "schemes/schemes.h"
#include "text/ascii.h"

#include <algorithm>
#include <cctype>
#include <tuple>

// ---- Collecting the text's chapters ----------------------------------------------

void Collector::close()
{
    if (open_) {
        chapters.back().last = run_.last;
        chapters.back().inorder = run_.anchor;
    }
    open_ = false;
    run_ = {};
}

// A book entered: one given before is skipped, as the listing skips it.
void Collector::enter(const std::string& code)
{
    code_ = raised(code);
    again_ = !code_.empty() && std::find(given_.begin(), given_.end(), code_) != given_.end();
    if (!code_.empty() && !again_)
        given_.push_back(code_);
}

void Collector::open(std::string key, std::string code, int32_t number)
{
    if (!code.empty()) {
        if (books.empty() || books.back().code != code)
            books.push_back({code, ""});
    } else if (books.empty() || (!key.empty() && (books.back().key != key || !books.back().code.empty()))) {
        books.push_back({"", key});
    }
    chapters.push_back({std::move(key), std::move(code), number});
    chapters.back().book = static_cast<int32_t>(books.size() - 1);
    open_ = true;
}

// A USFM file whose first marker is no \id: the book its name gives, never
// more of the book before.
void Collector::newfile(const Place& at)
{
    filestart_ = false;
    if (!code_.empty())
        enter(codeinname(at.file));
}

void Collector::book(std::string_view code, const Place&)
{
    filestart_ = false;
    close();
    title_ = false;
    enter(std::string(code));
}

void Collector::heading(const Heading& h, const Place& at)
{
    if (filestart_ && h.inbook) {
        close();
        enter(codeinname(at.file));
        filestart_ = false;
    }
    if (h.number < 0 && !h.inbook) {
        title_ = true;
        titlekey_ = h.key;
        return;
    }
    title_ = false;
    if (h.inbook && (code_.empty() || again_)) {
        close();
        return;  // a chapter of no book, or of a book given before
    }
    close();
    if (chapters.size() < maxchapters)
        open(h.inbook ? std::string() : std::string(h.key), h.inbook ? code_ : "", h.number);
}

void Collector::verse(const Verse& v, const Place& at)
{
    if (filestart_)
        newfile(at);
    if (title_) {
        title_ = false;
        close();
        if (chapters.size() < maxchapters)
            open(titlekey_, "", -1);
    }
    if (!open_)
        return;
    chapters.back().empty = false;
    const int32_t n = v.first >= 0 ? v.first : plusone(run_.last);
    if (v.part != 0 && n == run_.last)
        return;  // a part of the verse before
    const int32_t before = run_.last;
    if (!run_.take(n)) {
        if (int64_t{n} == int64_t{before} + 2)
            chapters.back().alone.push_back(before + 1);
        run_.wrong(n);
    }
    if (v.first >= 0 && v.last > n)
        run_.last = v.last;  // a bridge: the verses to its second number
}

void Collector::endfile(const Place&)
{
    filestart_ = true;
    title_ = false;
    close();
}

// ---- Ranking ---------------------------------------------------------------------------

namespace {

// A chapter of the text that ends on the scheme's count (at its last
// number, or at its last verse in order).
bool agrees(int32_t expected, const TextChapter& t)
{
    return expected >= 0 && (expected == t.last || expected == t.inorder);
}

// How many verses of the omitted list chapter at of the scheme lacks as
// the text has it: those missing alone in it, and those it ends short by.
// -1 when it disagrees, more than those verses being missing.
int64_t lacking(const std::vector<Verseref>& omitted, Chapter at, int32_t expected, const TextChapter& t)
{
    const auto listed = [&](int64_t n) {
        return std::binary_search(omitted.begin(), omitted.end(),
                                  Verseref{at.first, at.second, static_cast<int32_t>(n)});
    };
    int64_t lacks = 0;
    if (!agrees(expected, t)) {
        if (t.empty || t.last >= expected)
            return -1;
        for (int64_t n = int64_t{t.last} + 1; n <= expected; ++n)
            if (!listed(n))
                return -1;
        lacks = expected - t.last;
    }
    for (const int32_t n : t.alone)
        lacks += listed(n);
    return lacks;
}

}  // namespace

// How many chapters of the text disagree with the scheme: a last verse
// other than the scheme's count, or a chapter the scheme lacks. Chapters the
// text doesn't have don't count against a scheme (a New Testament alone, a
// book being drafted); how much of the scheme the text covers is said
// beside. Schemes that count alike and order their books otherwise (the
// Hebrew orders) are told apart by the headings out of the scheme's order;
// USFM books, known by their codes, are taken in the scheme's order, as the
// listing reads them, and a heading that skips to a later book is a gap of
// books (or chapters) the text doesn't hold, in its order.
Rank rankscheme(const Scheme& s, const std::vector<TextChapter>& text, std::size_t books)
{
    const Versification& v = s.v;
    const Bookkeys keys(v);
    const auto lookup = [&](const std::string& key) { return keys.find(key); };
    const auto ofcode = [&](const std::string& code) {
        const int32_t b = v.bookofcode(code);
        return b >= 0 ? b : int32_t{-2};  // -2: a book the scheme lacks
    };
    const auto nameof = [&](int32_t b) {
        return b >= 0 && static_cast<std::size_t>(b) < v.names.size() ? v.names[static_cast<std::size_t>(b)]
                                                                       : std::string("book ") + std::to_string(b + 1);
    };
    // Each book of the text found once: its code looked up, its place.
    bool allcoded = true;
    for (const TextChapter& t : text) {
        books = std::max(books, static_cast<std::size_t>(t.book) + 1);
        allcoded = allcoded && !t.code.empty();
    }
    std::vector<int32_t> coded(books, -3);  // -3: not yet looked up
    const auto bookof = [&](const TextChapter& t) {
        if (t.code.empty())
            return lookup(t.key);
        int32_t& b = coded[static_cast<std::size_t>(t.book)];
        if (b == -3)
            b = ofcode(t.code);
        return b;
    };
    std::vector<std::size_t> order(text.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    if (allcoded) {
        const auto place = [&](std::size_t i) {
            const int32_t b = bookof(text[i]);
            return b < 0 ? v.codes.size() : static_cast<std::size_t>(b);
        };
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return place(a) < place(b); });
    }
    const std::vector<Verseref> omitted = omittedverses(v);
    std::vector<std::vector<bool>> seen(static_cast<std::size_t>(v.books()));
    Rank r;
    r.name = s.name;
    r.standard = s.origin == "standard";
    r.bookdisagree.assign(books, 0);
    r.booknames.assign(books, "");
    for (int32_t b = 0; b < v.books(); ++b) {
        seen[static_cast<std::size_t>(b)].assign(static_cast<std::size_t>(v.chapters(b)), false);
        r.chapters += v.chapters(b);
    }
    int shown = 0;
    const auto disagrees = [&](const TextChapter& t, const std::string& name, int32_t expected) {
        ++r.disagree;
        ++r.bookdisagree[static_cast<std::size_t>(t.book)];
        if (shown < 3)
            r.firsts += (shown++ ? ", " : ": ") + name + " (text " + std::to_string(t.last) + ", " + s.name + " " +
                        (expected < 0 ? std::string("none") : std::to_string(expected)) + ")";
    };
    int32_t curbook = -1, curchap = 0;
    bool curempty = true;
    for (const std::size_t i : order) {
        const TextChapter& t = text[i];
        const int32_t named = bookof(t);
        std::string& bookname = r.booknames[static_cast<std::size_t>(t.book)];
        if (named == -2) {
            // A book the scheme lacks: named as the text gives it.
            if (bookname.empty())
                bookname = nameofcode(t.code).empty() ? t.code : nameofcode(t.code);
            disagrees(t, bookname + " " + std::to_string(t.number), -1);
            continue;
        }
        const Chapter due = following(v, curbook, curchap);
        const Places cand = candidates(v, curbook, curchap, curempty, named, t.number);
        VerseRun run;
        run.last = t.last;
        run.anchor = t.inorder;
        const Chapter at = choose(v, cand, t.empty ? nullptr : &run);
        if (curbook >= 0 && at != due && at.first <= curbook)
            ++r.unordered;
        std::tie(curbook, curchap) = at;
        curempty = t.empty;
        if (bookname.empty())
            bookname = nameof(curbook);
        const int32_t expected = v.versesin(curbook, curchap);
        if (expected >= 0) {
            auto&& cell = seen[static_cast<std::size_t>(curbook)][static_cast<std::size_t>(curchap - 1)];
            if (!cell)
                ++r.covered;
            cell = true;
        }
        const int64_t lacks = lacking(omitted, at, expected, t);
        if (lacks >= 0)
            r.omitted += lacks;
        else
            disagrees(t, nameof(curbook) + " " + std::to_string(curchap), expected);
    }
    if (r.disagree > shown)
        r.firsts += ", ...";
    return r;
}

// Of schemes that agree alike, a standard one (what USFM projects name)
// goes first; then one the text covers whole before one it covers in part;
// then the one that finds more of the text's missing verses on the omitted
// list (it tells why they are missing); else the order of their names.
bool better(const Rank& a, const Rank& b)
{
    return std::make_tuple(a.disagree, a.unordered, !a.standard, a.covered < a.chapters, -a.omitted) <
           std::make_tuple(b.disagree, b.unordered, !b.standard, b.covered < b.chapters, -b.omitted);
}

std::vector<Rank> rankall(const std::vector<Scheme>& schemes, const std::vector<TextChapter>& text, std::size_t books)
{
    std::vector<Rank> ranks;
    for (const Scheme& s : schemes)
        ranks.push_back(rankscheme(s, text, books));
    std::stable_sort(ranks.begin(), ranks.end(), better);
    return ranks;
}

// Each book goes to the scheme ranked first of those it disagrees with
// least; a book that disagrees with every scheme goes to none.
std::vector<BookGroup> bybook(const std::vector<Rank>& ranks, std::size_t books)
{
    if (ranks.empty() || ranks.front().disagree == 0)
        return {};
    std::vector<BookGroup> groups(ranks.size() + 1);
    for (std::size_t k = 0; k < books; ++k) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < ranks.size(); ++i)
            if (k < ranks[i].bookdisagree.size() && ranks[i].bookdisagree[k] < ranks[best].bookdisagree[k])
                best = i;
        if (k >= ranks[best].bookdisagree.size())
            continue;
        const std::size_t g = ranks[best].bookdisagree[k] > 0 ? ranks.size() : best;
        groups[g].books.push_back(ranks[best].booknames[k]);
        groups[g].index.push_back(k);
    }
    std::vector<BookGroup> found;
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (!groups[i].books.empty()) {
            groups[i].scheme = i < ranks.size() ? ranks[i].name : "";
            found.push_back(std::move(groups[i]));
        }
    const std::size_t fitted = found.size() - (!found.empty() && found.back().scheme.empty() ? 1 : 0);
    if (fitted < 2)
        return {};  // no mix of schemes fits better than the first
    return found;
}

// ---- Over the runs ------------------------------------------------------------------

void addranks(std::vector<Rank>& totals, const std::vector<Scheme>& schemes, const std::vector<TextChapter>& chapters,
              std::size_t books)
{
    totals.resize(schemes.size());
    for (std::size_t i = 0; i < schemes.size(); ++i) {
        const Rank k = rankscheme(schemes[i], chapters, books);
        Rank& t = totals[i];
        t.name = k.name;
        t.standard = k.standard;
        t.disagree += k.disagree;
        t.unordered += k.unordered;
        t.omitted += k.omitted;
        t.covered += k.covered;
        t.chapters += k.chapters;
    }
}

std::size_t bestoftotals(const std::vector<Rank>& totals)
{
    std::size_t best = 0;
    for (std::size_t i = 1; i < totals.size(); ++i)
        if (better(totals[i], totals[best]))
            best = i;
    return best;
}
