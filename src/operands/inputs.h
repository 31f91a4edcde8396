// The operands found: each file of a job told from its first block, read
// into a run reader in blocks, and grouped in the runs the plan makes.
#ifndef VERSECHECK_OPERANDS_INPUTS_H
#define VERSECHECK_OPERANDS_INPUTS_H

#include "operands/job.h"
#include "operands/runreader.h"
#include "schemes/versification.h"
#include "system/files.h"

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

// The size of the blocks files are read in.
constexpr std::size_t blocksize = 1 << 16;

// An operand that can be read only once (standard input, a pipe, a
// device): kept open from the look at its first block, which is kept too,
// to be fed first; once keepheld has made it readable again, read whole
// from its start each time.
struct Held {
    Source in;
    std::string head;
};

// A file of the job, as found.
struct Input {
    std::string name;
    Format format;
    std::string code;            // USFM: the book its \id names
    std::size_t operand = 0;     // the operand it comes from
    std::shared_ptr<Held> held;  // null for a regular file, opened again to be read
    // Its start holds NULs, which are named and read as spaces. Only then
    // are its pieces looked through for them: in every text that would cost
    // a pass over its bytes, a twentieth of the listing; a file whose start
    // has none reads a later one as a byte of its text.
    bool nuls = false;
};

// The files of the job, each told from its first block; a file that is no
// text to check is said and left out. False, said on err, when an operand
// can't be read; the list left empty when none is a text.
bool expand(const Job& job, std::vector<Input>& inputs, std::ostream& err);

// Makes each held input readable more than once (the guess, then the
// listing), each time from its start, in no more memory than a file read
// once takes (Source::keep). False, said on err, when one can't be.
bool keepheld(const std::vector<Input>& inputs, std::ostream& err);

// Reads input into the run reader. False, said on err, when it can't be read.
bool feed(RunReader& s, const Input& input, std::ostream& err);

// The inputs of a planned run, in the order they are read.
struct RunInputs {
    std::vector<Input> files;
    Format format;
    std::string name;  // what the summary names
};

// The inputs grouped in the runs planned for them against v (null: the
// order given).
std::vector<RunInputs> runsof(const Job& job, const std::vector<Input>& inputs, const Versification* v);

#endif
