// The shipped versifications: where they are, finding one by name, reading
// them all, listing them; and what --reference names.
#include "common/names.h"
#include "schemes/schemes.h"
#include "versecheck.h"

#include <algorithm>
#include <fstream>
#include <ostream>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace fs = std::filesystem;

// The folder of the shipped versifications: beside the program (as the
// Windows zip has them), in share/versecheck/ beside its bin/ (as
// installed), or in share/versecheck/ below it (as the build tree has them).
fs::path schemefolder(const char* argv0)
{
    std::error_code ec;
    fs::path dir;
#ifdef _WIN32
    wchar_t buf[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH);
    if (n > 0 && n < MAX_PATH)
        dir = fs::path(buf).parent_path();
#else
    dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
#endif
    if (dir.empty())
        dir = fs::absolute(argv0, ec).parent_path();
    const fs::path share = fs::path("share") / "versecheck" / "versifications";
    for (const fs::path& f : {dir / "versifications", dir.parent_path() / share, dir / share})
        if (fs::is_directory(f, ec))
            return f;
    return {};
}

std::optional<fs::path> schemefile(const fs::path& folder, const std::string& name)
{
    std::string file;
    for (const char c : name) {
        if (!alpha(c) && !numeric(c))
            return std::nullopt;  // a scheme's name, never a path
        file += static_cast<char>(alpha(c) ? c | 0x20 : c);
    }
    std::error_code ec;
    const fs::path path = folder / (file + ".txt");
    if (file.empty() || folder.empty() || !fs::is_regular_file(path, ec))
        return std::nullopt;
    return path;
}

bool readschemes(const fs::path& folder, std::vector<Scheme>& all, std::ostream& err)
{
    std::error_code ec;
    if (!folder.empty())
        for (const auto& entry : fs::directory_iterator(folder, ec))
            if (entry.path().extension() == ".txt") {
                all.push_back({nameof(entry.path().stem()), Versification{}});
                Source in;
                if (!in.open(nameof(entry.path()), err) ||
                    !readversification(in.stream(), nameof(entry.path()), all.back().v, err))
                    return false;
            }
    if (all.empty()) {
        complain(err, "no shipped versification found" + (folder.empty() ? "" : " in " + nameof(folder)));
        return false;
    }
    std::sort(all.begin(), all.end(), [](const Scheme& a, const Scheme& b) { return a.name < b.name; });
    return true;
}

bool loadreference(const std::string& arg, const fs::path& folder, Versification& v, std::ostream& err)
{
    // A reference is a file, or else the name of a shipped versification.
    std::error_code ec;
    std::string file = arg;
    if (!folder.empty() && !fs::exists(pathof(arg), ec)) {
        const auto shipped = schemefile(folder, arg);
        if (!shipped) {
            complain(err, arg, "no such file, nor a shipped versification (see --list-references)");
            return false;
        }
        file = nameof(*shipped);
    }
    Source in;
    return in.open(file, err) && readversification(in.stream(), file, v, err);
}

// What the run without arguments can take: 66 books, none of over 150
// chapters, the first chapter of 31 verses and the last book of 22.
static bool servesnoargs(const Versification& v)
{
    if (v.verses.size() != nobooks || v.verses.front().front() != 31 || v.verses.back().size() != 22)
        return false;
    for (const auto& book : v.verses)
        if (book.size() > nochaps)
            return false;
    return true;
}

int listschemes(const fs::path& folder, std::ostream& o, std::ostream& err)
{
    std::vector<Scheme> all;
    if (!readschemes(folder, all, err))
        return trouble;
    for (const auto& [name, v] : all) {
        int64_t chapters = 0, verses = 0;
        for (const auto& book : v.verses) {
            chapters += static_cast<int64_t>(book.size());
            for (const int32_t n : book)
                verses += n;
        }
        o << name << ": " << v.verses.size() << " books, " << chapters << " chapters, " << verses << " verses"
          << (servesnoargs(v) ? "; also for the run without arguments" : "") << '\n';
    }
    return clean;
}
