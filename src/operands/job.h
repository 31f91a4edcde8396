// What the command line asks of the listing or the guess.
#ifndef VERSECHECK_OPERANDS_JOB_H
#define VERSECHECK_OPERANDS_JOB_H

#include "operands/format.h"
#include "schemes/project.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

struct Job {
    std::vector<std::string> operands;  // files and folders, UTF-8; "-" is standard input
    Format format = Format::detect;
    bool json = false;          // JSON Lines instead of FILE:LINE:COLUMN: lines
    std::string reference;      // --reference: a file, a shipped scheme's name or "guess"; "" when not given
    bool onlypresent = false;   // check only the books the texts hold
    std::vector<std::string> accept;  // files of accepted faults; "omitted" for the shipped list
    std::string baseline;       // --baseline: an earlier listing's JSON Lines, whose faults are kept back; "" when not given
    std::map<std::size_t, Project> projects;  // the operands that are USFM projects, by their place
    std::string report;         // --report: the HTML file the listing's result is written to; "" for none
};

#endif
