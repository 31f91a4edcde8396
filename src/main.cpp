// versecheck's entry: the options, then the mode. With no arguments the run
// checks the three files of fixed names in the working directory; --all
// lists every fault of a text instead.
#include "common/names.h"
#include "listing.h"
#include "versecheck.h"

#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#endif

#ifndef VERSECHECK_VERSION
#define VERSECHECK_VERSION "unknown"
#endif

// A descriptor 0-2 left closed by the caller would be taken by the first
// file opened: the console messages would land in the report. /dev/null
// keeps those places.
static void holdstdfds()
{
#ifndef _WIN32
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF)
            open("/dev/null", O_RDWR);
#endif
}

static void usage(std::FILE* to)
{
    std::fputs("Usage: versecheck\n"
               "  or:  versecheck --all [--reference=FILE|NAME] [TEXT]\n"
               "  or:  versecheck --guess [TEXT]\n"
               "  or:  versecheck --list-references\n",
               to);
}

static void help()
{
    usage(stdout);
    std::fputs(
        "Proof-read the verse numbering of a Bible text.\n"
        "\n"
        "With no arguments, check PastedQWIL.txt against the verse counts in\n"
        "BibVerNums.txt, both in the current folder; stop at the first fault, write\n"
        "the report SRecord2.txt, pause, and exit with status 0.\n"
        "\n"
        "  -a, --all              list every fault of TEXT (PastedQWIL.txt if none is\n"
        "                         given), one FILE:LINE:COLUMN: line each on standard\n"
        "                         output, and a summary on standard error; write no\n"
        "                         report and don't pause\n"
        "  -r, --reference=FILE   read the verse counts from FILE (with --all;\n"
        "                         BibVerNums.txt if none is given), or, when no file\n"
        "                         has that name, from the shipped versification NAME\n"
        "  -g, --guess            rank the shipped versifications by how many chapters\n"
        "                         of TEXT disagree with each, best first\n"
        "  -l, --list-references  list the shipped versifications and exit\n"
        "  -h, --help             display this help and exit\n"
        "  -V, --version          output version information and exit\n"
        "\n"
        "Exit status with --all: 0 if the text has no fault, 1 if faults were listed,\n"
        "2 if the check could not be done; with --guess: 0 if a versification agrees\n"
        "in every chapter, 1 if none does, 2 if the guess could not be made.\n",
        stdout);
}

// A usage error: what is wrong, the short usage, how to learn more, status 2.
static int misuse(const char* what)
{
    if (what)
        std::fprintf(stderr, "versecheck: %s\n", what);
    usage(stderr);
    std::fputs("Try 'versecheck --help' for more information.\n", stderr);
    return 2;
}

// Standard output written in full, or the trouble said.
static int flushed(int status)
{
    std::cout.flush();
    if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "versecheck: write error: %s\n", std::strerror(errno ? errno : EIO));
        return 2;
    }
    return status;
}

int main(int argc, char* argv[])
{
    holdstdfds();
    static const option longopts[] = {
        {"all", no_argument, nullptr, 'a'},
        {"reference", required_argument, nullptr, 'r'},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {"guess", no_argument, nullptr, 'g'},
        {"list-references", no_argument, nullptr, 'l'},
        {nullptr, 0, nullptr, 0},
    };
    bool all = false, guess = false, list = false;
    const char* reference = nullptr;
    // Wrong options are said here, in one wording on every system.
    opterr = 0;
    int opt;
    while ((opt = getopt_long(argc, argv, ":ar:glhV", longopts, nullptr)) != -1) {
        switch (opt) {
        case 'a':
            all = true;
            break;
        case 'r':
            reference = optarg;
            break;
        case 'g':
            guess = true;
            break;
        case 'l':
            list = true;
            break;
        case 'h':
            help();
            return flushed(0);
        case 'V':
            std::fputs("versecheck " VERSECHECK_VERSION "\n", stdout);
            return flushed(0);
        case ':':
            std::fprintf(stderr, "versecheck: option '%s' requires an argument\n", argv[optind - 1]);
            return misuse(nullptr);
        default:
            if (optopt != 0)
                std::fprintf(stderr, "versecheck: invalid option -- '%c'\n", optopt);
            else
                std::fprintf(stderr, "versecheck: unrecognized option '%s'\n", argv[optind - 1]);
            return misuse(nullptr);
        }
    }
    const char* const self = argv[0];
    argc -= optind;
    argv += optind;

    if (all + guess + list > 1)
        return misuse("--all, --guess and --list-references go one at a time");
    if (list) {
        if (reference || argc > 0)
            return misuse("--list-references takes no file");
        return flushed(listschemes(schemefolder(self), std::cout, std::cerr));
    }
    if (!all && !guess) {
        if (reference || argc > 0)
            return misuse("a text or a reference file is read with --all only");
        return runall(std::cout, busypause);
    }
    if (argc > 1)
        return misuse("one text at a time");
    Job job;
    job.operands.push_back(argc == 1 ? argv[0] : "PastedQWIL.txt");
    if (guess) {
        if (reference)
            return misuse("--guess tries every shipped versification: no --reference");
        std::vector<Scheme> schemes;
        if (!readschemes(schemefolder(self), schemes, std::cerr))
            return trouble;
        return flushed(guessall(job, schemes, std::cout, std::cerr));
    }
    Versification v;
    // The default reference is a file: no shipped name stands in for it.
    if (!loadreference(reference ? reference : "BibVerNums.txt", reference ? schemefolder(self) : "", v,
                       std::cerr))
        return trouble;
    return flushed(listall(job, v, std::cout, std::cerr));
}
