// Choosing the reference: every way the options and operands name one, in
// the order they are tried.
#include "modes/choosing.h"

#include "schemes/project.h"
#include "system/files.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

// The versification the job's projects name, from the shipped ones in
// schemes; name is the scheme's, why says which and why. False, said on
// err, when it can't be had or two projects name different ones.
bool projectversification(const Job& job, const fs::path& schemes, Versification& v, std::string& name,
                          std::string& why, std::ostream& err)
{
    const auto first = job.projects.begin();
    if (first == job.projects.end())
        return false;
    if (!projectreference(first->second, schemes, v, why, err))
        return false;
    // Projects of other versifications are checked one at a time: one run
    // has one reference.
    for (auto it = std::next(first); it != job.projects.end(); ++it) {
        Versification other;
        std::string otherwhy;
        if (!projectreference(it->second, schemes, other, otherwhy, err))
            return false;
        if (otherwhy != why || other.verses != v.verses || other.excluded != v.excluded) {
            complain(err, job.operands[it->first],
                     "its versification (" + otherwhy + ") is not that of " + job.operands[first->first] + " (" +
                         why + "): check them one at a time, or give --reference");
            return false;
        }
    }
    name = first->second.scheme;
    return true;
}

}  // namespace

Canon canonof(const Job& job)
{
    // A project holds the books it has (a New Testament, a book being
    // drafted): those are checked, the scheme's others are not missing.
    return job.onlypresent || !job.projects.empty() ? Canon::held() : Canon::scheme();
}

bool stdintwice(const Job& job)
{
    const auto takesstdin = [](const std::vector<std::string>& names) {
        return std::find(names.begin(), names.end(), "-") != names.end();
    };
    return takesstdin(job.accept) && takesstdin(job.operands);
}

bool choosereference(const Job& job, const fs::path& schemes, Reference& ref, std::vector<Input>& inputs,
                     std::ostream& err)
{
    const std::string& named = job.reference;
    // -r guess: the scheme the guess ranks first, unless a file has that name.
    std::error_code fe;
    if (named == "guess" && !fs::exists(pathof(named), fe)) {
        std::vector<Scheme> shipped;
        return readschemes(schemes, shipped, err) && guessreference(job, shipped, ref, inputs, err);
    }
    Versification v;
    if (named.empty() && !job.projects.empty()) {
        std::string name, why;
        if (!projectversification(job, schemes, v, name, why, err))
            return false;
        ref = Reference(std::move(v), std::move(name), std::move(why), canonof(job));
        return true;
    }
    // The default reference, missing, is likely no reference of the user's
    // at all: what to do instead is said with it.
    std::error_code ec;
    if (named.empty() && !fs::exists(pathof("BibVerNums.txt"), ec) && !ec) {
        complain(err, "BibVerNums.txt", reason(ENOENT) + "; name the reference with -r FILE or -r NAME "
                                         "(see --list-references), or find it with --guess");
        return false;
    }
    // The default reference is a file: no shipped name stands in for it.
    const std::string arg = named.empty() ? "BibVerNums.txt" : named;
    if (!loadreference(arg, named.empty() ? fs::path() : schemes, v, err))
        return false;
    ref = Reference(std::move(v), arg, {}, canonof(job));
    return true;
}
