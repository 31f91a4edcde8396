// The listing and the guess as the command line asks for them: the
// operands expanded into files, each file's format told, the files read in
// blocks into a reader, and the faults or the ranking printed as they come.
#include "listing.h"

#include "check/checker.h"
#include "guess.h"
#include "print/accept.h"
#include "print/guess.h"
#include "print/printers.h"
#include "read/underscore.h"
#include "read/usfm.h"
#include "schemes/omitted.h"
#include "text/ascii.h"
#include "text/decode.h"
#include "text/names.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iostream>
#include <optional>

namespace fs = std::filesystem;

// ---- A check fed in pieces ---------------------------------------------------------

RunReader::RunReader(Events& out, Format f) : out_(out), format_(f) {}

void RunReader::file(const std::string& name)
{
    names_.push_back(name);
    reader_ = format_ == Format::usfm ? usfmreader(out_, names_.back()) : underscorereader(out_, names_.back());
}

void RunReader::bytes(const char* p, std::size_t n)
{
    if (reader_)
        reader_->bytes(p, n);
}

void RunReader::endfile()
{
    if (reader_)
        reader_->end();
    reader_.reset();
}

// ---- What a file is -------------------------------------------------------------------


static bool usfmname(const std::string& name)
{
    const std::string ext = lowered(nameof(pathof(name).extension()));
    return ext == ".usfm" || ext == ".sfm" || ext == ".ptx";
}

// Where the first marker of a USFM file would be: after blank lines (the
// decoded text has no byte-order mark).
static std::size_t textstart(const std::string& t)
{
    std::size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\r' || t[i] == '\n'))
        ++i;
    return i;
}

// Whether t holds a chapter or verse marker with its space ("\\c 1", "\\v 1").
static bool chapterorverse(const std::string& t)
{
    for (std::size_t at = t.find('\\'); at != std::string::npos && at + 2 < t.size(); at = t.find('\\', at + 1))
        if ((t[at + 1] == 'c' || t[at + 1] == 'v') && (t[at + 2] == ' ' || t[at + 2] == '\t'))
            return true;
    return false;
}

// The format of a file by its name and its decoded start: USFM by its \\id,
// or by a first marker such as \\c or \\p when it goes on to chapter or
// verse markers (a draft saved as .txt that lost its \\id line).
static Format formatof(const std::string& name, const std::string& t)
{
    const std::size_t i = textstart(t);
    const bool id = t.size() - i >= 4 && t.compare(i, 3, "\\id") == 0 &&
                    (t[i + 3] == ' ' || t[i + 3] == '\t' || t[i + 3] == '\r' || t[i + 3] == '\n');
    const bool marker = t.size() - i >= 2 && t[i] == '\\' && t[i + 1] >= 'a' && t[i + 1] <= 'z' &&
                        chapterorverse(t);
    return id || marker || usfmname(name) ? Format::usfm : Format::text;
}

// The book code of a USFM file's \id, upper case, from its decoded start.
static std::string codeof(const std::string& t)
{
    for (std::size_t at = t.find("\\id"); at != std::string::npos; at = t.find("\\id", at + 1)) {
        std::size_t s = at + 3;
        if (s >= t.size() || (t[s] != ' ' && t[s] != '\t'))
            continue;
        while (s < t.size() && (t[s] == ' ' || t[s] == '\t'))
            ++s;
        std::string code;
        while (s < t.size() && code.size() < 3 && std::isalnum(static_cast<unsigned char>(t[s])))
            code += raised(t[s++]);
        return code;
    }
    return "";
}

Format sniff(const std::string& name, const char* p, std::size_t n)
{
    return formatof(name, lookat(p, n, false).start);
}

std::string idcode(const char* p, std::size_t n) { return codeof(lookat(p, n, false).start); }

Format sniffstart(const std::string& name, const std::string& start) { return formatof(name, start); }

std::string idcodestart(const std::string& start) { return codeof(start); }

// ---- The plan of runs ----------------------------------------------------------------

std::vector<PlannedRun> planruns(const std::vector<std::string>& operands, const std::vector<RunFile>& files,
                                 const Versification* v)
{
    std::vector<PlannedRun> runs;
    std::optional<std::size_t> bible;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i].format == Format::text) {
            runs.push_back({{i}, Format::text, files[i].name});
            continue;
        }
        if (!bible) {
            bible = runs.size();
            runs.push_back({{}, Format::usfm, ""});
        }
        runs[*bible].files.push_back(i);
    }
    if (bible) {
        PlannedRun& r = runs[*bible];
        // Each file's place, found once.
        std::vector<std::pair<std::size_t, std::size_t>> placed;
        for (const std::size_t i : r.files) {
            std::size_t at = v ? v->codes.size() : 0;
            // A file whose \id is lost goes where its name's book goes.
            const std::string code = files[i].code.empty() ? codeinname(files[i].name) : files[i].code;
            if (v && !code.empty())
                for (std::size_t b = 0; b < v->codes.size(); ++b)
                    if (lowered(v->codes[b]) == lowered(code)) {
                        at = b;
                        break;
                    }
            placed.emplace_back(at, i);
        }
        std::stable_sort(placed.begin(), placed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t k = 0; k < placed.size(); ++k)
            r.files[k] = placed[k].second;
        bool oneoperand = true;
        for (const std::size_t i : r.files)
            oneoperand = oneoperand && files[i].operand == files[r.files.front()].operand;
        r.name = oneoperand ? operands[files[r.files.front()].operand]
                            : std::to_string(r.files.size()) + " USFM files";
    }
    return runs;
}

namespace {

constexpr std::size_t blocksize = 1 << 16;

// An operand that can be read only once (standard input, a pipe, a
// device): kept open from the look at its first block, which is kept too,
// to be fed first.
struct Held {
    Source in;
    std::string head;
    bool whole = false;  // head holds all of it, to be read more than once (the guess, then the listing)
};

// A file of the job, as found.
struct Input {
    std::string name;
    Format format;
    std::string code;            // USFM: the book its \id names
    std::size_t operand = 0;     // the operand it comes from
    std::shared_ptr<Held> held;  // null for a regular file, opened again to be read
};

// The files of the job, each told from its first block; a file that is no
// text to check is said and left out. False, said on err, when an operand
// can't be read; the list left empty when none is a text.
bool expand(const Job& job, std::vector<Input>& inputs, std::ostream& err)
{
    static char buf[blocksize];
    // The first block of in, looked at; false when it can't be read.
    const auto look = [&](Source& in, const std::string& name, std::string* keep, Look& l) {
        errno = 0;
        const std::size_t n = readpiece(in.stream(), buf, sizeof buf);
        if (in.stream().bad()) {
            complain(err, name, reason(errno ? errno : EIO));
            return false;
        }
        l = lookat(buf, n, in.stream().eof());
        if (keep)
            keep->assign(buf, n);
        if (l.kind != Look::text)
            complain(err, name, verdict(l));
        return true;
    };
    for (std::size_t k = 0; k < job.operands.size(); ++k) {
        const std::string& op = job.operands[k];
        std::error_code ec;
        if (op != "-" && fs::is_directory(pathof(op), ec)) {
            // A folder: its USFM files (and its .txt files, when every text
            // is USFM), in the order of their names.
            std::vector<std::string> files;
            bool txt = false;
            fs::directory_iterator it(pathof(op), ec), end;
            const auto project = job.projects.find(k);
            for (; !ec && it != end; it.increment(ec)) {
                const std::string name = nameof(it->path().filename());
                const bool istxt = lowered(nameof(pathof(name).extension())) == ".txt";
                const bool book = project != job.projects.end()
                                      ? project->second.bookfile(name)
                                      : usfmname(name) || (istxt && job.format == Format::usfm);
                if (book && it->is_regular_file(ec))
                    files.push_back(nameof(it->path()));
                txt = txt || istxt;
            }
            if (ec) {
                complain(err, op, ec.message());
                return false;
            }
            if (files.empty() && project != job.projects.end() && !project->second.form.empty()) {
                const Project& p = project->second;
                complain(err, op, "no book file in the project (named " + p.prepart + p.form + p.postpart +
                                      ", as its Settings.xml says)");
                return false;
            }
            if (files.empty()) {
                complain(err, op, txt && job.format == Format::detect
                                      ? "no USFM file in the folder (.usfm, .sfm, .ptx); with --format=usfm "
                                        "its .txt files are read as USFM books"
                                      : "no USFM file in the folder (.usfm, .sfm, .ptx)");
                return false;
            }
            std::sort(files.begin(), files.end());
            for (const std::string& f : files) {
                Source in;
                Look l;
                if (!in.open(f, err) || !look(in, f, nullptr, l))
                    return false;
                if (l.kind != Look::text)
                    continue;
                const Format format = job.format == Format::detect ? Format::usfm : job.format;
                inputs.push_back({f, format, codeof(l.start), k, nullptr});
            }
            continue;
        }
        auto held = std::make_shared<Held>();
        Look l;
        if (!held->in.open(op, err) || !look(held->in, op, &held->head, l))
            return false;
        if (l.kind != Look::text)
            continue;
        const Format format = job.format == Format::detect ? formatof(op, l.start) : job.format;
        // A regular file is opened again to be read; anything else (standard
        // input, a pipe) can be read only once, and goes on from here.
        if (op != "-" && fs::is_regular_file(pathof(op), ec))
            held.reset();
        inputs.push_back({op, format, codeof(l.start), k, std::move(held)});
    }
    return true;
}

// Reads input into the run reader. False, said on err, when it can't be read.
bool feed(RunReader& s, const Input& input, std::ostream& err)
{
    static char buf[blocksize];
    Source again;
    if (!input.held && !again.open(input.name, err))
        return false;
    Source& in = input.held ? input.held->in : again;
    s.file(input.name);
    if (input.held) {
        s.bytes(input.held->head.data(), input.held->head.size());
        if (!input.held->whole)
            std::string().swap(input.held->head);  // no longer needed: memory stays flat
    }
    errno = 0;
    while (const std::size_t got = readpiece(in.stream(), buf, sizeof buf))
        s.bytes(buf, got);
    if (in.stream().bad()) {
        complain(err, input.name, reason(errno ? errno : EIO));
        return false;
    }
    s.endfile();
    return true;
}

// The inputs of a planned run, in the order they are read.
struct RunInputs {
    std::vector<Input> files;
    Format format;
    std::string name;  // what the summary names
};

std::vector<RunInputs> runsof(const Job& job, const std::vector<Input>& inputs, const Versification* v)
{
    std::vector<RunFile> files;
    files.reserve(inputs.size());
    for (const Input& in : inputs)
        files.push_back({in.name, in.format, in.code, in.operand});
    std::vector<RunInputs> runs;
    for (PlannedRun& p : planruns(job.operands, files, v)) {
        runs.push_back({{}, p.format, std::move(p.name)});
        for (const std::size_t i : p.files)
            runs.back().files.push_back(inputs[i]);
    }
    return runs;
}

}  // namespace

// ---- The listing ------------------------------------------------------------------------

namespace {

int listinputs(const Job& job, const Versification& v, Acceptance acceptance, const std::vector<Input>& inputs,
               std::ostream& out, std::ostream& err)
{
    const std::vector<Verseref> omitted = omittedverses(v);
    const std::unique_ptr<Printer> printer = job.json ? jsonprinter(out) : textprinter(out, err);
    AcceptingPrinter accepting(*printer, std::move(acceptance));
    const std::vector<RunInputs> runs = runsof(job, inputs, &v);
    int status = clean;
    for (const RunInputs& r : runs) {
        CheckOptions o;
        o.explicitbooks = r.format == Format::usfm;
        o.onlypresent = job.onlypresent;
        o.omitted = &omitted;
        Checker checker(v, accepting, o);
        RunReader s(checker, r.format);
        for (const Input& in : r.files)
            if (!feed(s, in, err))
                return trouble;
        Tally t = checker.finish();
        t.reference = job.reference;
        accepting.summary(t, r.name);
        status = std::max(status, accepting.last().faults > 0 ? int{faulty} : int{clean});
    }
    accepting.stale(err, runs.size() > 1);
    return status;
}

}  // namespace

int listall(const Job& job, const Versification& v, std::ostream& out, std::ostream& err)
{
    // The accept lists first: one of them may be standard input.
    Acceptance acceptance;
    if (!loadacceptance(job.accept, v, acceptance, err))
        return trouble;
    std::vector<Input> inputs;
    if (!expand(job, inputs, err) || inputs.empty())
        return trouble;  // said; or no operand is a text to check
    return listinputs(job, v, std::move(acceptance), inputs, out, err);
}

// ---- The guess -----------------------------------------------------------------------------

namespace {

// The chapters of each run of the job, collected. False, said on err, when
// a file can't be read; a run with no chapter is said and left empty.
bool collect(const Job& job, const std::vector<Scheme>& schemes, std::vector<Input>& inputs,
             std::vector<std::pair<RunInputs, Collector>>& runs, std::ostream& err, bool again = false)
{
    if (schemes.empty() || !expand(job, inputs, err) || inputs.empty())
        return false;
    // To be read again: standard input or a pipe, read once, is kept whole.
    for (Input& in : inputs)
        if (again && in.held && !in.held->whole) {
            static char buf[blocksize];
            errno = 0;
            while (const std::size_t got = readpiece(in.held->in.stream(), buf, sizeof buf))
                in.held->head.append(buf, got);
            if (in.held->in.stream().bad()) {
                complain(err, in.name, reason(errno ? errno : EIO));
                return false;
            }
            in.held->whole = true;
        }
    for (RunInputs& r : runsof(job, inputs, &schemes.front().v)) {
        runs.emplace_back(std::move(r), Collector());
        RunReader s(runs.back().second, runs.back().first.format);
        for (const Input& in : runs.back().first.files)
            if (!feed(s, in, err))
                return false;
        if (runs.back().second.chapters.empty())
            complain(err, runs.back().first.name, nothingtoguess(runs.back().first.format == Format::usfm));
    }
    return true;
}

}  // namespace

int guessall(const Job& job, const std::vector<Scheme>& schemes, std::ostream& out, std::ostream& err)
{
    std::vector<Input> inputs;
    std::vector<std::pair<RunInputs, Collector>> runs;
    if (!collect(job, schemes, inputs, runs, err))
        return trouble;
    int status = clean;
    for (const auto& [r, c] : runs) {
        if (c.chapters.empty()) {
            status = trouble;
            continue;
        }
        const std::vector<Rank> ranks = rankall(schemes, c.chapters, c.books.size());
        // No one scheme fits: which fits each book.
        const std::vector<BookGroup> groups = bybook(ranks, c.books.size());
        if (job.json)
            guessjson(out, r.name, ranks, groups);
        else
            guesstext(out, r.name, runs.size() > 1, ranks, groups);
        if (status != trouble)
            status = std::max(status, ranks.front().disagree == 0 ? int{clean} : int{faulty});
    }
    return status;
}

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

int listguessed(Job& job, const std::vector<Scheme>& schemes, std::ostream& out, std::ostream& err)
{
    std::vector<Input> inputs;
    std::vector<std::pair<RunInputs, Collector>> runs;
    if (!collect(job, schemes, inputs, runs, err, true))
        return trouble;
    // Each scheme's counts summed over the runs, ranked as the guess ranks.
    std::vector<Rank> total;
    for (const auto& [r, c] : runs) {
        if (c.chapters.empty())
            return trouble;
        addranks(total, schemes, c.chapters, c.books.size());
    }
    const std::size_t best = bestoftotals(total);
    const Versification& v = schemes[best].v;
    job.reference = guessedreference(schemes[best].name);
    Acceptance acceptance;
    if (!loadacceptance(job.accept, v, acceptance, err))
        return trouble;
    return listinputs(job, v, std::move(acceptance), inputs, out, err);
}
