// The page's door to the listing: a few C functions that the page's worker
// calls, compiled with the listing's own units to WebAssembly. Nothing here
// checks a text: the listing does; this file hands its results over as
// JSON text and keeps the page's map of chapters.
//
// What the page needs from the C++ side, and where it comes from today:
//
//   vc_features()          {"usfm":B,"accept":B,"vrs":B}: which of the
//                          page's choices the build serves. USFM texts and
//                          the accept list of omitted verses are false until
//                          the checker reads them; "vrs" is true once a .vrs
//                          reader (readvrs) is linked in.
//   vc_schemes()           the shipped versifications, embedded at
//                          /versifications: [{"name","books","chapters",
//                          "verses"}...], sorted by name.
//   vc_use_scheme(NAME)    the reference to check against: a shipped scheme
//   vc_use_reference(NAME, BYTES, N)
//                          or a reference (or .vrs) file of the user's, as
//                          bytes. 0, else 2 with the reason in vc_error().
//   vc_reference()         that reference for the map: {"books":[{"name",
//                          "chapters":[verses of each]}...]}.
//   vc_begin(NAME, FORMAT, ACCEPT)
//                          starts a text (FORMAT 0 by its looks, 1 the "__"
//                          layout, 2 USFM; today 0 reads the "__" layout and
//                          2 is refused), with the shipped list of omitted
//                          verses accepted when ACCEPT is 1 (refused today);
//                          0, else 2 with vc_error().
//   vc_feed(P, N)          the text's next piece, in order.
//   vc_faults()            the faults found since the last call, one JSON
//                          line each: {"type":"fault","file","line","column",
//                          "kind","book","chapter","verse","place","message"}.
//                          book is counted from 0 and, with chapter, names
//                          the cell of the map the fault marks (-1 for none);
//                          verse is 0 where the fault is a chapter's; place
//                          is "Book C:V" or "Book C"; kind is one of verse,
//                          noheading, count, empty, repeated, order, start,
//                          early, past, none; message is the listing's.
//   vc_lines()             the same faults as the listing prints them, one
//                          "FILE:LINE:COLUMN: message" line each.
//   vc_end()               ends the text: the last faults wait in vc_faults()
//                          and vc_lines(); returns the summary line,
//                          {"type":"summary","file","faults","books",
//                          "chapters","verses"}.
//   vc_map()               after vc_end: one string per book of the
//                          reference, a letter per chapter: c read and clean,
//                          f with faults, m missing from the text.
//   vc_guess(PATH)         the ranking of the shipped schemes for the text at
//                          PATH (the worker mounts the user's file there),
//                          best first: [{"name","disagree","line"}...], line
//                          as --guess prints it; "" with vc_error() when no
//                          guess can be made.
//   vc_error()             why the last call failed, as the console says it.
//
// Strings handed back stay valid until the next call. The page offers the
// two downloads as vc_lines() and vc_faults() give them (and each text's
// summary line after its faults); once the console prints JSON Lines, the
// fault and summary lines should be that printer's, so that both agree.
//
// The listing tells faults only, so which chapters were read is worked out
// here from the faults that move it (a first heading elsewhere, a heading
// out of order, an early end, a text past the end): the checker to come
// should tell each chapter it reads, with its heading's line, which also
// lets a clean chapter of the map show its text. The guess reads the file
// itself through the worker's file system; fed in pieces like the listing,
// it would read the text once for both.
#include "common/names.h"
#include "schemes/schemes.h"
#include "versecheck.h"
#include "listing.h"

#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Declared again as weak: a build without the .vrs reader still links, and
// the page offers .vrs files only where it has one. (The web build links the
// whole library, so a reader that is there is always taken.)
extern bool readvrs(std::istream& in, const std::string& name, Versification& v, std::ostream& err)
    __attribute__((weak));

namespace {

// ---- JSON ---------------------------------------------------------------------

void quoted(std::string& to, const std::string& s)
{
    static const char hex[] = "0123456789abcdef";
    to += '"';
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            to += '\\';
            to += c;
        } else if (u < 0x20 || u == 0x7f) {
            to += "\\u00";
            to += hex[u >> 4];
            to += hex[u & 15];
        } else {
            to += c;
        }
    }
    to += '"';
}

void field(std::string& to, const char* name, const std::string& value)
{
    to += to.back() == '{' ? "\"" : ",\"";
    to += name;
    to += "\":";
    quoted(to, value);
}

void field(std::string& to, const char* name, int64_t value)
{
    to += to.back() == '{' ? "\"" : ",\"";
    to += name;
    to += "\":";
    to += std::to_string(value);
}

const char* kindname(Faultkind k)
{
    switch (k) {
    case Faultkind::verse: return "verse";
    case Faultkind::noheading: return "noheading";
    case Faultkind::count: return "count";
    case Faultkind::empty: return "empty";
    case Faultkind::repeated: return "repeated";
    case Faultkind::order: return "order";
    case Faultkind::start: return "start";
    case Faultkind::early: return "early";
    case Faultkind::past: return "past";
    case Faultkind::none: break;
    }
    return "none";
}

// ---- The chapters of the map ------------------------------------------------------

class Chaptermap {
public:
    explicit Chaptermap(const Versification& v)
    {
        for (const auto& book : v.verses)
            cells_.emplace_back(book.size(), 'm');
    }

    bool inside(int32_t b, int32_t c) const
    {
        return b >= 0 && static_cast<std::size_t>(b) < cells_.size() && c >= 1 &&
               static_cast<std::size_t>(c) <= cells_[static_cast<std::size_t>(b)].size();
    }

    // The cell a fault marks: the chapter it is in, the chapter whose heading
    // is missing, the last one for a text that goes on past it, none for a
    // text with no heading.
    std::pair<int32_t, int32_t> cellof(const Fault& f) const
    {
        if (f.kind == Faultkind::none)
            return {-1, -1};
        if (f.kind == Faultkind::noheading)
            return inside(f.duebook, f.duechap) ? std::pair{f.duebook, f.duechap} : std::pair{-1, -1};
        if (f.kind == Faultkind::past && !cells_.empty() && !cells_.back().empty())
            return {static_cast<int32_t>(cells_.size() - 1), static_cast<int32_t>(cells_.back().size())};
        return inside(f.book, f.chap) ? std::pair{f.book, f.chap} : std::pair{-1, -1};
    }

    // The listing goes through the chapters in order; only these faults
    // tell that it went elsewhere.
    void seen(const Fault& f)
    {
        switch (f.kind) {
        case Faultkind::start:
            at_ = {f.book, f.chap};
            break;
        case Faultkind::order:
            readto(f.prevbook, f.prevchap);
            at_ = {f.book, f.chap};
            break;
        case Faultkind::early:
            readto(f.book, f.chap);
            ended_ = true;
            break;
        case Faultkind::past:
            readtoend();
            ended_ = true;
            break;
        case Faultkind::none:
            ended_ = true;
            break;
        default:
            break;
        }
        const auto [b, c] = cellof(f);
        if (b >= 0)
            cell(b, c) = 'f';
    }

    // The text ended at the reference's last chapter unless a fault said
    // otherwise.
    void end()
    {
        if (!ended_)
            readtoend();
        ended_ = true;
    }

    std::string json() const
    {
        std::string s = "[";
        for (const auto& book : cells_) {
            if (s.size() > 1)
                s += ',';
            quoted(s, book);
        }
        return s + "]";
    }

private:
    char& cell(int32_t b, int32_t c)
    {
        return cells_[static_cast<std::size_t>(b)][static_cast<std::size_t>(c - 1)];
    }

    // Every chapter from the current one to chapter c of book b marked read.
    void readto(int32_t b, int32_t c)
    {
        auto [ab, ac] = at_;
        while (ab >= 0 && static_cast<std::size_t>(ab) < cells_.size()) {
            if (inside(ab, ac) && cell(ab, ac) == 'm')
                cell(ab, ac) = 'c';
            if (ab == b && ac == c)
                break;
            if (ac < static_cast<int32_t>(cells_[static_cast<std::size_t>(ab)].size())) {
                ++ac;
            } else {
                ++ab;
                ac = 1;
            }
        }
    }

    void readtoend()
    {
        if (!cells_.empty())
            readto(static_cast<int32_t>(cells_.size() - 1), static_cast<int32_t>(cells_.back().size()));
    }

    std::vector<std::string> cells_;  // [book][chapter - 1]: c, f or m
    std::pair<int32_t, int32_t> at_{0, 1};  // where the listing went last
    bool ended_ = false;
};

// ---- One text's listing -------------------------------------------------------------

struct Text {
    Text(const Versification& v, std::string n) : name(std::move(n)), map(v) {}
    std::string name;
    std::ostringstream lines;      // the listing's lines not yet handed over
    std::vector<Fault> pending;    // their faults, in the same order
    std::string faults, printed;   // what the next vc_faults, vc_lines return
    Chaptermap map;
    Listed tally{};
};

struct Shipped {
    std::vector<Scheme> all;
    bool read = false;
};

Shipped shipped;                 // read once: they are part of the page
Versification reference;         // what the texts are checked against
std::unique_ptr<Text> text;      // the text being checked, afresh for each
std::string handed;              // the last string handed to the page
std::string why;                 // why the last call failed

const char* hand(std::string s)
{
    handed = std::move(s);
    return handed.c_str();
}

std::string place(const Fault& f, int32_t b, int32_t c)
{
    if (b < 0)
        return "";
    std::string s = reference.names[static_cast<std::size_t>(b)] + " " + std::to_string(c);
    if (f.kind == Faultkind::verse)
        s += ":" + std::to_string(int64_t{f.after} + 1);
    else if (f.kind == Faultkind::noheading)
        s += ":1";
    return s;
}

void seen(const Fault& f)
{
    text->pending.push_back(f);
    text->map.seen(f);
}

// The lines the listing printed, each with its fault, as JSON lines.
void drain()
{
    Text& t = *text;
    const std::string out = t.lines.str();
    t.lines.str("");
    std::size_t from = 0;
    for (const Fault& f : t.pending) {
        const std::size_t eol = out.find('\n', from);
        const std::string line = out.substr(from, eol == std::string::npos ? std::string::npos : eol - from);
        from = eol == std::string::npos ? out.size() : eol + 1;
        t.printed += line;
        t.printed += '\n';
        const std::string prefix = t.name + ":" + std::to_string(f.line) + ":" + std::to_string(f.col) + ": ";
        const auto [b, c] = t.map.cellof(f);
        std::string j = "{";
        field(j, "type", std::string("fault"));
        field(j, "file", t.name);
        field(j, "line", f.line);
        field(j, "column", f.col);
        field(j, "kind", std::string(kindname(f.kind)));
        field(j, "book", b);
        field(j, "chapter", c);
        field(j, "verse", f.kind == Faultkind::verse ? int64_t{f.after} + 1 : f.kind == Faultkind::noheading ? 1 : 0);
        field(j, "place", place(f, b, c));
        field(j, "message", line.compare(0, prefix.size(), prefix) == 0 ? line.substr(prefix.size()) : line);
        t.faults += j + "}\n";
    }
    t.pending.clear();
}

bool endswith(const std::string& s, const std::string& end)
{
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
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

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* vc_features()
{
    return hand(std::string("{\"usfm\":false,\"accept\":false,\"vrs\":") + (readvrs ? "true" : "false") + "}");
}

EMSCRIPTEN_KEEPALIVE const char* vc_error() { return why.c_str(); }

EMSCRIPTEN_KEEPALIVE const char* vc_schemes()
{
    std::string s = "[";
    if (readshipped())
        for (const Scheme& scheme : shipped.all) {
            int64_t chapters = 0, verses = 0;
            for (const auto& book : scheme.v.verses) {
                chapters += static_cast<int64_t>(book.size());
                for (const int32_t n : book)
                    verses += n;
            }
            s += s.size() > 1 ? ",{" : "{";
            field(s, "name", scheme.name);
            field(s, "books", static_cast<int64_t>(scheme.v.verses.size()));
            field(s, "chapters", chapters);
            field(s, "verses", verses);
            s += "}";
        }
    return hand(s + "]");
}

EMSCRIPTEN_KEEPALIVE int vc_use_scheme(const char* name)
{
    text.reset();
    if (readshipped())
        for (const Scheme& scheme : shipped.all)
            if (scheme.name == name) {
                reference = scheme.v;
                return clean;
            }
    why = std::string("versecheck: ") + name + ": no such shipped versification\n";
    return Status::trouble;
}

EMSCRIPTEN_KEEPALIVE int vc_use_reference(const char* name, const char* bytes, std::size_t n)
{
    text.reset();
    std::istringstream in(std::string(bytes, n));
    std::ostringstream err;
    Versification v;
    const bool vrs = endswith(name, ".vrs") || endswith(name, ".VRS");
    if (vrs && !readvrs) {
        why = std::string("versecheck: ") + name + ": .vrs files are not read by this build\n";
        return Status::trouble;
    }
    if (!(vrs ? readvrs(in, name, v, err) : readversification(in, name, v, err))) {
        why = err.str();
        return Status::trouble;
    }
    reference = std::move(v);
    return clean;
}

EMSCRIPTEN_KEEPALIVE const char* vc_reference()
{
    std::string s = "{\"books\":[";
    for (std::size_t b = 0; b < reference.verses.size(); ++b) {
        s += b ? ",{" : "{";
        field(s, "name", reference.names[b]);
        s += ",\"chapters\":[";
        for (std::size_t c = 0; c < reference.verses[b].size(); ++c)
            s += (c ? "," : "") + std::to_string(reference.verses[b][c]);
        s += "]}";
    }
    return hand(s + "]}");
}

EMSCRIPTEN_KEEPALIVE int vc_begin(const char* name, int format, int accept)
{
    text.reset();
    if (reference.verses.empty()) {
        why = "versecheck: no reference to check against\n";
        return Status::trouble;
    }
    if (format == static_cast<int>(Format::usfm)) {
        why = std::string("versecheck: ") + name + ": USFM texts are not read by this build\n";
        return Status::trouble;
    }
    if (accept) {
        why = "versecheck: the list of omitted verses is not in this build\n";
        return Status::trouble;
    }
    text = std::make_unique<Text>(reference, name);
    liststart(reference, text->name, text->lines, seen);
    return clean;
}

EMSCRIPTEN_KEEPALIVE void vc_feed(const char* p, std::size_t n)
{
    if (!text)
        return;
    listbytes(p, n);
    drain();
}

EMSCRIPTEN_KEEPALIVE const char* vc_faults()
{
    if (!text)
        return hand("");
    return hand(std::exchange(text->faults, std::string()));
}

EMSCRIPTEN_KEEPALIVE const char* vc_lines()
{
    if (!text)
        return hand("");
    return hand(std::exchange(text->printed, std::string()));
}

EMSCRIPTEN_KEEPALIVE const char* vc_end()
{
    if (!text)
        return hand("");
    text->tally = listend();
    drain();
    text->map.end();
    std::string s = "{";
    field(s, "type", std::string("summary"));
    field(s, "file", text->name);
    field(s, "faults", text->tally.faults);
    field(s, "books", text->tally.books);
    field(s, "chapters", text->tally.chapters);
    field(s, "verses", text->tally.verses);
    return hand(s + "}");
}

EMSCRIPTEN_KEEPALIVE const char* vc_map() { return hand(text ? text->map.json() : "[]"); }

EMSCRIPTEN_KEEPALIVE const char* vc_guess(const char* path)
{
    text.reset();
    std::ostringstream out, err;
    Job job;
    job.operands.push_back(path);
    if (!readshipped() || guessall(job, shipped.all, out, err) == Status::trouble) {
        why = err.str();
        return hand("");
    }
    std::string s = "[";
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        const std::size_t colon = line.find(": ");
        if (colon == std::string::npos)
            continue;
        s += s.size() > 1 ? ",{" : "{";
        field(s, "name", line.substr(0, colon));
        field(s, "disagree", std::stoll("0" + line.substr(colon + 2)));
        field(s, "line", line);
        s += "}";
    }
    return hand(s + "]");
}

}  // extern "C"
