// The listing and the guess as the command line asks for them: the
// operands expanded into files, each file's format told, the files read in
// blocks into a reader, and the faults or the ranking printed as they come.
#include "listing.h"

#include "common/names.h"
#include "guess.h"
#include "print/accept.h"
#include "print/printers.h"
#include "read/underscore.h"
#include "read/usfm.h"
#include "schemes/omitted.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iostream>
#include <optional>

namespace fs = std::filesystem;

// ---- A check fed in pieces ---------------------------------------------------------

Session::Session(Events& out, Format f) : out_(out), format_(f) {}

void Session::file(const std::string& name)
{
    names_.push_back(name);
    reader_ = format_ == Format::usfm ? usfmreader(out_, names_.back()) : underscorereader(out_, names_.back());
}

void Session::bytes(const char* p, std::size_t n)
{
    if (reader_)
        reader_->bytes(p, n);
}

void Session::endfile()
{
    if (reader_)
        reader_->end();
    reader_.reset();
}

// ---- What a file is -------------------------------------------------------------------

static std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

static bool usfmname(const std::string& name)
{
    const std::string ext = lower(nameof(pathof(name).extension()));
    return ext == ".usfm" || ext == ".sfm" || ext == ".ptx";
}

// Where the first marker of a USFM file would be: after a byte-order mark
// and blank lines.
static std::size_t textstart(const char* p, std::size_t n)
{
    std::size_t i = n >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    while (i < n && (p[i] == ' ' || p[i] == '\t' || p[i] == '\r' || p[i] == '\n'))
        ++i;
    return i;
}

Format sniff(const std::string& name, const char* p, std::size_t n)
{
    const std::size_t i = textstart(p, n);
    const bool id = n - i >= 4 && std::memcmp(p + i, "\\id", 3) == 0 &&
                    (p[i + 3] == ' ' || p[i + 3] == '\t' || p[i + 3] == '\r' || p[i + 3] == '\n');
    return id || usfmname(name) ? Format::usfm : Format::text;
}

// The book code of a USFM file's \id, upper case, from its first bytes.
std::string idcode(const char* p, std::size_t n)
{
    const char* e = p + n;
    for (const char* s = p; s + 3 < e; ++s)
        if (std::memcmp(s, "\\id", 3) == 0 && (s[3] == ' ' || s[3] == '\t')) {
            s += 4;
            while (s < e && (*s == ' ' || *s == '\t'))
                ++s;
            std::string code;
            while (s < e && code.size() < 3 && std::isalnum(static_cast<unsigned char>(*s)))
                code += static_cast<char>(std::toupper(static_cast<unsigned char>(*s++)));
            return code;
        }
    return "";
}

namespace {

constexpr std::size_t blocksize = 1 << 16;

// A file of the job, as found.
struct Input {
    std::string name;
    Format format;
    std::string code;          // USFM: the book its \id names
    std::string head;          // standard input: its first block, already read
    std::size_t operand = 0;   // the operand it comes from
};

bool expand(const Job& job, std::vector<Input>& inputs, std::ostream& err)
{
    static char buf[blocksize];
    for (std::size_t k = 0; k < job.operands.size(); ++k) {
        const std::string& op = job.operands[k];
        std::error_code ec;
        if (op != "-" && fs::is_directory(pathof(op), ec)) {
            // A folder: its USFM files, in the order of their names.
            std::vector<std::string> files;
            fs::directory_iterator it(pathof(op), ec), end;
            const auto project = job.projects.find(k);
            for (; !ec && it != end; it.increment(ec))
                if ((project != job.projects.end() ? project->second.bookfile(nameof(it->path().filename()))
                                                   : usfmname(nameof(it->path().filename()))) &&
                    it->is_regular_file(ec))
                    files.push_back(nameof(it->path()));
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
                complain(err, op, "no USFM file in the folder (.usfm, .sfm, .ptx)");
                return false;
            }
            std::sort(files.begin(), files.end());
            for (const std::string& f : files) {
                Source in;
                if (!in.open(f, err))
                    return false;
                const std::size_t n = readpiece(in.stream(), buf, sizeof buf);
                const Format format = job.format == Format::detect ? Format::usfm : job.format;
                inputs.push_back({f, format, idcode(buf, n), "", k});
            }
            continue;
        }
        Source in;
        if (!in.open(op, err))
            return false;
        const std::size_t n = readpiece(in.stream(), buf, sizeof buf);
        const Format format = job.format == Format::detect ? sniff(op, buf, n) : job.format;
        inputs.push_back({op, format, idcode(buf, n), op == "-" ? std::string(buf, n) : "", k});
    }
    return true;
}

// Reads input into the session. False, said on err, when it can't be read.
bool feed(Session& s, const Input& input, std::ostream& err)
{
    static char buf[blocksize];
    Source in;
    if (!in.open(input.name, err))
        return false;
    s.file(input.name);
    s.bytes(input.head.data(), input.head.size());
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

// The runs of a job: each "__" layout text on its own, and all USFM files
// as one Bible, where its first file comes, its books in the reference's
// order.
struct Run {
    std::vector<Input> files;
    Format format;
    std::string name;  // what the summary names
};

std::vector<Run> runsof(const Job& job, std::vector<Input> inputs, const Versification* v)
{
    std::vector<Run> runs;
    std::optional<std::size_t> bible;
    for (Input& in : inputs) {
        if (in.format == Format::text) {
            runs.push_back({{in}, Format::text, in.name});
            continue;
        }
        if (!bible) {
            bible = runs.size();
            runs.push_back({{}, Format::usfm, ""});
        }
        runs[*bible].files.push_back(in);
    }
    if (bible) {
        Run& r = runs[*bible];
        // Each file's place, found once.
        std::vector<std::pair<std::size_t, Input>> placed;
        for (Input& in : r.files) {
            std::size_t at = v ? v->codes.size() : 0;
            if (v && !in.code.empty())
                for (std::size_t b = 0; b < v->codes.size(); ++b)
                    if (lower(v->codes[b]) == lower(in.code)) {
                        at = b;
                        break;
                    }
            placed.emplace_back(at, std::move(in));
        }
        std::stable_sort(placed.begin(), placed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < placed.size(); ++i)
            r.files[i] = std::move(placed[i].second);
        bool oneoperand = true;
        for (const Input& in : r.files)
            oneoperand = oneoperand && in.operand == r.files.front().operand;
        r.name = oneoperand ? job.operands[r.files.front().operand]
                            : std::to_string(r.files.size()) + " USFM files";
    }
    return runs;
}

}  // namespace

// ---- The listing ------------------------------------------------------------------------

int listall(const Job& job, const Versification& v, std::ostream& out, std::ostream& err)
{
    // The accept lists first: one of them may be standard input.
    Acceptance acceptance;
    if (!loadacceptance(job.accept, v, acceptance, err))
        return trouble;
    std::vector<Input> inputs;
    if (!expand(job, inputs, err))
        return trouble;
    const std::vector<Verseref> omitted = omittedverses(v);
    const std::unique_ptr<Printer> printer = job.json ? jsonprinter(out) : textprinter(out, err);
    AcceptingPrinter accepting(*printer, std::move(acceptance));
    const std::vector<Run> runs = runsof(job, inputs, &v);
    int status = clean;
    for (const Run& r : runs) {
        CheckOptions o;
        o.explicitbooks = r.format == Format::usfm;
        o.onlypresent = job.onlypresent;
        o.omitted = &omitted;
        Checker checker(v, accepting, o);
        Session s(checker, r.format);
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

// ---- The guess -----------------------------------------------------------------------------

int guessall(const Job& job, const std::vector<Scheme>& schemes, std::ostream& out, std::ostream& err)
{
    std::vector<Input> inputs;
    if (schemes.empty() || !expand(job, inputs, err))
        return trouble;
    const std::vector<Run> runs = runsof(job, inputs, &schemes.front().v);
    int status = clean;
    for (const Run& r : runs) {
        Collector c;
        Session s(c, r.format);
        for (const Input& in : r.files)
            if (!feed(s, in, err))
                return trouble;
        if (c.chapters.empty()) {
            complain(err, r.name, r.format == Format::usfm ? "no chapter (\\c) found: nothing to guess from"
                                                           : "no chapter heading (a line that starts with __) "
                                                             "found: nothing to guess from");
            status = trouble;
            continue;
        }
        const std::vector<Rank> ranks = rankall(schemes, c.chapters);
        if (runs.size() > 1 && !job.json)
            out << r.name << ":\n";
        for (const Rank& k : ranks) {
            if (job.json) {
                nlohmann::ordered_json j;
                j["type"] = "scheme";
                j["file"] = r.name;
                j["name"] = k.name;
                j["disagree"] = k.disagree;
                j["omitted"] = k.omitted;
                j["unordered"] = k.unordered;
                j["covered"] = k.covered;
                j["chapters"] = k.chapters;
                out << j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
                continue;
            }
            out << k.name << ": " << k.disagree << (k.disagree == 1 ? " chapter disagrees" : " chapters disagree");
            if (k.omitted > 0)
                out << ", " << k.omitted << (k.omitted == 1 ? " omitted verse" : " omitted verses") << " missing";
            if (k.unordered > 0)
                out << ", " << k.unordered << (k.unordered == 1 ? " heading" : " headings") << " out of its order";
            if (k.covered < k.chapters)
                out << ", the text covers " << k.covered << " of its " << k.chapters << " chapters";
            out << k.firsts << '\n';
        }
        if (status != trouble)
            status = std::max(status, ranks.front().disagree == 0 ? int{clean} : int{faulty});
    }
    return status;
}
