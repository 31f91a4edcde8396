// The Windows command line and console. Elsewhere the C runtime's argv is
// UTF-8 already, the shell expands wildcards and the terminal shows UTF-8:
// nothing here is built but the crash handlers.
#ifndef VERSECHECK_SYSTEM_WINDOWS_H
#define VERSECHECK_SYSTEM_WINDOWS_H

// A run that dies of an exception nothing catches, or on Windows of a fault
// of the process (a stack overflow among them), says so in one line,
// "versecheck: ...", and ends with status 2, trouble: never with a status a
// caller could take for a finding (Windows has no signals to tell a crash
// by, and 1 is "faults listed"). Called first thing.
void installcrashhandlers();

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

// An operand with * or ? in its last part stands for the files it matches,
// in the order of their names, as Windows programs take them: cmd.exe
// leaves wildcards to the program. One that matches nothing stays as it is,
// for its trouble to name it.
std::vector<std::string> expanded(const std::string& operand);

// The arguments as Windows keeps them, in wide characters, turned into UTF-8:
// the narrow argv holds them in the ANSI code page, where a name such as
// Библия.txt becomes ??????.txt and can no longer be opened. Every name
// inside the program is UTF-8, and pathof() turns it into the wide name.
class Widearguments {
public:
    Widearguments(int argc, char* argv[]);
    int argc() const { return static_cast<int>(args_.size()); }
    char** argv() { return argv_.data(); }

private:
    std::vector<std::string> args_;
    std::vector<char*> argv_;  // getopt_long's view of args_, which it reorders
};

// Names reach the output as UTF-8 bytes. A console shows them as typed when
// its output code page is UTF-8, so that is set while the run lasts, and the
// console's own page is put back after, since the console outlives the run.
// Output redirected to a file or a pipe gets the UTF-8 bytes as they are,
// the form a program or editor reading it expects.
class Consolepage {
public:
    Consolepage();
    ~Consolepage();
    Consolepage(const Consolepage&) = delete;
    Consolepage& operator=(const Consolepage&) = delete;

private:
    UINT restore_ = 0;  // the console's page, to be put back; 0 when none was changed
};
#endif

#endif
