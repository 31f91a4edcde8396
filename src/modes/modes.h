// The modes behind options: the listing of every fault, the guess, and the
// listing against the scheme the guess ranks first.
#ifndef VERSECHECK_MODES_MODES_H
#define VERSECHECK_MODES_MODES_H

#include "operands/job.h"
#include "schemes/schemes.h"

#include <iosfwd>
#include <vector>

// Lists every fault of the job's texts against v on out, sums up on err.
// Returns the exit status: 0 no fault, 1 faults, 2 the check could not be done.
int listall(const Job& job, const Versification& v, std::ostream& out, std::ostream& err);

// Ranks the schemes for the job's texts, best first. Returns 0 when the best
// agrees in every chapter, 1 when none does, 2 when no guess can be made.
int guessall(const Job& job, const std::vector<Scheme>& schemes, std::ostream& out, std::ostream& err);

// Lists every fault of the job's texts, as listall does, against the scheme
// the guess ranks first for them (over all its runs); job.reference says
// which it took. Returns the exit status.
int listguessed(Job& job, const std::vector<Scheme>& schemes, std::ostream& out, std::ostream& err);

#endif
