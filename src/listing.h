// The listing mode and the guess: every fault of one or more texts, and the
// ranking of the shipped schemes for a text.
#ifndef VERSECHECK_LISTING_H
#define VERSECHECK_LISTING_H

#include "guess.h"
#include "read/events.h"
#include "schemes/project.h"
#include "schemes/schemes.h"

#include <deque>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

// How the operands are read: each by what it looks like, or all alike.
enum class Format { detect, text, usfm };

// What the command line asks of the listing or the guess.
struct Job {
    std::vector<std::string> operands;  // files and folders, UTF-8; "-" is standard input
    Format format = Format::detect;
    bool json = false;          // JSON Lines instead of FILE:LINE:COLUMN: lines
    bool onlypresent = false;   // check only the books the texts hold
    std::vector<std::string> accept;  // files of accepted faults; "omitted" for the shipped list
    std::map<std::size_t, Project> projects;  // the operands that are USFM projects, by their place
    std::string reference;      // the versification a project chose, and why; "" when given
};

// Finds the operands of job that are USFM projects (folders holding
// Settings.xml). False, said on err, when one can't be read.
bool findprojects(Job& job, std::ostream& err);

// The versification the job's projects name, amended by a custom.vrs, from
// the shipped ones in schemes; job.reference says which and why. False,
// said on err, when it can't be had or two projects name different ones.
bool projectversification(Job& job, const std::filesystem::path& schemes, Versification& v, std::ostream& err);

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

// -r guess: each scheme's counts for a run's chapters added to its total
// over the runs (totals in the schemes' order, made at the first run), and
// the place of the scheme ranked first of those totals.
void addranks(std::vector<Rank>& totals, const std::vector<Scheme>& schemes, const std::vector<TextChapter>& chapters,
              std::size_t books);
std::size_t bestoftotals(const std::vector<Rank>& totals);

// The files of one run read one after another into one consumer of events
// (a checker, the guess's collector), each by a reader of the run's format,
// fed in pieces: for the modes above, the tests and the page.
class RunReader {
public:
    RunReader(Events& out, Format f);
    void file(const std::string& name);
    void bytes(const char* p, std::size_t n);
    void endfile();

private:
    Events& out_;
    Format format_;
    std::deque<std::string> names_;  // every file's name, as the faults' places hold them
    std::unique_ptr<TextReader> reader_;
};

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

// What a file looks like from its first bytes and its name.
Format sniff(const std::string& name, const char* p, std::size_t n);

// The book code a USFM file's \id gives (upper case), from its first bytes;
// "" when they hold none. The files of a Bible are read in the reference's
// order of these codes.
std::string idcode(const char* p, std::size_t n);

// The same two from a file's start as lookat decoded it, for one who has
// looked at the file already (the page, a file at a time).
Format sniffstart(const std::string& name, const std::string& start);
std::string idcodestart(const std::string& start);

#endif
