// The operands that are USFM projects: their book files by the project's
// naming, and, with no --reference, the versification their Settings.xml
// names.
#ifndef VERSECHECK_OPERANDS_PROJECTS_H
#define VERSECHECK_OPERANDS_PROJECTS_H

#include "operands/job.h"
#include "schemes/versification.h"

#include <filesystem>
#include <iosfwd>

// Finds the operands of job that are USFM projects (folders holding
// Settings.xml). False, said on err, when one can't be read.
bool findprojects(Job& job, std::ostream& err);

// The versification the job's projects name, amended by a custom.vrs, from
// the shipped ones in schemes; job.reference says which and why. False,
// said on err, when it can't be had or two projects name different ones.
bool projectversification(Job& job, const std::filesystem::path& schemes, Versification& v, std::ostream& err);

#endif
