// The page's door to the listing: a few C functions that the page's worker
// calls, compiled with the listing's own units to WebAssembly. Nothing here
// checks a text: the checker does, and the console's printers write what it
// finds, so that the page's downloads are the console's output to the byte.
// This file adds only what the page shows beside them: the cell of the map
// each fault marks, and the map itself.
//
//   vc_features()          {"usfm":B,"accept":B,"vrs":B}: which of the
//                          page's choices the build serves (accept: the
//                          shipped list of omitted verses).
//   vc_schemes()           the shipped versifications, embedded at
//                          /versifications: [{"name","books","chapters",
//                          "verses"}...], sorted by name.
//   vc_use_scheme(NAME)    the reference to check against: a shipped scheme
//   vc_use_reference(NAME, BYTES, N)
//                          or a reference (or .vrs) file of the user's, as
//                          bytes: a .vrs file by its name or its first line,
//                          as the console tells them. 0, else 2 with the
//                          reason in vc_error().
//   vc_reference()         that reference for the map: {"books":[{"name",
//                          "code","chapters":[verses of each]}...]}.
//   vc_sniff(NAME, P, N)   what a file is by its name and first bytes (the
//                          console looks at 64 KiB): {"usfm":B,"code":"GEN"},
//                          code the book its \id names, or "".
//   vc_look(NAME, P, N, WHOLE)
//                          the same, and more, as the console tells a file
//                          before it reads it (WHOLE: the N bytes are all of
//                          it): {"usfm","code","verdict","encoding","skip"};
//                          verdict why it is no text to check ("not a text
//                          (a PNG image), not checked", "empty, not
//                          checked"), or "" for a text; encoding "utf8",
//                          "utf16le" or "utf16be", as the decoder reads it;
//                          skip the bytes of its byte-order mark.
//   vc_decode(ENCODING, P, N)
//                          bytes of a file (whole units, from a line's start)
//                          as the decoder gives them to the readers, in
//                          UTF-8: what the page shows around a fault. The
//                          bytes of an 8-bit text pass through as they are.
//                          vc_decoded() is their length.
//
// A run is what the console checks as one and sums up in one line: a "__"
// layout text, or all the USFM files of the choice as one Bible, fed in the
// reference's order of their books.
//
//   vc_begin(NAME, FORMAT, ACCEPT)
//                          starts a check; NAME is what its summary names,
//                          FORMAT 1 the "__" layout, 2 USFM; ACCEPT 1 takes
//                          the shipped list of omitted verses, as the
//                          console's --accept omitted: they are kept back
//                          from the three below and counted as accepted in
//                          the summary. Not accepted, each is worded as a
//                          verse that many Bibles leave out, as in the
//                          console. 0, else 2 with vc_error().
//   vc_guess_begin(NAME, FORMAT)
//                          starts a guess instead: the run's chapters kept,
//                          to rank the shipped schemes with.
//   vc_file(NAME, TEXT)    a file of the run starts; TEXT is the page's
//                          number for it, told back with each fault and
//                          heading in it.
//   vc_feed(P, N)          the file's next piece, in order.
//   vc_endfile()           the file ends.
//   vc_faults()            the faults found since the last call as the
//                          console's --json prints them, one JSON line each;
//   vc_lines()             the same as the console prints them,
//                          "FILE:LINE:COLUMN: message" lines;
//   vc_rows()              and for the page, in the same order, one JSON
//                          line each: {"text","book","chapter","place"}:
//                          the file (TEXT), the cell of the map the fault
//                          marks (book from 0, chapter from 1; -1 for none,
//                          chapter -1 alone for a fault of a whole book),
//                          and "Book C:V", "Book C", "Book" or "".
//   vc_end()               ends the check: the last faults wait in the three
//                          above; returns the summary line as --json prints
//                          it (the console's text output has it on standard
//                          error, so the text download goes without).
//   vc_map()               after vc_end: {"cells":[...],"headings":[...]}, per
//                          book of the reference a letter per chapter (c read
//                          and clean, f with faults, m never read), and per
//                          chapter where its heading is, [TEXT,LINE,COLUMN]
//                          or 0 for one never read.
//   vc_guess_end()         ends a guess: the shipped schemes ranked, best
//                          first, [{"name","disagree","omitted","unordered",
//                          "covered","chapters"}...] as --guess --json gives
//                          them (omitted: the verses of the shipped list the
//                          text lacks in chapters that agree); ""
//                          with vc_error() when no guess can be made.
//   vc_error()             why the last call failed, as the console says it.
//
// Strings handed back stay valid until the next call.
#include "text/names.h"
#include "guess.h"
#include "listing.h"
#include "print/accept.h"
#include "print/printers.h"
#include "schemes/omitted.h"
#include "schemes/schemes.h"
#include "text/decode.h"

#include <emscripten/emscripten.h>

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using json = nlohmann::ordered_json;

std::string dumped(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

bool inside(const Versification& v, int32_t b, int32_t c)
{
    return b >= 0 && static_cast<std::size_t>(b) < v.verses.size() && c >= 1 &&
           static_cast<std::size_t>(c) <= v.verses[static_cast<std::size_t>(b)].size();
}

bool isbook(const Versification& v, int32_t b) { return b >= 0 && static_cast<std::size_t>(b) < v.verses.size(); }

// The cell of the map a fault marks: the chapter it is in, the chapter whose
// heading is missing, the reference's last for a text that goes on past it;
// a fault of a whole book marks its row alone; none for a text with no
// heading, a marker of no known book, or a marker whose chapter is not told.
std::pair<int32_t, int32_t> cellof(const Fault& f, const Versification& v)
{
    switch (f.kind) {
    case Faultkind::none:
    case Faultkind::nobook:
    case Faultkind::bookunknown:
        return {-1, -1};
    case Faultkind::bookmissing:
    case Faultkind::booktwice:
    case Faultkind::nochapter:
        return isbook(v, f.book) ? std::pair{f.book, -1} : std::pair{-1, -1};
    case Faultkind::noheading:
        return inside(v, f.duebook, f.duechap) ? std::pair{f.duebook, f.duechap} : std::pair{-1, -1};
    case Faultkind::past:
        if (v.verses.empty() || v.verses.back().empty())
            return {-1, -1};
        return {static_cast<int32_t>(v.verses.size() - 1), static_cast<int32_t>(v.verses.back().size())};
    default:
        return inside(v, f.book, f.chap) ? std::pair{f.book, f.chap} : std::pair{-1, -1};
    }
}

// Where a fault is, as the table's first column says it: its cell, and the
// verse it is about; a missing heading as its message starts, by the
// chapter the verse 1 is read in (its cell is the chapter whose heading is
// missing).
std::string placeof(const Fault& f, const Versification& v, int32_t b, int32_t c)
{
    if (f.kind == Faultkind::noheading && inside(v, f.book, f.chap))
        return v.names[static_cast<std::size_t>(f.book)] + " " + std::to_string(f.chap);
    if (b < 0)
        return "";
    std::string s = v.names[static_cast<std::size_t>(b)];
    if (c < 0)
        return s;
    s += " " + std::to_string(c);
    const int32_t verse = f.kind == Faultkind::noheading ? 1 : subject(f)[2];
    if (verse > 0)
        s += ":" + std::to_string(verse);
    return s;
}

// The chapters of the map: read, with faults, never read; and where each
// read chapter's heading is.
class Chaptermap {
public:
    explicit Chaptermap(const Versification& v)
    {
        for (const auto& book : v.verses) {
            cells_.emplace_back(book.size(), 'm');
            headings_.emplace_back(book.size(), Heading{});
        }
    }

    void read(int32_t b, int32_t c, int text, const Place& at)
    {
        char& x = cell(b, c);
        if (x == 'm')
            x = 'c';
        Heading& h = headings_[static_cast<std::size_t>(b)][static_cast<std::size_t>(c - 1)];
        if (h.text < 0)
            h = {text, at.line, at.col};
    }

    void faulty(int32_t b, int32_t c) { cell(b, c) = 'f'; }

    std::string json() const
    {
        ::json cells = ::json::array(), headings = ::json::array();
        for (std::size_t b = 0; b < cells_.size(); ++b) {
            cells.push_back(cells_[b]);
            ::json book = ::json::array();
            for (const Heading& h : headings_[b])
                book.push_back(h.text < 0 ? ::json(0) : ::json::array({h.text, h.line, h.col}));
            headings.push_back(std::move(book));
        }
        return dumped({{"cells", std::move(cells)}, {"headings", std::move(headings)}});
    }

private:
    struct Heading {
        int text = -1;
        int64_t line = 0, col = 0;
    };
    char& cell(int32_t b, int32_t c) { return cells_[static_cast<std::size_t>(b)][static_cast<std::size_t>(c - 1)]; }

    std::vector<std::string> cells_;             // [book][chapter - 1]: c, f or m
    std::vector<std::vector<Heading>> headings_;  // [book][chapter - 1]
};

// The files of a run, by the names the faults' places hold, with the
// page's number for each.
class Files {
public:
    void add(const std::string& name, int text) { all_.emplace_back(name, text); }

    int textof(std::string_view name)
    {
        if (last_ < all_.size() && all_[last_].first == name)
            return all_[last_].second;
        for (std::size_t i = all_.size(); i-- > 0;)
            if (all_[i].first == name) {
                last_ = i;
                return all_[i].second;
            }
        return -1;
    }

private:
    std::vector<std::pair<std::string, int>> all_;
    std::size_t last_ = 0;
};

// What the checker finds, to the console's two printers and to the page's
// rows and map; each kept until the page takes it.
class PagePrinter : public Printer {
public:
    PagePrinter(const Versification& v, Files& files)
        : map(v), v_(v), files_(files), json_(jsonprinter(jsonout)), text_(textprinter(textout, discarded_)),
          summary_(jsonprinter(summaryout))
    {
    }

    void fault(const Fault& f, const Versification& v) override
    {
        json_->fault(f, v);
        text_->fault(f, v);
        const auto [b, c] = cellof(f, v_);
        if (c > 0)
            map.faulty(b, c);
        rows += dumped({{"text", files_.textof(f.at.file)},
                        {"book", b},
                        {"chapter", c},
                        {"place", placeof(f, v_, b, c)}});
        rows += '\n';
    }

    void chapter(int32_t book, int32_t chap, const Place& at) override
    {
        if (inside(v_, book, chap))
            map.read(book, chap, files_.textof(at.file), at);
    }

    void summary(const Tally& t, const std::string& name) override
    {
        summary_->summary(t, name);
        text_->summary(t, name);
    }

    std::ostringstream jsonout, textout, summaryout;
    std::string rows;
    Chaptermap map;

private:
    const Versification& v_;
    Files& files_;
    std::ostringstream discarded_;  // the text printer's summary line: the console's standard error
    std::unique_ptr<Printer> json_, text_, summary_;
};

// One run: a check, or the gathering of a guess.
struct Run {
    // The omitted verses are always told to the checker, so that they are
    // worded as such; accepted, they go no further than the accepting
    // printer, which counts them in the summary instead.
    Run(const Versification& v, const std::string& n, Format f, CheckOptions o, Acceptance a)
        : name(n), omitted(omittedverses(v)), printer(std::make_unique<PagePrinter>(v, files)),
          accepting(std::make_unique<AcceptingPrinter>(*printer, std::move(a))),
          checker(std::make_unique<Checker>(v, *accepting, withomitted(o))), session(*checker, f)
    {
    }
    Run(const std::string& n, Format f) : name(n), collector(std::make_unique<Collector>()), session(*collector, f) {}

    std::string name;    // what the summary, or the guess's trouble, names
    Files files;
    std::vector<Verseref> omitted;  // the shipped list in the reference, which the checker points at
    std::unique_ptr<PagePrinter> printer;
    std::unique_ptr<AcceptingPrinter> accepting;
    std::unique_ptr<Checker> checker;
    std::unique_ptr<Collector> collector;
    Session session;     // last: it feeds the consumers above
    bool usfm = false;    // the files are USFM
    bool infile = false;  // a file is open
    bool ended = false;   // vc_end was called

private:
    CheckOptions withomitted(CheckOptions o) const
    {
        o.omitted = &omitted;
        return o;
    }
};

struct Shipped {
    std::vector<Scheme> all;
    bool read = false;
};

Shipped shipped;                 // read once: they are part of the page
Versification reference;         // what the texts are checked against
std::unique_ptr<Run> run;        // the run going on, afresh for each
std::string handed;              // the last string handed to the page
std::string why;                 // why the last call failed

const char* hand(std::string s)
{
    handed = std::move(s);
    return handed.c_str();
}

const char* handstream(std::ostringstream& s)
{
    handed = s.str();
    s.str("");
    return handed.c_str();
}

// A .vrs file: its name ends in .vrs (in any case), or its first line (after
// a byte-order mark) starts "# Versification", which no reference file does.
bool isvrs(const std::string& name, const std::string& bytes)
{
    std::string ext = name.size() >= 4 ? name.substr(name.size() - 4) : "";
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t skip = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    return ext == ".vrs" || bytes.compare(skip, 15, "# Versification") == 0;
}

// A JSON versification, by its name or its first character.
bool isjson(const std::string& name, const std::string& bytes)
{
    std::string ext = name.size() >= 5 ? name.substr(name.size() - 5) : "";
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t skip = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    return ext == ".json" || (bytes.size() > skip && bytes[skip] == '{');
}

bool readshipped()
{
    if (!shipped.read) {
        std::ostringstream err;
        shipped.read = true;
        if (!readschemes("/versifications", shipped.all, err))
            why = err.str();
    }
    return !shipped.all.empty();
}

bool formatof(int format, Format& f)
{
    if (format != 1 && format != 2) {
        why = "versecheck: the format of a text is 1 (the __ layout) or 2 (USFM)\n";
        return false;
    }
    f = format == 1 ? Format::text : Format::usfm;
    return true;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* vc_features()
{
    return hand("{\"usfm\":true,\"accept\":true,\"vrs\":true,\"json\":true}");
}

EMSCRIPTEN_KEEPALIVE const char* vc_error() { return why.c_str(); }

EMSCRIPTEN_KEEPALIVE const char* vc_schemes()
{
    json all = json::array();
    if (readshipped())
        for (const Scheme& scheme : shipped.all) {
            int64_t chapters = 0, verses = 0;
            for (const auto& book : scheme.v.verses) {
                chapters += static_cast<int64_t>(book.size());
                for (const int32_t n : book)
                    verses += n;
            }
            all.push_back({{"name", scheme.name},
                           {"books", scheme.v.verses.size()},
                           {"chapters", chapters},
                           {"verses", verses}});
        }
    return hand(dumped(all));
}

EMSCRIPTEN_KEEPALIVE int vc_use_scheme(const char* name)
{
    run.reset();
    if (readshipped())
        for (const Scheme& scheme : shipped.all)
            if (scheme.name == name) {
                reference = scheme.v;
                return clean;
            }
    why = std::string("versecheck: ") + name + ": no such shipped versification\n";
    return trouble;
}

EMSCRIPTEN_KEEPALIVE int vc_use_reference(const char* name, const char* bytes, std::size_t n)
{
    run.reset();
    const std::string text(bytes, n);
    std::istringstream in(text);
    std::ostringstream err;
    Versification v;
    // A JSON one may be based on a shipped scheme.
    const auto base = [](const std::string& scheme, Versification& b) {
        if (readshipped())
            for (const Scheme& s : shipped.all)
                if (s.name == scheme) {
                    b = s.v;
                    return true;
                }
        return false;
    };
    if (!(isjson(name, text) ? readjsonscheme(in, name, v, err, base)
          : isvrs(name, text) ? readvrs(in, name, v, err)
                              : readversification(in, name, v, err))) {
        why = err.str();
        return trouble;
    }
    reference = std::move(v);
    return clean;
}

EMSCRIPTEN_KEEPALIVE const char* vc_reference()
{
    json books = json::array();
    for (std::size_t b = 0; b < reference.verses.size(); ++b)
        books.push_back({{"name", reference.names[b]},
                         {"code", b < reference.codes.size() ? reference.codes[b] : std::string()},
                         {"chapters", reference.verses[b]}});
    return hand(dumped({{"books", std::move(books)}}));
}

EMSCRIPTEN_KEEPALIVE const char* vc_sniff(const char* name, const char* p, std::size_t n)
{
    return hand(dumped({{"usfm", sniff(name, p, n) == Format::usfm}, {"code", idcode(p, n)}}));
}

EMSCRIPTEN_KEEPALIVE const char* vc_look(const char* name, const char* p, std::size_t n, int whole)
{
    const Look l = lookat(p, n, whole != 0);
    const std::string_view head(p, n);
    std::string encoding = "utf8";
    std::size_t skip = head.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    if (l.encoding == Encoding::utf16le || l.encoding == Encoding::utf16be) {
        const bool le = l.encoding == Encoding::utf16le;
        encoding = le ? "utf16le" : "utf16be";
        skip = head.substr(0, 2) == (le ? "\xFF\xFE" : "\xFE\xFF") ? 2 : 0;
    }
    const bool text = l.kind == Look::text;
    return hand(dumped({{"usfm", text && sniffstart(name, l.start) == Format::usfm},
                        {"code", text ? idcodestart(l.start) : std::string()},
                        {"verdict", verdict(l)},
                        {"encoding", encoding},
                        {"skip", skip}}));
}

// The decoder reads a byte-order mark as its encoding, and drops it: a mark
// put before the bytes makes it read them as the file was read, wherever
// they come from in it.
EMSCRIPTEN_KEEPALIVE const char* vc_decode(const char* encoding, const char* p, std::size_t n)
{
    struct Collect : Utf8Sink {
        std::string s;
        void encoding(Encoding, bool) override {}
        void text(const char* b, const char* e) override { s.append(b, e); }
    } c;
    Decoder d(c);
    const std::string_view e(encoding);
    if (e == "utf16le")
        d.bytes("\xFF\xFE", 2);
    else if (e == "utf16be")
        d.bytes("\xFE\xFF", 2);
    else
        d.bytes("\xEF\xBB\xBF", 3);
    d.bytes(p, n);
    d.end();
    return hand(std::move(c.s));
}

EMSCRIPTEN_KEEPALIVE std::size_t vc_decoded() { return handed.size(); }

EMSCRIPTEN_KEEPALIVE int vc_begin(const char* name, int format, int accept)
{
    run.reset();
    Format f{};
    if (!formatof(format, f))
        return trouble;
    if (reference.verses.empty()) {
        why = "versecheck: no reference to check against\n";
        return trouble;
    }
    CheckOptions o;
    o.explicitbooks = f == Format::usfm;
    Acceptance a;
    a.omitted = accept != 0;
    run = std::make_unique<Run>(reference, name, f, o, std::move(a));
    return clean;
}

EMSCRIPTEN_KEEPALIVE int vc_guess_begin(const char* name, int format)
{
    run.reset();
    Format f{};
    if (!formatof(format, f))
        return trouble;
    if (!readshipped()) {
        why = "versecheck: no shipped versification to guess from\n";
        return trouble;
    }
    run = std::make_unique<Run>(name, f);
    run->usfm = f == Format::usfm;
    return clean;
}

EMSCRIPTEN_KEEPALIVE void vc_file(const char* name, int text)
{
    if (!run || run->ended)
        return;
    if (run->infile)
        run->session.endfile();
    run->files.add(name, text);
    run->session.file(name);
    run->infile = true;
}

EMSCRIPTEN_KEEPALIVE void vc_feed(const char* p, std::size_t n)
{
    if (run && run->infile)
        run->session.bytes(p, n);
}

EMSCRIPTEN_KEEPALIVE void vc_endfile()
{
    if (run && run->infile)
        run->session.endfile();
    if (run)
        run->infile = false;
}

EMSCRIPTEN_KEEPALIVE const char* vc_faults()
{
    return run && run->printer ? handstream(run->printer->jsonout) : hand("");
}

EMSCRIPTEN_KEEPALIVE const char* vc_lines()
{
    return run && run->printer ? handstream(run->printer->textout) : hand("");
}

EMSCRIPTEN_KEEPALIVE const char* vc_rows()
{
    return run && run->printer ? hand(std::exchange(run->printer->rows, std::string())) : hand("");
}

EMSCRIPTEN_KEEPALIVE const char* vc_end()
{
    if (!run || !run->checker || run->ended)
        return hand("");
    vc_endfile();
    run->ended = true;
    run->accepting->summary(run->checker->finish(), run->name);
    return handstream(run->printer->summaryout);
}

EMSCRIPTEN_KEEPALIVE const char* vc_map()
{
    return hand(run && run->printer && run->ended ? run->printer->map.json() : "");
}

EMSCRIPTEN_KEEPALIVE const char* vc_guess_end()
{
    if (!run || !run->collector)
        return hand("");
    vc_endfile();
    const std::vector<TextChapter>& chapters = run->collector->chapters;
    if (chapters.empty()) {
        std::ostringstream err;
        complain(err, run->name, run->usfm ? "no chapter (\\c) found: nothing to guess from"
                                           : "no chapter heading (a line that starts with __) "
                                             "found: nothing to guess from");
        why = err.str();
        run.reset();
        return hand("");
    }
    json ranks = json::array();
    for (const Rank& k : rankall(shipped.all, chapters))
        ranks.push_back({{"name", k.name},
                         {"disagree", k.disagree},
                         {"omitted", k.omitted},
                         {"unordered", k.unordered},
                         {"covered", k.covered},
                         {"chapters", k.chapters}});
    run.reset();
    return hand(dumped(ranks));
}

}  // extern "C"
