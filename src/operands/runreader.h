// The files of one run read one after another into one consumer of events
// (a checker, the guess's collector), each by a reader of the run's format,
// fed in pieces: for the modes, the tests and the page.
#ifndef VERSECHECK_OPERANDS_RUNREADER_H
#define VERSECHECK_OPERANDS_RUNREADER_H

#include "operands/format.h"
#include "read/events.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <string>

class RunReader {
public:
    RunReader(Events& out, Format f);
    // A file starts; nulspaces as the readers take it.
    void file(const std::string& name, bool nulspaces = true);
    void bytes(const char* p, std::size_t n);
    void endfile();

private:
    Events& out_;
    Format format_;
    std::deque<std::string> names_;  // every file's name, as the faults' places hold them
    std::unique_ptr<TextReader> reader_;
};

#endif
