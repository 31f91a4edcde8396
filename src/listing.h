// The listing mode and the guess: every fault of one or more texts, and the
// ranking of the shipped schemes for a text.
#ifndef VERSECHECK_LISTING_H
#define VERSECHECK_LISTING_H

// Not for this header's own use: a Session is fed to a Checker, and those
// who make one (the page, the fuzz targets, the tests) take it from here.
#include "check/checker.h"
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

// One check fed in pieces, for the modes above, the tests and the page: a
// text in the "__" layout, or the files of a USFM Bible one after another
// (in the reference's order of their books).
class Session {
public:
    Session(Events& out, Format f);
    void file(const std::string& name);
    void bytes(const char* p, std::size_t n);
    void endfile();

private:
    Events& out_;
    Format format_;
    std::deque<std::string> names_;  // every file's name, as the faults' places hold them
    std::unique_ptr<Reader> reader_;
};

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
