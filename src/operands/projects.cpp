// The operands that are USFM projects, found, and the versification they
// name.
#include "operands/projects.h"

#include "schemes/schemes.h"
#include "system/files.h"

#include <ostream>
#include <system_error>

namespace fs = std::filesystem;

bool findprojects(Job& job, std::ostream& err)
{
    for (std::size_t k = 0; k < job.operands.size(); ++k) {
        const std::string& op = job.operands[k];
        std::error_code ec;
        if (op == "-" || !fs::is_directory(pathof(op), ec))
            continue;
        Project p;
        const int found = readproject(pathof(op), p, err);
        if (found < 0)
            return false;
        if (found > 0)
            job.projects.emplace(k, std::move(p));
    }
    return true;
}

bool projectversification(Job& job, const fs::path& schemes, Versification& v, std::ostream& err)
{
    const auto first = job.projects.begin();
    if (first == job.projects.end())
        return false;
    std::string why;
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
    job.reference = why;
    return true;
}
