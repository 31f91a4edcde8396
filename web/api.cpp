// The page's door to the listing: a few C functions that the page's worker
// calls, compiled with the listing's own units to WebAssembly. Nothing here
// checks, decodes or plans: the checker, the decoder and the listing's plan
// of runs do, and the console's printers write what they find, so that the
// page's downloads are the console's output to the byte. This file adds
// only what the page shows beside them: the cell of the map each fault
// marks, the map itself, the sentence that sums up a run, and the lines
// around a fault.
//
//   vc_schemes()           the shipped versifications, embedded at
//                          /versifications: [{"name","books","chapters",
//                          "verses"}...], sorted by name.
//   vc_use_scheme(NAME)    the reference to check against: a shipped scheme
//   vc_use_reference(NAME, BYTES, N)
//                          or a reference (.vrs, JSON) file of the user's, as
//                          bytes: a .vrs file by its name or its first line,
//                          as the console tells them. 0, else 2 with the
//                          reason in vc_error(). NAME is what the page's
//                          sentences call it.
//   vc_reference()         that reference for the map: {"books":[{"name",
//                          "code","chapters":[verses of each]}...]}.
//   vc_look(NAME, P, N, WHOLE)
//                          what a file is, as the console tells it before it
//                          reads it, from its first N bytes (WHOLE: they are
//                          all of it): {"usfm","code","verdict","encoding",
//                          "skip"}; verdict why it is no text to check ("not
//                          a text (a PNG image), not checked", "empty, not
//                          checked"), or "" for a text; encoding "utf8",
//                          "utf16le" or "utf16be", as the decoder reads it;
//                          skip the bytes of its byte-order mark.
//   vc_plan(FILES)         the runs of the texts chosen, as the console plans
//                          them against the reference: FILES is [{"text",
//                          "name","usfm","code","operand"}...] (text the
//                          page's number for the file, operand the folder or
//                          file chosen it comes from); the answer
//                          [{"format","name","files":[text...]}...], format
//                          1 the "__" layout, 2 USFM, in the order to check.
//
// A run is what the console checks as one and sums up in one line: a "__"
// layout text, or all the USFM files of the choice as one Bible, fed in the
// reference's order of their books.
//
//   vc_begin(NAME, FORMAT, ACCEPT)
//                          starts a check; NAME is what its summary names,
//                          FORMAT as vc_plan gives it; ACCEPT 1 takes the
//                          shipped list of omitted verses, as the console's
//                          --accept omitted: they are kept back from the
//                          three below and counted as accepted in the
//                          summary. Not accepted, each is worded as a verse
//                          that many Bibles leave out, as in the console.
//                          0, else 2 with vc_error().
//   vc_guess_begin(NAME, FORMAT, FIRST)
//                          starts a guess of a run instead: its chapters
//                          kept, to rank the shipped schemes with; FIRST 1
//                          for the first run of a guess.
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
//   vc_said()              after vc_end: the page's sentence for the run
//                          ("No fault found in kjv.txt: all 66 books, ...",
//                          "damaged.txt: 5 faults in ..., checked against
//                          kjv.").
//   vc_map()               after vc_end: {"cells":[...],"headings":[...]}, per
//                          book of the reference a letter per chapter (c read
//                          and clean, f with faults, m never read), and per
//                          chapter where its heading is, [TEXT,LINE,COLUMN]
//                          or 0 for one never read.
//   vc_guess_end()         ends a run's guess: the shipped schemes ranked,
//                          best first, as --guess --json prints them for the
//                          run (JSON Lines); "" with vc_error() when no guess
//                          can be made.
//   vc_guessed()           after the runs' guesses: {"name","said"}: the
//                          scheme ranked first over all the runs, as -r guess
//                          takes it, and the page's sentence for the guess.
//   vc_error()             why the last call failed, as the console says it.
//
// The lines around a fault, found and decoded as the checker read them:
//
//   vc_context_begin(ENCODING, OFFSET, LINE, FIRST, LAST)
//                          the bytes to come start at OFFSET of the file, at
//                          the start of its line LINE (1 and the byte-order
//                          mark's length for its start, else a checkpoint
//                          told before); lines FIRST to LAST are wanted;
//                          ENCODING as vc_look told it.
//   vc_context_feed(P, N)  the next bytes; 1 while more are wanted.
//   vc_context_end(LINE, COLUMN)
//                          {"lines":[...],"eightBit":B,"checkpoints":[[OFFSET,
//                          LINE]...]}: each line {"n","text"}, the one LINE
//                          {"n","before","marked","after"} with the whole
//                          number at COLUMN marked (in any script's digits),
//                          else the one character there; a line that is no
//                          UTF-8 (an 8-bit text, whose bytes the checker
//                          reads as they are) has "bytes":true and its
//                          strings hold its bytes as the characters U+0000
//                          to U+00FF, for the page to show in a code page.
//                          The checkpoints are line starts about every MiB,
//                          for the next request to start nearer.
//
// Strings handed back stay valid until the next call.
#include "check/checker.h"
#include "check/kinds.h"
#include "guess/guess.h"
#include "operands/plan.h"
#include "operands/runreader.h"
#include "operands/sniff.h"
#include "print/accept.h"
#include "print/guess.h"
#include "print/printers.h"
#include "schemes/reference.h"
#include "schemes/schemes.h"
#include "system/files.h"
#include "system/status.h"
#include "text/decode.h"
#include "text/digits.h"

#include <emscripten/emscripten.h>

#include <nlohmann/json.hpp>

#include <algorithm>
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

// The cell of the map a fault marks, and where the table's first column
// says it is: the table of kinds tells both.
std::pair<int32_t, int32_t> cellof(const Fault& f, const Versification& v) { return mapcell(f, v); }

std::string placeof(const Fault& f, const Versification& v)
{
    const auto [b, c, verse] = mapplace(f, v);
    if (b < 0)
        return "";
    std::string s = v.names[static_cast<std::size_t>(b)];
    if (c < 0)
        return s;
    s += " " + std::to_string(c);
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

// A count with its thousands grouped, as the page writes big numbers.
std::string grouped(int64_t n)
{
    std::string digits = std::to_string(n < 0 ? -n : n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return (n < 0 ? "-" : "") + out;
}

// The page's sentence for a run: a clean text in words, not "0 faults" over
// an empty table; else the counts of the console's summary line.
std::string sentence(const Tally& t, const std::string& name, const std::string& refname, int32_t books)
{
    const auto many = [](int64_t n, const char* one, const char* more) {
        return grouped(n) + " " + (n == 1 ? one : more);
    };
    if (t.faults == 0)
        return "No fault found in " + name + ": " + (t.books == books ? "all " : "") +
               plural(t.books, "book", "books") + ", " + many(t.chapters, "chapter", "chapters") + " and " +
               many(t.verses, "verse", "verses") + " as " + refname + " numbers them" +
               (t.accepted > 0 ? "; " + plural(t.accepted, "omitted verse", "omitted verses") + " accepted." : ".");
    return name + ": " + plural(t.faults, "fault", "faults") + " in " + plural(t.books, "book", "books") + ", " +
           plural(t.chapters, "chapter", "chapters") + ", " + plural(t.verses, "verse", "verses") +
           ", checked against " + refname +
           (t.accepted > 0 ? "; " + plural(t.accepted, "fault", "faults") + " accepted." : ".");
}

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
                        {"place", placeof(f, v_)}});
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
        said = sentence(t, name, refname, v_.books());
    }

    std::ostringstream jsonout, textout, summaryout;
    std::string rows;
    std::string refname;  // what the page calls the reference
    std::string said;     // the run's sentence, once summed up
    Chaptermap map;

private:
    const Versification& v_;
    Files& files_;
    std::ostringstream discarded_;  // the text printer's summary line: the console's standard error
    std::unique_ptr<Printer> json_, text_, summary_;
};

// The check of a run going on in the page, or the gathering of a run's
// chapters for a guess.
struct PageCheck {
    // The omitted verses are always told to the checker, so that they are
    // worded as such; accepted, they go no further than the accepting
    // printer, which counts them in the summary instead. r outlives the
    // check: a reference is taken only after the run is ended.
    PageCheck(const Reference& r, const std::string& n, Format f, CheckOptions o, Acceptance a)
        : name(n), printer(std::make_unique<PagePrinter>(r.versification(), files)),
          accepting(std::make_unique<AcceptingPrinter>(*printer, std::move(a))),
          checker(std::make_unique<Checker>(r.versification(), *accepting, withomitted(o, r))), reader(*checker, f)
    {
        printer->refname = r.name();
    }
    PageCheck(const std::string& n, Format f)
        : name(n), collector(std::make_unique<Collector>()), reader(*collector, f)
    {
    }

    std::string name;    // what the summary, or the guess's trouble, names
    Files files;
    std::unique_ptr<PagePrinter> printer;
    std::unique_ptr<AcceptingPrinter> accepting;
    std::unique_ptr<Checker> checker;
    std::unique_ptr<Collector> collector;
    RunReader reader;     // last: it feeds the consumers above
    bool usfm = false;    // the files are USFM
    bool infile = false;  // a file is open
    bool ended = false;   // vc_end was called

private:
    static CheckOptions withomitted(CheckOptions o, const Reference& r)
    {
        o.omitted = &r.omitted();
        return o;
    }
};

// The lines around a fault, found in the bytes that follow a line start
// and decoded as the checker read them: the decoder is told the file's
// encoding by its byte-order mark, put before the bytes, wherever in the
// file they start. Line ends are the checker's: LF, CR LF or a lone CR.
class ContextLines : public Utf8Sink {
public:
    static constexpr int64_t checkpointevery = 1 << 20;

    ContextLines(Encoding e, int64_t offset, int64_t line, int64_t first, int64_t last)
        : enc_(e), offset_(offset), line_(line), first_(first), last_(last), lastcheckpoint_(offset)
    {
    }

    bool wanted() const { return !done_; }

    void encoding(Encoding, bool) override {}

    void text(const char* p, const char* e) override
    {
        for (; p < e && !done_; ++p) {
            const auto c = static_cast<unsigned char>(*p);
            // The file's bytes this one stands for: in UTF-16 a character's
            // lead byte stands for its unit (two for one past U+FFFF).
            const int64_t width = enc_ != Encoding::utf16le && enc_ != Encoding::utf16be ? 1
                                  : (c & 0xC0) == 0x80                                 ? 0
                                  : c >= 0xF0                                          ? 4
                                                                                       : 2;
            if (aftercr_) {
                aftercr_ = false;
                if (c == '\n') {
                    offset_ += width;
                    linestart();
                    continue;
                }
                linestart();
            }
            offset_ += width;
            if (c == '\n' || c == '\r') {
                endline();
                if (c == '\r')
                    aftercr_ = true;  // its LF, if one follows, ends the same line
                else
                    linestart();
                continue;
            }
            if (line_ >= first_)
                cur_ += static_cast<char>(c);
        }
    }

    // The bytes ended: the last line, cut off by the end of the file.
    void end()
    {
        if (!done_ && line_ >= first_ && line_ <= last_ && !cur_.empty())
            found_.emplace_back(line_, std::move(cur_));
        done_ = true;
    }

    std::string json(int64_t markline, int64_t column) const
    {
        ::json lines = ::json::array(), checkpoints = ::json::array();
        bool eightbit = false;
        for (const auto& [n, bytes] : found_) {
            const bool utf8 = wellformed(bytes);
            eightbit = eightbit || !utf8;
            ::json l = {{"n", n}};
            if (n != markline) {
                l["text"] = shown(bytes, utf8);
            } else {
                const std::size_t from = byteofcolumn(bytes, column);
                const std::size_t to = markedend(bytes, from, utf8);
                l["before"] = shown(bytes.substr(0, from), utf8);
                l["marked"] = shown(bytes.substr(from, to - from), utf8);
                l["after"] = shown(bytes.substr(to), utf8);
            }
            if (!utf8)
                l["bytes"] = true;
            lines.push_back(std::move(l));
        }
        for (const auto& [offset, line] : checkpoints_)
            checkpoints.push_back(::json::array({offset, line}));
        return dumped({{"lines", std::move(lines)}, {"eightBit", eightbit}, {"checkpoints", std::move(checkpoints)}});
    }

private:
    void endline()
    {
        if (line_ >= first_ && line_ <= last_)
            found_.emplace_back(line_, std::move(cur_));
        cur_.clear();
        if (line_ >= last_)
            done_ = true;
        ++line_;
    }

    void linestart()
    {
        if (offset_ - lastcheckpoint_ >= checkpointevery) {
            checkpoints_.emplace_back(offset_, line_);
            lastcheckpoint_ = offset_;
        }
    }

    static bool wellformed(const std::string& b)
    {
        const char* p = b.data();
        const char* e = p + b.size();
        while (p < e) {
            char32_t cp = 0;
            const std::size_t n = decodeutf8(p, e, cp);
            if (n == 0)
                return false;
            p += n;
        }
        return true;
    }

    // The bytes of an 8-bit line as the characters U+0000 to U+00FF.
    static std::string shown(const std::string& b, bool utf8)
    {
        if (utf8)
            return b;
        std::string out;
        for (const char c : b) {
            char form[4];
            out.append(form, encodeutf8(static_cast<unsigned char>(c), form));
        }
        return out;
    }

    // Where the checker's column falls in a line: it counts bytes, or in a
    // UTF-16 text characters.
    std::size_t byteofcolumn(const std::string& b, int64_t column) const
    {
        const int64_t col = column < 1 ? 1 : column;
        if (enc_ != Encoding::utf16le && enc_ != Encoding::utf16be)
            return static_cast<std::size_t>(std::min<int64_t>(col - 1, static_cast<int64_t>(b.size())));
        std::size_t at = 0;
        for (int64_t counted = 1; at < b.size() && counted < col; ++counted) {
            ++at;
            while (at < b.size() && (static_cast<unsigned char>(b[at]) & 0xC0) == 0x80)
                ++at;
        }
        return at;
    }

    // The end of what the mark covers from from: the whole number there, in
    // any script's digits, else the one character.
    static std::size_t markedend(const std::string& b, std::size_t from, bool utf8)
    {
        const char* p = b.data() + from;
        const char* e = b.data() + b.size();
        int value = 0;
        char32_t zero = 0;
        std::size_t at = from;
        while (const std::size_t n = utf8digit(b.data() + at, e, value, zero))
            at += n;
        if (at > from || p == e)
            return at;
        if (!utf8)
            return from + 1;
        char32_t cp = 0;
        const std::size_t n = decodeutf8(p, e, cp);
        return from + (n ? n : 1);
    }

    Encoding enc_;
    int64_t offset_;  // of the file's byte after the last one taken
    int64_t line_;    // the line being read
    int64_t first_, last_;
    int64_t lastcheckpoint_;
    bool aftercr_ = false;
    bool done_ = false;
    std::string cur_;  // the line being read, when wanted
    std::vector<std::pair<int64_t, std::string>> found_;
    std::vector<std::pair<int64_t, int64_t>> checkpoints_;
};

// The lines asked for, with the decoder that feeds them.
struct ContextRequest {
    ContextRequest(Encoding e, int64_t offset, int64_t line, int64_t first, int64_t last)
        : lines(e, offset, line, first, last), decoder(lines)
    {
        decoder.bytes(e == Encoding::utf16le ? "\xFF\xFE" : e == Encoding::utf16be ? "\xFE\xFF" : "\xEF\xBB\xBF",
                      e == Encoding::utf16le || e == Encoding::utf16be ? 2 : 3);
    }
    ContextLines lines;
    Decoder decoder;
};

struct Shipped {
    std::vector<Scheme> all;
    bool read = false;
};

Shipped shipped;                 // read once: they are part of the page
Reference reference;             // what the texts are checked against, by the name the page calls it
std::unique_ptr<PageCheck> run;  // the run going on, afresh for each
std::vector<Rank> guessed;       // each shipped scheme's counts over the runs of a guess, in their order
std::vector<Rank> lastranks;     // the ranking of the guess's last run
int guessruns = 0;               // the runs of the guess so far
std::unique_ptr<ContextRequest> context;  // the lines around a fault being found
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
                reference = Reference(scheme.v, name);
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
    if (!readscheme(in, name, v, err, base)) {
        why = err.str();
        return trouble;
    }
    reference = Reference(std::move(v), name);
    return clean;
}

EMSCRIPTEN_KEEPALIVE const char* vc_reference()
{
    const Versification& v = reference.versification();
    json books = json::array();
    for (std::size_t b = 0; b < v.verses.size(); ++b)
        books.push_back({{"name", v.names[b]},
                         {"code", b < v.codes.size() ? v.codes[b] : std::string()},
                         {"chapters", v.verses[b]}});
    return hand(dumped({{"books", std::move(books)}}));
}

EMSCRIPTEN_KEEPALIVE const char* vc_look(const char* name, const char* p, std::size_t n, int whole)
{
    const Look l = lookat(p, n, whole != 0);
    const bool utf16 = l.encoding == Encoding::utf16le || l.encoding == Encoding::utf16be;
    const std::string encoding = l.encoding == Encoding::utf16le   ? "utf16le"
                                 : l.encoding == Encoding::utf16be ? "utf16be"
                                                                   : "utf8";
    const std::size_t skip = l.marked ? (utf16 ? 2 : 3) : 0;
    const bool text = l.kind == Look::text;
    return hand(dumped({{"usfm", text && sniffstart(name, l.start) == Format::usfm},
                        {"code", text ? idcodestart(l.start) : std::string()},
                        {"verdict", verdict(l)},
                        {"encoding", encoding},
                        {"skip", skip}}));
}

EMSCRIPTEN_KEEPALIVE const char* vc_plan(const char* files)
{
    const json given = json::parse(files, nullptr, false);
    std::vector<std::string> operands;
    std::vector<RunFile> planned;
    std::vector<int64_t> texts;
    if (given.is_array())
        for (const json& f : given) {
            const std::string operand = f.value("operand", std::string());
            std::size_t k = 0;
            while (k < operands.size() && operands[k] != operand)
                ++k;
            if (k == operands.size())
                operands.push_back(operand);
            planned.push_back({f.value("name", std::string()), f.value("usfm", false) ? Format::usfm : Format::text,
                               f.value("code", std::string()), k});
            texts.push_back(f.value("text", int64_t{-1}));
        }
    const Versification& v = reference.versification();
    json runs = json::array();
    for (const PlannedRun& r : planruns(operands, planned, v.verses.empty() ? nullptr : &v)) {
        json numbers = json::array();
        for (const std::size_t i : r.files)
            numbers.push_back(texts[i]);
        runs.push_back({{"format", r.format == Format::usfm ? 2 : 1}, {"name", r.name}, {"files", std::move(numbers)}});
    }
    return hand(dumped(runs));
}

EMSCRIPTEN_KEEPALIVE int vc_begin(const char* name, int format, int accept)
{
    run.reset();
    Format f{};
    if (!formatof(format, f))
        return trouble;
    if (reference.versification().verses.empty()) {
        why = "versecheck: no reference to check against\n";
        return trouble;
    }
    CheckOptions o;
    o.explicitbooks = f == Format::usfm;
    Acceptance a;
    a.omitted = accept != 0;
    run = std::make_unique<PageCheck>(reference, name, f, o, std::move(a));
    return clean;
}

EMSCRIPTEN_KEEPALIVE int vc_guess_begin(const char* name, int format, int first)
{
    run.reset();
    if (first != 0) {
        guessed.clear();
        guessruns = 0;
    }
    Format f{};
    if (!formatof(format, f))
        return trouble;
    if (!readshipped()) {
        why = "versecheck: no shipped versification to guess from\n";
        return trouble;
    }
    run = std::make_unique<PageCheck>(name, f);
    run->usfm = f == Format::usfm;
    return clean;
}

EMSCRIPTEN_KEEPALIVE void vc_file(const char* name, int text)
{
    if (!run || run->ended)
        return;
    if (run->infile)
        run->reader.endfile();
    run->files.add(name, text);
    run->reader.file(name);
    run->infile = true;
}

EMSCRIPTEN_KEEPALIVE void vc_feed(const char* p, std::size_t n)
{
    if (run && run->infile)
        run->reader.bytes(p, n);
}

EMSCRIPTEN_KEEPALIVE void vc_endfile()
{
    if (run && run->infile)
        run->reader.endfile();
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

EMSCRIPTEN_KEEPALIVE const char* vc_said()
{
    return hand(run && run->printer && run->ended ? run->printer->said : "");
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
    const Collector& c = *run->collector;
    if (c.chapters.empty()) {
        std::ostringstream err;
        complain(err, run->name, nothingtoguess(run->usfm));
        why = err.str();
        run.reset();
        return hand("");
    }
    lastranks = rankall(shipped.all, c.chapters, c.books.size());
    addranks(guessed, shipped.all, c.chapters, c.books.size());
    ++guessruns;
    std::ostringstream out;
    guessjson(out, run->name, lastranks, bybook(lastranks, c.books.size()));
    run.reset();
    return handstream(out);
}

// The best over all the runs, as -r guess takes it; a guess of one run is
// said with its chapters that disagree, which the counts summed over runs
// leave out.
EMSCRIPTEN_KEEPALIVE const char* vc_guessed()
{
    if (guessed.empty())
        return hand("");
    std::vector<Rank> ranks = guessruns == 1 ? lastranks : guessed;
    if (guessruns != 1)
        std::stable_sort(ranks.begin(), ranks.end(), better);
    return hand(dumped({{"name", guessed[bestoftotals(guessed)].name}, {"said", guesssentence(ranks)}}));
}

EMSCRIPTEN_KEEPALIVE void vc_context_begin(const char* encoding, double offset, double line, double first, double last)
{
    const std::string_view e(encoding);
    const Encoding enc = e == "utf16le" ? Encoding::utf16le : e == "utf16be" ? Encoding::utf16be : Encoding::utf8;
    context = std::make_unique<ContextRequest>(enc, static_cast<int64_t>(offset), static_cast<int64_t>(line),
                                               static_cast<int64_t>(first), static_cast<int64_t>(last));
}

EMSCRIPTEN_KEEPALIVE int vc_context_feed(const char* p, std::size_t n)
{
    if (!context || !context->lines.wanted())
        return 0;
    context->decoder.bytes(p, n);
    return context->lines.wanted() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* vc_context_end(double line, double column)
{
    if (!context)
        return hand("");
    context->decoder.end();
    context->lines.end();
    std::string found = context->lines.json(static_cast<int64_t>(line), static_cast<int64_t>(column));
    context.reset();
    return hand(std::move(found));
}

}  // extern "C"
