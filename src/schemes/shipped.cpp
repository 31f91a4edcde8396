// The shipped versifications: where they are, finding one by name, reading
// them all, listing them; and what --reference names.
#include "schemes/schemes.h"
#include "system/files.h"
#include "system/status.h"
#include "text/ascii.h"

#include <algorithm>
#include <cerrno>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace fs = std::filesystem;

// ---- The folder ----------------------------------------------------------------

// The program's own file, as the system names it; empty when it can't be told.
static fs::path programfile()
{
#ifdef _WIN32
    // Kept wide: through a narrow string a folder such as C:\Users\José
    // would come out in the ANSI code page, or as '?' where it has none.
    // A path may be longer than MAX_PATH; the buffer grows until it fits.
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0)
            return {};
        if (n < buf.size()) {
            buf.resize(n);
            return fs::path(buf);
        }
        if (buf.size() >= 32768 * 2)  // no Windows path is longer
            return {};
        buf.resize(buf.size() * 2);
    }
#else
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec);
#endif
}

// The folder of the shipped versifications: beside the program (as the
// Windows zip has them), in share/versecheck/ beside its bin/ (as
// installed), or in share/versecheck/ below it (as the build tree has them).
// A place that exists but can't be looked at is taken too, so that reading
// it says why.
fs::path schemefolder(const char* argv0)
{
    std::error_code ec;
    fs::path dir = programfile().parent_path();
    if (dir.empty())
        dir = fs::absolute(pathof(argv0), ec).parent_path();
    const fs::path share = fs::path("share") / "versecheck" / "versifications";
    for (const fs::path& f : {dir / "versifications", dir.parent_path() / share, dir / share}) {
        const fs::file_status s = fs::status(f, ec);
        if (fs::is_directory(s) || (ec && s.type() != fs::file_type::not_found))
            return f;
    }
    return {};
}

// ---- The scheme files --------------------------------------------------------------

// What an error code says, in the words strerror uses where it has them.
static std::string reasonof(const std::error_code& ec)
{
    const std::error_condition c = ec.default_error_condition();
    if (c.category() == std::generic_category())
        return reason(c.value());
    std::string s = ec.message();
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '.'))
        s.pop_back();
    return s;
}

// A scheme file's extension, in any case: .txt (a reference file), .vrs,
// .json.
static bool isschemefile(const fs::path& p)
{
    const std::string ext = lowered(nameof(p.extension()));
    return ext == ".txt" || ext == ".vrs" || ext == ".json";
}

// Where a shipped scheme comes from, in a word: the field's standard ones
// (made from their JSON data), libsword's, or one added to the folder.
static std::string originof(const std::string& name, const fs::path& path)
{
    static constexpr const char* standard[] = {"org", "eng", "lxx", "vul", "rsc", "rso", "ethiopian"};
    static constexpr const char* libsword[] = {"calvin",  "catholic", "catholic2",   "darbyfr", "german", "kjv",
                                               "kjva",    "leningrad", "luther",     "lxxsword", "mt",    "nrsv",
                                               "nrsva",   "orthodox",  "segond",     "synodal", "synodalprot", "vulg"};
    const std::string ext = lowered(nameof(path.extension()));
    for (const char* n : standard)
        if (name == n && ext == ".vrs")
            return "standard";
    for (const char* n : libsword)
        if (name == n && ext == ".txt")
            return "libsword";
    return "added";
}

namespace {
struct Schemefile {
    std::string name;  // the file's name less its extension, as listed
    fs::path path;
};
}  // namespace

// The scheme files of folder, by name without case (of ASCII letters), as
// Windows compares file names: every regular file (or link to one) whose
// name ends in .txt, .vrs or .json, in any case. One rule serves
// --list-references and --reference NAME, so every name listed is found.
// Two files whose names differ only in case can't both be known by their
// name: the first in byte order is kept ("MyScheme" before "myscheme", the
// same on every system), the other goes to twins. False, said on err, when
// the folder can't be read.
static bool schemefiles(const fs::path& folder, std::vector<Schemefile>& files, std::vector<fs::path>& twins,
                        std::ostream& err)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        const fs::path& p = it->path();
        if (isschemefile(p) && it->is_regular_file(kind))
            files.push_back({nameof(p.stem()), p});
    }
    if (ec) {
        complain(err, nameof(folder), reasonof(ec));
        return false;
    }
    std::sort(files.begin(), files.end(), [](const Schemefile& a, const Schemefile& b) {
        const std::string fa = lowered(a.name), fb = lowered(b.name);
        return fa != fb ? fa < fb : a.name < b.name;
    });
    const auto kept = std::unique(files.begin(), files.end(), [&](const Schemefile& a, const Schemefile& b) {
        if (!samefolded(a.name, b.name))
            return false;
        twins.push_back(b.path);
        return true;
    });
    files.erase(kept, files.end());
    return true;
}

static void saytwin(std::ostream& err, const fs::path& twin)
{
    complain(err, nameof(twin), "skipped: another versification has that name but for case");
}

// The file of the scheme called name in folder, found by the rule above.
// Nothing when there is none; ok false when the folder can't be read. What
// went wrong, and a twin of the name skipped, are said on err.
static std::optional<fs::path> findscheme(const fs::path& folder, const std::string& name, bool& ok,
                                          std::ostream& err)
{
    ok = true;
    if (folder.empty() || name.empty())
        return std::nullopt;
    std::vector<Schemefile> files;
    std::vector<fs::path> twins;
    if (!schemefiles(folder, files, twins, err)) {
        ok = false;
        return std::nullopt;
    }
    for (const fs::path& t : twins)
        if (samefolded(nameof(t.stem()), name))
            saytwin(err, t);
    for (const Schemefile& f : files)
        if (samefolded(f.name, name))
            return f.path;
    return std::nullopt;
}

std::optional<fs::path> schemefile(const fs::path& folder, const std::string& name)
{
    bool ok = true;
    std::ostringstream quiet;
    return findscheme(folder, name, ok, quiet);
}

// ---- Reading a reference -------------------------------------------------------------

namespace {
// A stream read from its start once more after its first bytes were taken
// to tell what kind of file it is: those bytes come back first, then the
// rest is read on. A pipe can't be rewound, and -r <(...) is one.
class Rewound : public std::streambuf {
public:
    Rewound(std::string head, std::istream& rest) : head_(std::move(head)), rest_(rest)
    {
        setg(head_.data(), head_.data(), head_.data() + head_.size());
    }

private:
    int_type underflow() override
    {
        const std::size_t got = readpiece(rest_, buf_, sizeof buf_);
        if (got == 0) {
            // A read error is this stream's too: the readers tell it by
            // bad(), which the istream sets when this throws, and by errno.
            if (rest_.bad()) {
                const int why = errno;
                std::ios_base::failure failed("read error");
                errno = why;
                throw failed;
            }
            return traits_type::eof();
        }
        setg(buf_, buf_, buf_ + got);
        return traits_type::to_int_type(buf_[0]);
    }

    std::string head_;
    std::istream& rest_;
    char buf_[1 << 14];
};
}  // namespace

static bool readreference(std::istream& in, const std::string& name, Versification& v, std::ostream& err,
                          const fs::path& folder, int depth = 0);

// The shipped scheme that a JSON one is based on. One step only: a base
// that is itself based on another would let two files name each other.
static bool readbase(const std::string& base, Versification& v, std::ostream& err, const fs::path& folder,
                     int depth)
{
    if (depth > 0 || folder.empty())
        return false;
    bool ok = true;
    std::ostringstream quiet;
    const auto file = findscheme(folder, base, ok, quiet);
    Source in;
    if (!file || !in.open(nameof(*file), err) || !readreference(in.stream(), nameof(*file), v, err, folder, depth + 1))
        return false;
    peoplesnames(v);
    return true;
}

// Reads the reference in, a JSON one based on a shipped scheme of folder.
static bool readreference(std::istream& in, const std::string& name, Versification& v, std::ostream& err,
                          const fs::path& folder, int depth)
{
    return readscheme(in, name, v, err, [&](const std::string& base, Versification& b) {
        return readbase(base, b, err, folder, depth);
    });
}

Schemeform schemeform(const std::string& name, std::string_view head)
{
    static constexpr std::string_view bom = "\xEF\xBB\xBF", mark = "# Versification";
    static_assert(bom.size() + mark.size() == schemehead);
    const std::size_t skip = head.substr(0, bom.size()) == bom ? bom.size() : 0;
    const std::string ext = lowered(nameof(pathof(name).extension()));
    if (ext == ".json" || (head.size() > skip && head[skip] == '{'))
        return Schemeform::json;
    if (ext == ".vrs" || head.substr(skip, mark.size()) == mark)
        return Schemeform::vrs;
    return Schemeform::reffile;
}

bool readscheme(std::istream& in, const std::string& name, Versification& v, std::ostream& err,
                const std::function<bool(const std::string&, Versification&)>& base)
{
    std::string head(schemehead, '\0');
    head.resize(readpiece(in, head.data(), head.size()));
    const Schemeform form = schemeform(name, head);
    const bool bad = in.bad();
    Rewound whole(std::move(head), in);
    std::istream again(&whole);
    if (bad)
        again.setstate(std::ios::badbit);
    switch (form) {
    case Schemeform::json: return readjsonscheme(again, name, v, err, base);
    case Schemeform::vrs: return readvrs(again, name, v, err);
    case Schemeform::reffile: break;
    }
    return readversification(again, name, v, err);
}

bool loadreference(const std::string& arg, const fs::path& folder, Versification& v, std::ostream& err)
{
    // A regular file of that name (or a link to one) is the reference.
    // Anything else of that name (a folder, a missing file) gives way to the
    // shipped scheme of that name, if there is one; a pipe or a device of
    // that name is read when there is none.
    std::error_code ec;
    const fs::path path = pathof(arg);
    std::string file = arg;
    if (!folder.empty() && !fs::is_regular_file(path, ec)) {
        bool ok = true;
        std::ostringstream said;
        const auto shipped = findscheme(folder, arg, ok, said);
        std::error_code there;
        if (shipped) {
            err << said.str();
            file = nameof(*shipped);
        } else if (!fs::exists(path, there) && !there) {
            if (!ok)
                err << said.str();
            else
                complain(err, arg, "no such file, nor a shipped versification (see --list-references)");
            return false;
        }
    }
    Source in;
    if (!in.open(file, err) || !readreference(in.stream(), file, v, err, folder))
        return false;
    // A shipped scheme shows its books as people write them; a reference
    // file of the user's keeps its own names.
    if (file != arg)
        peoplesnames(v);
    return true;
}

// ---- All of them -----------------------------------------------------------------------

bool readschemes(const fs::path& folder, std::vector<Scheme>& all, std::ostream& err)
{
    if (folder.empty()) {
        complain(err, "no shipped versification found");
        return false;
    }
    std::vector<Schemefile> files;
    std::vector<fs::path> twins;
    if (!schemefiles(folder, files, twins, err))
        return false;
    for (const fs::path& t : twins)
        saytwin(err, t);
    // A malformed file is skipped: the reader's own line, naming it, is its
    // warning, and the others still serve.
    for (const Schemefile& f : files) {
        Scheme s{f.name, Versification{}, originof(f.name, f.path), lowered(nameof(f.path.extension())) == ".txt"};
        Source in;
        if (in.open(nameof(f.path), err) && readreference(in.stream(), nameof(f.path), s.v, err, folder)) {
            peoplesnames(s.v);
            all.push_back(std::move(s));
        }
    }
    if (all.empty()) {
        complain(err, "no shipped versification found in " + nameof(folder));
        return false;
    }
    return true;
}

// What the run without arguments can take, from a file of its form (a
// .vrs or JSON file it can't read): 66 books, none of over 150
// chapters, the first chapter of 31 verses and the last book of 22.
static bool servesnoargs(const Versification& v)
{
    if (v.verses.size() != 66 || v.verses.front().empty() || v.verses.front().front() != 31 ||
        v.verses.back().size() != 22)
        return false;
    for (const auto& book : v.verses)
        if (book.size() > 150)
            return false;
    return true;
}

int listschemes(const fs::path& folder, std::ostream& o, std::ostream& err)
{
    std::vector<Scheme> all;
    if (!readschemes(folder, all, err))
        return trouble;
    for (const auto& [name, v, origin, plain] : all) {
        int64_t chapters = 0, verses = 0;
        for (const auto& book : v.verses) {
            chapters += static_cast<int64_t>(book.size());
            for (const int32_t n : book)
                verses += n;
        }
        o << name << ": " << v.verses.size() << " books, " << chapters << " chapters, " << verses << " verses ("
          << origin << ')' << (plain && servesnoargs(v) ? "; also for the run without arguments" : "") << '\n';
    }
    return clean;
}
