// The page's door to the core: the C functions that the page's worker calls,
// compiled with the console's own units to WebAssembly. They take and give
// strings and JSON, hold what lasts from one call to the next (the
// reference, the check going on, the guess so far), and put the core's
// parts together as the console's modes do; everything they tell comes
// from the core: what a file or a folder is, the plan of runs, the
// checker's faults as the console's printers write them (so that the
// page's downloads are the console's output to the byte), with the page's
// record of them (print/page.h: each fault's cell and place, the map, the
// sentence), and the lines around a fault (text/context.h). Nothing here
// holds a rule of its own: even a user's reference file is told a .vrs, a
// JSON or a reference file by the console's readscheme.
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
//
// A folder chosen, told as the console takes a folder:
//
//   vc_folder_wants(PATH)  how many bytes of the folder's file PATH (its path
//                          in the folder) the rule reads: all of its
//                          Settings.xml, else none.
//   vc_folder_begin(NAME)  a folder called NAME;
//   vc_folder_entry(PATH, P, N)
//                          each of its files (a subfolder's too, PATH
//                          "sub/FILE"), with the N bytes vc_folder_wants
//                          asked for;
//   vc_folder_end()        {"books":[...],"project":B,"scheme":S}: the places
//                          among its files of its books, in the order of
//                          their paths; whether it is a project (it holds
//                          Settings.xml), and the versification that names.
//                          "" with vc_error() when it holds no book ("no USFM
//                          file in the folder ...") or its Settings.xml is
//                          malformed.
//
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
//   vc_begin(NAME, FORMAT, ACCEPT, PRESENT)
//                          starts a check; NAME is what its summary names,
//                          FORMAT as vc_plan gives it; ACCEPT 1 takes the
//                          shipped list of omitted verses, as the console's
//                          --accept omitted: they are kept back from the
//                          faults and counted as accepted in the summary.
//                          Not accepted, each is worded as a verse that many
//                          Bibles leave out, as in the console. PRESENT 1
//                          checks the books the texts hold alone, the others
//                          not missing, as the console checks when a project
//                          is among the folders chosen. 0, else 2 with
//                          vc_error().
//   vc_guess_begin(NAME, FORMAT, FIRST)
//                          starts a guess of a run instead: its chapters
//                          kept, to rank the shipped schemes with; FIRST 1
//                          for the first run of a guess.
//   vc_file(NAME, TEXT)    a file of the run starts; TEXT is the page's
//                          number for it, told back with each fault and
//                          heading in it.
//   vc_feed(P, N)          the file's next piece, in order.
//   vc_endfile()           the file ends.
//   vc_faults()            the faults found since the last call, one JSON
//                          line each: {"text","cell","place","json","listed"}:
//                          the file (TEXT); the cell of the map the fault
//                          marks, [book from 0, chapter from 1], -1 for none,
//                          chapter -1 alone for a fault of a whole book;
//                          "Book C:V", "Book C", "Book" or ""; and its lines
//                          in the two downloads, without their line ends:
//                          as the console's --json prints it, and as the
//                          console prints it, "FILE:LINE:COLUMN: message".
//   vc_end()               ends the check: the last faults wait in
//                          vc_faults(); returns the summary line as --json
//                          prints it (the console's text output has it on
//                          standard error, so the text download goes
//                          without).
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
//                          UTF-8 has "bytes":true and its strings hold its
//                          bytes as the characters U+0000 to U+00FF, for the
//                          page to show in a code page. The checkpoints are
//                          line starts about every MiB, for the next request
//                          to start nearer.
//
// Strings handed back stay valid until the next call.
#include "check/checker.h"
#include "guess/guess.h"
#include "operands/folder.h"
#include "operands/plan.h"
#include "operands/runreader.h"
#include "operands/sniff.h"
#include "print/accept.h"
#include "print/guess.h"
#include "print/jsonline.h"
#include "print/page.h"
#include "schemes/reference.h"
#include "schemes/schemes.h"
#include "system/files.h"
#include "system/status.h"
#include "text/context.h"
#include "text/decode.h"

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

// The check of a run going on in the page, or the gathering of a run's
// chapters for a guess.
struct PageCheck {
    // The omitted verses are always told to the checker, so that they are
    // worded as such; accepted, they go no further than the accepting
    // printer, which counts them in the summary instead. r outlives the
    // check: a reference is taken only after the run is ended.
    PageCheck(const Reference& r, const std::string& n, Format f, CheckOptions o, Acceptance a)
        : name(n), printer(std::make_unique<PagePrinter>(r.versification(), r.name())),
          accepting(std::make_unique<AcceptingPrinter>(*printer, std::move(a))),
          checker(std::make_unique<Checker>(r.versification(), *accepting, withomitted(o, r))), reader(*checker, f)
    {
    }
    PageCheck(const std::string& n, Format f)
        : name(n), collector(std::make_unique<Collector>()), reader(*collector, f)
    {
    }

    std::string name;    // what the summary, or the guess's trouble, names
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

struct Shipped {
    std::vector<Scheme> all;
    bool read = false;
};

Shipped shipped;                 // read once: they are part of the page
Reference reference;             // what the texts are checked against, by the name the page calls it
std::unique_ptr<PageCheck> run;  // the run going on, afresh for each
std::string foldername;          // the folder chosen being told
std::vector<FolderEntry> folderentries;  // its files
std::vector<Rank> guessed;       // each shipped scheme's counts over the runs of a guess, in their order
std::vector<Rank> lastranks;     // the ranking of the guess's last run
int guessruns = 0;               // the runs of the guess so far
std::unique_ptr<ContextFinder> context;  // the lines around a fault being found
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
    return hand(jsontext(all));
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
    return hand(jsontext({{"books", std::move(books)}}));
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
    return hand(jsontext({{"usfm", text && sniffstart(name, l.start) == Format::usfm},
                        {"code", text ? idcodestart(l.start) : std::string()},
                        {"verdict", verdict(l)},
                        {"encoding", encoding},
                        {"skip", skip}}));
}

EMSCRIPTEN_KEEPALIVE int vc_folder_wants(const char* path) { return static_cast<int>(folderwants(path)); }

EMSCRIPTEN_KEEPALIVE void vc_folder_begin(const char* name)
{
    foldername = name;
    folderentries.clear();
}

EMSCRIPTEN_KEEPALIVE void vc_folder_entry(const char* path, const char* p, std::size_t n)
{
    folderentries.push_back({path, std::vector<char>(p, p + n)});
}

EMSCRIPTEN_KEEPALIVE const char* vc_folder_end()
{
    FolderFiles found;
    std::ostringstream err;
    const bool ok = folderfiles(foldername, folderentries, found, err);
    folderentries.clear();
    if (!ok) {
        why = err.str();
        return hand("");
    }
    return hand(jsontext({{"books", found.books}, {"project", found.project}, {"scheme", found.naming.scheme}}));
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
    return hand(jsontext(runs));
}

EMSCRIPTEN_KEEPALIVE int vc_begin(const char* name, int format, int accept, int present)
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
    o.onlypresent = present != 0;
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
    if (run->printer)
        run->printer->file(name, text);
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
    std::string records;
    if (run && run->printer)
        for (const PageFault& f : run->printer->take()) {
            records += jsontext({{"text", f.text},
                               {"cell", json::array({f.book, f.chapter})},
                               {"place", f.place},
                               {"json", f.json},
                               {"listed", f.listed}});
            records += '\n';
        }
    return hand(std::move(records));
}

EMSCRIPTEN_KEEPALIVE const char* vc_end()
{
    if (!run || !run->checker || run->ended)
        return hand("");
    vc_endfile();
    run->ended = true;
    run->accepting->summary(run->checker->finish(), run->name);
    return hand(run->printer->summaryjson());
}

EMSCRIPTEN_KEEPALIVE const char* vc_said()
{
    return hand(run && run->printer && run->ended ? run->printer->sentence() : "");
}

EMSCRIPTEN_KEEPALIVE const char* vc_map()
{
    if (!run || !run->printer || !run->ended)
        return hand("");
    const ChapterMap& map = run->printer->map();
    json cells = json::array(), headings = json::array();
    for (std::size_t b = 0; b < map.cells().size(); ++b) {
        cells.push_back(map.cells()[b]);
        json book = json::array();
        for (const PageHeading& h : map.headings()[b])
            book.push_back(h.text < 0 ? json(0) : json::array({h.text, h.line, h.col}));
        headings.push_back(std::move(book));
    }
    return hand(jsontext({{"cells", std::move(cells)}, {"headings", std::move(headings)}}));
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
    return hand(jsontext({{"name", guessed[bestoftotals(guessed)].name}, {"said", guesssentence(ranks)}}));
}

EMSCRIPTEN_KEEPALIVE void vc_context_begin(const char* encoding, double offset, double line, double first, double last)
{
    const std::string_view e(encoding);
    const Encoding enc = e == "utf16le" ? Encoding::utf16le : e == "utf16be" ? Encoding::utf16be : Encoding::utf8;
    context = std::make_unique<ContextFinder>(enc, static_cast<int64_t>(offset), static_cast<int64_t>(line),
                                              static_cast<int64_t>(first), static_cast<int64_t>(last));
}

EMSCRIPTEN_KEEPALIVE int vc_context_feed(const char* p, std::size_t n)
{
    return context && context->feed(p, n) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* vc_context_end(double line, double column)
{
    if (!context)
        return hand("");
    const Context found = context->end(static_cast<int64_t>(line), static_cast<int64_t>(column));
    context.reset();
    json lines = json::array(), checkpoints = json::array();
    for (const ContextLine& l : found.lines) {
        json j = {{"n", l.n}};
        if (l.marked) {
            j["before"] = l.before;
            j["marked"] = l.mark;
            j["after"] = l.after;
        } else {
            j["text"] = l.text;
        }
        if (l.bytes)
            j["bytes"] = true;
        lines.push_back(std::move(j));
    }
    for (const auto& [offset, at] : found.checkpoints)
        checkpoints.push_back(json::array({offset, at}));
    return hand(jsontext({{"lines", std::move(lines)}, {"eightBit", found.eightbit}, {"checkpoints", std::move(checkpoints)}}));
}

}  // extern "C"
