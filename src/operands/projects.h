// The operands that are USFM projects: their book files by the project's
// naming; the versification their Settings.xml names is the chooser's of
// the reference to take (modes/choosing.h).
#ifndef VERSECHECK_OPERANDS_PROJECTS_H
#define VERSECHECK_OPERANDS_PROJECTS_H

#include "operands/job.h"

#include <iosfwd>

// Finds the operands of job that are USFM projects (folders holding
// Settings.xml). False, said on err, when one can't be read.
bool findprojects(Job& job, std::ostream& err);

#endif
