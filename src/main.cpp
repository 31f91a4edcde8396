// versecheck's entry: the options, then the mode. With no arguments the run
// checks the three files of fixed names in the working directory; --all
// lists every fault of a text instead.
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
               "  or:  versecheck --all [--reference=FILE] [TEXT]\n",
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
        "                         BibVerNums.txt if none is given)\n"
        "  -h, --help             display this help and exit\n"
        "  -V, --version          output version information and exit\n"
        "\n"
        "Exit status with --all: 0 if the text has no fault, 1 if faults were listed,\n"
        "2 if the check could not be done.\n",
        stdout);
}

// A usage error: what is wrong, how to learn more, status 2.
static int misuse(const char* what)
{
    if (what)
        std::fprintf(stderr, "versecheck: %s\n", what);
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
        {nullptr, 0, nullptr, 0},
    };
    bool all = false;
    const char* reference = nullptr;
    int opt;
    while ((opt = getopt_long(argc, argv, "ar:hV", longopts, nullptr)) != -1) {
        switch (opt) {
        case 'a':
            all = true;
            break;
        case 'r':
            reference = optarg;
            break;
        case 'h':
            help();
            return flushed(0);
        case 'V':
            std::fputs("versecheck " VERSECHECK_VERSION "\n", stdout);
            return flushed(0);
        default:  // getopt_long has said what is wrong
            return misuse(nullptr);
        }
    }
    argc -= optind;
    argv += optind;

    if (!all) {
        if (reference || argc > 0)
            return misuse("a text or a reference file is read with --all only");
        return runall(std::cout, busypause);
    }
    if (argc > 1)
        return misuse("one text at a time");
    const std::string text = argc == 1 ? argv[0] : "PastedQWIL.txt";
    const int status = listall(text, reference ? reference : "BibVerNums.txt", std::cout, std::cerr);
    return flushed(status);
}
