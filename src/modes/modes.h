// The modes behind options: the listing of every fault against the
// reference the options and operands choose, and the guess.
#ifndef VERSECHECK_MODES_MODES_H
#define VERSECHECK_MODES_MODES_H

#include "operands/inputs.h"
#include "operands/job.h"
#include "schemes/reference.h"
#include "schemes/schemes.h"

#include <filesystem>
#include <iosfwd>
#include <vector>

// Lists every fault of the job's texts on out, sums up on err, against the
// reference that the options and operands choose (choosereference; schemes
// is the folder of the shipped ones). Returns the exit status: 0 no fault,
// 1 faults, 2 the check could not be done.
int listchosen(const Job& job, const std::filesystem::path& schemes, std::ostream& out, std::ostream& err);

// The same against ref. inputs: the job's texts, when choosing the
// reference read them (-r guess); else none, and they are found here.
int listall(const Job& job, const Reference& ref, std::ostream& out, std::ostream& err,
            std::vector<Input> inputs = {});

// Ranks the schemes for the job's texts, best first. Returns 0 when the best
// agrees in every chapter, 1 when none does, 2 when no guess can be made.
int guessall(const Job& job, const std::vector<Scheme>& schemes, std::ostream& out, std::ostream& err);

#endif
