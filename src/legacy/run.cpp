// Run control: opens the three files, runs the reference phase and the text
// phase, and ends every run through one stop path.
#include "versecheck.h"

#include <filesystem>
#include <fstream>

// The delay of the run: a busy count from 1 to 1,000,000,000. The empty asm
// statement claims to change the counter, so the optimiser must keep every
// step, yet the counter stays in a register.
void busypause()
{
    for (int32_t i = 1; i <= 1000000000; ++i) {
#if defined(__GNUC__) || defined(__clang__)
        __asm__ __volatile__("" : "+r"(i));
#else
        static volatile int32_t sink;
        sink = i;
#endif
    }
}

// Opens an input file for reading byte by byte. A directory opens on some
// systems but yields nothing but read errors, so it counts as a file that
// can't be opened: left closed, it reads as empty.
static void openin(std::ifstream& in, const char* name)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(name, ec))
        in.open(name, std::ios::in | std::ios::binary);
    else
        in.setstate(std::ios::failbit);
}

// The user reads the console while the count runs, so it must be out first.
static void hold(std::ostream& con, void (*pausefn)())
{
    con.flush();
    pausefn();
}

// True when the report's name leads to the text or the reference itself
// (a hard link, or a symbolic link to either): emptying it would destroy
// the input before it is read.
static bool isaninput(const char* report)
{
    std::error_code ec;
    for (const char* input : {"PastedQWIL.txt", "BibVerNums.txt"})
        if (std::filesystem::equivalent(report, input, ec))
            return true;
    return false;
}

int runall(std::ostream& con, void (*pausefn)())
{
    // The report comes first, so an old one is emptied even when the run
    // stops early. One that is an input is left alone like one that can't
    // be opened.
    std::ofstream rep;
    if (!isaninput("SRecord2.txt"))
        rep.open("SRecord2.txt", std::ios::out | std::ios::trunc);
    else
        rep.setstate(std::ios::failbit);
    const bool repopen = rep.is_open();
    if (!rep) {
        con << "Can't out. \n";
        hold(con, pausefn);
    }
    std::ifstream txt;
    openin(txt, "PastedQWIL.txt");
    if (!txt) {
        con << "Can't in f1. \n";
        hold(con, pausefn);
    }
    std::ifstream ref;
    openin(ref, "BibVerNums.txt");
    if (!ref) {
        con << "Can't in f2. \n";
        hold(con, pausefn);
    }

    if (readref(ref, con))
        checktext(txt, rep, con);
    // The text phase has flushed the report; a full disk or an I/O error
    // shows only now, and the user must not take the verdict for a report.
    if (repopen && !rep)
        con << "Can't out. \n";

    // The stop path, the one way out of every run.
    hold(con, pausefn);
    txt.close();
    ref.close();
    rep.close();
    return 0;
}
