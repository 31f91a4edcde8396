// The operands that are USFM projects, found.
#include "operands/projects.h"

#include "schemes/project.h"
#include "system/files.h"

#include <ostream>

bool findprojects(Job& job, std::ostream& err)
{
    for (std::size_t k = 0; k < job.operands.size(); ++k) {
        const std::string& op = job.operands[k];
        // "-" is passed over before the file system is asked, even if a folder has that name.
        if (op == "-" || !isfolder(op))
            continue;
        Project p;
        const int found = readproject(pathof(op), p, err);
        // Projects found before a failed read stay in job.
        if (found < 0)
            return false;
        if (found > 0)
            job.projects.emplace(k, std::move(p));
    }
    return true;
}
