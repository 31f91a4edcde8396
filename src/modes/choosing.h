// The reference a listing checks against, chosen in one place from the
// options and the operands: -r guess, -r FILE or NAME, a project's
// versification, or the default reference file.
#ifndef VERSECHECK_MODES_CHOOSING_H
#define VERSECHECK_MODES_CHOOSING_H

#include "operands/inputs.h"
#include "operands/job.h"
#include "schemes/reference.h"
#include "schemes/schemes.h"

#include <filesystem>
#include <iosfwd>
#include <vector>

// The books the job's texts are to hold: only those they hold with
// --only-present or a project among the operands, else every book of the
// reference.
Canon canonof(const Job& job);

// Whether the job's accept lists and its texts both take standard input
// (--accept=- and -): it is read once, so such a job is refused before a
// reference is chosen, which would read one or the other first as -r says.
bool stdintwice(const Job& job);

// The reference for the job, its canon canonof's:
// - -r guess, unless a file has that name: the shipped scheme of the folder
//   schemes that the guess ranks first over all the job's texts
//   (guessreference);
// - -r FILE or NAME: that file, else the shipped scheme of that name;
// - no -r and a USFM project among the operands: the versification its
//   Settings.xml names, amended by its custom.vrs; every project's must be
//   the same;
// - else the file BibVerNums.txt of the working folder.
// inputs gets the job's texts when the choice read them (-r guess), held to
// be read again. False, said on err, when no reference can be had.
bool choosereference(const Job& job, const std::filesystem::path& schemes, Reference& ref,
                     std::vector<Input>& inputs, std::ostream& err);

// -r guess: the scheme of schemes ranked first over all the runs of the
// job's texts, as --guess ranks them, said as the best guess; inputs gets
// the texts. False, said on err, when no guess can be made.
bool guessreference(const Job& job, const std::vector<Scheme>& schemes, Reference& ref, std::vector<Input>& inputs,
                    std::ostream& err);

#endif
