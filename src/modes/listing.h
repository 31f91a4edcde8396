// The listing of the job's inputs, as listall and the listing against the
// guess both end in.
#ifndef VERSECHECK_MODES_LISTING_H
#define VERSECHECK_MODES_LISTING_H

#include "modes/modes.h"
#include "operands/inputs.h"
#include "print/accept.h"

#include <iosfwd>
#include <vector>

// Lists every fault of the inputs against v, leaving out what acceptance
// takes. Returns the exit status.
int listinputs(const Job& job, const Versification& v, Acceptance acceptance, const std::vector<Input>& inputs,
               std::ostream& out, std::ostream& err);

#endif
