// What the command line asks of the listing or the guess.
#ifndef VERSECHECK_OPERANDS_JOB_H
#define VERSECHECK_OPERANDS_JOB_H

#include "operands/format.h"
#include "schemes/project.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

// How the listing prints its faults: FILE:LINE:COLUMN: lines, JSON Lines, one
// SARIF document, or GitHub's workflow commands.
enum class Output { text, json, sarif, github };

struct Job {
    std::vector<std::string> operands;  // files and folders, UTF-8; "-" is standard input
    Format format = Format::detect;
    Output output = Output::text;  // --output-format (--json, --sarif)
    std::string summarymarkdown;   // --summary-markdown: a file to append a Markdown summary to; "" for none
    std::string reference;      // --reference: a file, a shipped scheme's name or "guess"; "" when not given
    bool onlypresent = false;   // check only the books the texts hold
    std::vector<std::string> accept;  // files of accepted faults; "omitted" for the shipped list
    std::string baseline;       // --baseline: an earlier listing's JSON Lines, whose faults are kept back; "" when not given
    std::map<std::size_t, Project> projects;  // the operands that are USFM projects, by their place
    std::string report;         // --report: the HTML file the listing's result is written to; "" for none
};

#endif
