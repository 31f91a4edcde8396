// The guess: a text's chapters against every scheme.
#include "guess.h"

#include "schemes/omitted.h"
#include "versecheck.h"

#include <algorithm>
#include <cctype>
#include <tuple>

// ---- Collecting the text's chapters ----------------------------------------------

void Collector::close()
{
    if (open_) {
        chapters.back().last = run_.prv;
        chapters.back().inorder = run_.anchor;
    }
    open_ = false;
    run_ = {};
}

// A USFM file whose first marker is no \id: the book its name gives, never
// more of the book before.
void Collector::newfile(const Place& at)
{
    filestart_ = false;
    if (!code_.empty())
        code_ = codeinname(at.file);
}

void Collector::book(std::string_view code, const Place&)
{
    filestart_ = false;
    close();
    title_ = false;
    code_ = code;
}

void Collector::heading(const Heading& h, const Place& at)
{
    if (filestart_ && h.inbook) {
        close();
        code_ = codeinname(at.file);
        filestart_ = false;
    }
    if (h.number < 0 && !h.inbook) {
        title_ = true;
        titlekey_ = h.key;
        return;
    }
    title_ = false;
    if (h.inbook && code_.empty())
        return;  // a chapter of no book
    close();
    if (chapters.size() < mostchapters) {
        chapters.push_back({h.inbook ? std::string() : std::string(h.key), h.inbook ? code_ : "", h.number});
        open_ = true;
    }
}

void Collector::verse(const Verse& v, const Place& at)
{
    if (filestart_)
        newfile(at);
    if (title_) {
        title_ = false;
        close();
        if (chapters.size() < mostchapters) {
            chapters.push_back({titlekey_, "", -1});
            open_ = true;
        }
    }
    if (!open_)
        return;
    chapters.back().empty = false;
    const int32_t n = v.first >= 0 ? v.first : run_.prv + (run_.prv < INT32_MAX);
    if (v.part != 0 && n == run_.prv)
        return;  // a part of the verse before
    const int32_t before = run_.prv;
    if (!run_.take(n)) {
        if (int64_t{n} == int64_t{before} + 2)
            chapters.back().alone.push_back(before + 1);
        run_.wrong(n);
    }
    if (v.first >= 0 && v.last > n)
        run_.prv = v.last;  // a bridge: the verses to its second number
}

void Collector::endfile(const Place&)
{
    filestart_ = true;
    title_ = false;
    close();
}

// ---- Ranking ---------------------------------------------------------------------------

namespace {

std::string lower(const std::string& s)
{
    std::string k;
    for (const char c : s)
        k += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return k;
}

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
// Hebrew orders) are told apart by the headings out of the scheme's order.
Rank rankscheme(const Scheme& s, const std::vector<TextChapter>& text)
{
    const Versification& v = s.v;
    std::vector<std::pair<std::string, int32_t>> keys;
    for (std::size_t b = 0; b < v.names.size(); ++b)
        keys.emplace_back(lower(v.names[b]), static_cast<int32_t>(b));
    std::sort(keys.begin(), keys.end());
    const auto lookup = [&](const std::string& key) {
        const auto it = std::lower_bound(keys.begin(), keys.end(), std::make_pair(key, int32_t{-1}));
        return !key.empty() && it != keys.end() && it->first == key ? it->second : -1;
    };
    const auto ofcode = [&](const std::string& code) {
        for (std::size_t b = 0; b < v.codes.size(); ++b)
            if (!code.empty() && lower(v.codes[b]) == lower(code))
                return static_cast<int32_t>(b);
        return int32_t{-2};  // a book the scheme lacks
    };
    const auto versesof = [&](int32_t b, int32_t c) {
        return b >= 0 && static_cast<std::size_t>(b) < v.verses.size() && c >= 1 &&
                       static_cast<std::size_t>(c) <= v.verses[static_cast<std::size_t>(b)].size()
                   ? v.verses[static_cast<std::size_t>(b)][static_cast<std::size_t>(c - 1)]
                   : -1;
    };
    const std::vector<Verseref> omitted = omittedverses(v);
    std::vector<std::vector<bool>> seen(v.verses.size());
    Rank r;
    r.name = s.name;
    r.standard = s.origin == "standard";
    for (std::size_t b = 0; b < v.verses.size(); ++b) {
        seen[b].assign(v.verses[b].size(), false);
        r.chapters += static_cast<int64_t>(v.verses[b].size());
    }
    int shown = 0;
    const auto names = [&](int32_t b, int32_t c) {
        return (b >= 0 && static_cast<std::size_t>(b) < v.names.size() ? v.names[static_cast<std::size_t>(b)]
                                                                       : std::string("book ") + std::to_string(b + 1)) +
               " " + std::to_string(c);
    };
    int32_t curbook = -1, curchap = 0;
    bool curempty = true;
    for (const TextChapter& t : text) {
        const int32_t named = t.code.empty() ? lookup(t.key) : ofcode(t.code);
        if (named == -2) {
            ++r.disagree;  // a book the scheme lacks
            continue;
        }
        const Chapter due = Checker::following(v, curbook, curchap);
        const Places cand = Checker::candidates(v, curbook, curchap, curempty, named, t.number);
        VerseRun run;
        run.prv = t.last;
        run.anchor = t.inorder;
        const Chapter at = Checker::choose(v, cand, t.empty ? nullptr : &run);
        if (curbook >= 0 && at != due)
            ++r.unordered;
        std::tie(curbook, curchap) = at;
        curempty = t.empty;
        const int32_t expected = versesof(curbook, curchap);
        if (expected >= 0) {
            auto&& cell = seen[static_cast<std::size_t>(curbook)][static_cast<std::size_t>(curchap - 1)];
            if (!cell)
                ++r.covered;
            cell = true;
        }
        const int64_t lacks = lacking(omitted, at, expected, t);
        if (lacks >= 0)
            r.omitted += lacks;
        else if (++r.disagree <= 3)
            r.firsts += (shown++ ? ", " : ": ") + names(curbook, curchap) + " (text " + std::to_string(t.last) +
                        ", " + s.name + " " + (expected < 0 ? std::string("none") : std::to_string(expected)) + ")";
    }
    if (r.disagree > 3)
        r.firsts += ", ...";
    return r;
}

std::vector<Rank> rankall(const std::vector<Scheme>& schemes, const std::vector<TextChapter>& text)
{
    std::vector<Rank> ranks;
    for (const Scheme& s : schemes)
        ranks.push_back(rankscheme(s, text));
    // Of schemes that agree alike, a standard one (what USFM projects name)
    // goes first; then one the text covers whole before one it covers in
    // part; then the one that finds more of the text's missing verses on the
    // omitted list (it tells why they are missing); else the order of their
    // names.
    std::stable_sort(ranks.begin(), ranks.end(), [](const Rank& a, const Rank& b) {
        return std::make_tuple(a.disagree, a.unordered, !a.standard, a.covered < a.chapters, -a.omitted) <
               std::make_tuple(b.disagree, b.unordered, !b.standard, b.covered < b.chapters, -b.omitted);
    });
    return ranks;
}
