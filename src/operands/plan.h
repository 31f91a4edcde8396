// The plan of runs: which files of the operands are checked as one, and in
// what order.
#ifndef VERSECHECK_OPERANDS_PLAN_H
#define VERSECHECK_OPERANDS_PLAN_H

#include "operands/format.h"
#include "schemes/versification.h"

#include <cstddef>
#include <string>
#include <vector>

// A text file of the operands, as the plan of runs takes it.
struct RunFile {
    std::string name;
    Format format;          // text or usfm, as told
    std::string code;       // USFM: the book its \id names (upper case), or ""
    std::size_t operand;    // the operand it comes from: its place among the operands
};

// A run: what is checked as one and summed up in one line. Each "__" layout
// text is one; all the USFM files are one Bible, where its first file comes,
// its files in the reference's order of their books (a file whose \id is
// lost where its name's book goes; the books v lacks, or all without v,
// last, in the order given).
struct PlannedRun {
    std::vector<std::size_t> files;  // places among the files, in the order they are read
    Format format;
    std::string name;  // what the summary names: the text; the Bible's operand, when all its files are of one,
                       // else "N USFM files"
};

// The runs of files, which came from operands, against v (null: the order
// given); the console's listing and guess and the page plan alike.
std::vector<PlannedRun> planruns(const std::vector<std::string>& operands, const std::vector<RunFile>& files,
                                 const Versification* v);

#endif
