// versecheck's entry: the options, then the mode. With no arguments the run
// checks the three files of fixed names in the working directory; --all
// lists every fault of the texts instead, --guess ranks the shipped
// versifications for them.
#include "modes/choosing.h"
#include "modes/modes.h"
#include "operands/projects.h"
#include "system/status.h"
#include "system/windows.h"
#include "versecheck.h"

#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#endif

#ifndef VERSECHECK_VERSION
// The fallback for a build that defines no version. The value must be a string literal, because
// --version pastes it between two other literals at compile time.
#define VERSECHECK_VERSION "unknown"
#endif

// A descriptor 0-2 left closed by the caller would be taken by the first
// file opened: the console messages would land in the report. /dev/null
// keeps those places.
static void holdstdfds()
{
#ifndef _WIN32
    // open takes the lowest free descriptor, so going upwards puts /dev/null in exactly the place
    // found closed: with only 1 closed, 0 passes the test and open returns 1. Read and write
    // access lets the same call serve for input and for the two outputs. The descriptors stay open
    // until the process ends.
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF)
            open("/dev/null", O_RDWR);
#endif
}


// ---- Options ---------------------------------------------------------------------

// Options with no letter of their own.
enum : int { optjson = 256, optformat, optonlypresent, optaccept, optreport, optbaseline, optoutput, optsarif, optsummary };

// An option with a short form has its letter as its value, so one case in the switch serves both
// spellings; the others start at 256, above any letter, and can't collide with one. The null flag
// makes getopt_long return that value. The entry of nulls must stay last: getopt_long and the loop
// in namedby both stop at it.
static const option longopts[] = {
    {"all", no_argument, nullptr, 'a'},
    {"reference", required_argument, nullptr, 'r'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"guess", no_argument, nullptr, 'g'},
    {"list-references", no_argument, nullptr, 'l'},
    {"json", no_argument, nullptr, optjson},
    {"format", required_argument, nullptr, optformat},
    {"only-present", no_argument, nullptr, optonlypresent},
    {"accept", required_argument, nullptr, optaccept},
    {"report", required_argument, nullptr, optreport},
    {"baseline", required_argument, nullptr, optbaseline},
    {"output-format", required_argument, nullptr, optoutput},
    {"sarif", no_argument, nullptr, optsarif},
    {"summary-markdown", required_argument, nullptr, optsummary},
    {nullptr, 0, nullptr, 0},
};

// Goes to stdout as the head of the help that was asked for, and to stderr after a usage error, so
// that a mistake puts nothing into redirected output.
static void usage(std::FILE* to)
{
    std::fputs("Usage: versecheck\n"
               "  or:  versecheck --all [--reference=FILE|NAME] [OPTION]... [TEXT]...\n"
               "  or:  versecheck --guess [OPTION]... [TEXT]...\n"
               "  or:  versecheck --list-references\n",
               to);
}

// Doesn't check its own writes: the caller passes its status through flushed, which finds a failed
// one.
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
        "  -a, --all              list every fault of the TEXTs (PastedQWIL.txt if none\n"
        "                         is given), one FILE:LINE:COLUMN: line each on\n"
        "                         standard output, and a summary on standard error;\n"
        "                         write no report and don't pause\n"
        "  -r, --reference=FILE   read the verse counts from FILE (with --all;\n"
        "                         BibVerNums.txt if none is given), or, when no file\n"
        "                         has that name, from the shipped versification NAME\n"
        "                         (case ignored); a .vrs or .json file is read as one;\n"
        "                         -r guess takes the one --guess ranks first\n"
        "  -g, --guess            rank the shipped versifications by how many chapters\n"
        "                         of the TEXTs disagree with each, best first\n"
        "  -l, --list-references  list the shipped versifications and exit\n"
        "\n"
        "With --all or --guess:\n"
        "      --format=FORMAT    read every TEXT as FORMAT, usfm or text (the __\n"
        "                         layout); without it, each as it looks\n"
        "      --output-format=FORMAT\n"
        "                         print the faults as FORMAT: text (the lines, the\n"
        "                         default), json (JSON Lines), sarif (one SARIF 2.1.0\n"
        "                         document, with --all) or github (GitHub's workflow\n"
        "                         commands, which annotate the files, with --all)\n"
        "      --json             the same as --output-format=json\n"
        "      --sarif            the same as --output-format=sarif\n"
        "      --summary-markdown=FILE\n"
        "                         append a summary in Markdown to FILE, as for\n"
        "                         $GITHUB_STEP_SUMMARY (with --all)\n"
        "      --accept=FILE      leave out the faults that FILE lists as checked, one\n"
        "                         reference a line; --accept=omitted takes the shipped\n"
        "                         list of verses that many Bibles leave out; may be\n"
        "                         given more than once\n"
        "      --baseline=FILE    list only the faults that FILE, the --json output of\n"
        "                         an earlier listing, lacks; the summary says how many\n"
        "                         it held, how many are new and how many are gone\n"
        "                         (with --all)\n"
        "      --only-present     check only the books the TEXTs hold (with --all)\n"
        "      --report=FILE      write the result to FILE as one web page that opens\n"
        "                         offline: the faults, the map of the chapters and\n"
        "                         what the TEXTs hold (with --all)\n"
        "\n"
        "  -h, --help             display this help and exit\n"
        "  -V, --version          output version information and exit\n"
        "\n"
        "A TEXT is a file, a folder of USFM files, or - for standard input. A folder\n"
        "holding Settings.xml is a USFM project: without --reference, its\n"
        "versification (and custom.vrs) is the reference, and its books are checked\n"
        "as with --only-present.\n"
        "\n"
        "Exit status with --all: 0 if the texts have no fault, 1 if faults were\n"
        "listed, 2 if the check could not be done; with --guess: 0 if a versification\n"
        "agrees in every chapter, 1 if none does, 2 if the guess could not be made.\n",
        stdout);
}

// The formats of --output-format, by name.
static const char outputformats[] = "text, json, sarif or github";
// The match is exact and minds case: "JSON" is refused. On false, output keeps the value it had.
// The caller quotes outputformats in its message, so a format added to the table belongs in that
// text too.
static bool outputformat(const char* name, Output& output)
{
    static const std::pair<const char*, Output> formats[] = {
        {"text", Output::text}, {"json", Output::json}, {"sarif", Output::sarif}, {"github", Output::github}};
    for (const auto& [n, o] : formats)
        if (std::strcmp(name, n) == 0) {
            output = o;
            return true;
        }
    return false;
}

// A usage error: what is wrong, the short usage, how to learn more, status 2.
static int misuse(const std::string& what)
{
    // An empty text means that the caller has already said what is wrong, as wrongoption does.
    if (!what.empty())
        std::fprintf(stderr, "versecheck: %s\n", what.c_str());
    usage(stderr);
    std::fputs("Try 'versecheck --help' for more information.\n", stderr);
    return trouble;
}

// The long options that arg ("--name" or "--name=value") names, as
// getopt_long takes it: the one of that name, else every one that it is the
// start of.
static std::vector<const option*> namedby(const char* arg)
{
    // Needs an arg that starts with "--". It skips the dashes and stops before any "=": "--rep=x"
    // gives "rep".
    const std::string typed(arg + 2, std::strcspn(arg + 2, "="));
    std::vector<const option*> found;
    for (const option* o = longopts; o->name; ++o) {
        // A full name wins alone, and the partial matches found so far are dropped.
        if (typed == o->name)
            return {o};
        // "--re" finds reference and report, "--ref" only reference. Comparing no characters
        // counts as equal, so without the test for an empty name an argument such as "--=x" would
        // match the whole table.
        if (!typed.empty() && std::strncmp(o->name, typed.c_str(), typed.size()) == 0)
            found.push_back(o);
    }
    return found;
}

// A wrong option, said in one wording on every system. glibc and mingw-w64
// tell the same mistake apart differently (a value given to an option that
// takes none is '?' for the one, ':' for the other, optopt being the
// option's letter for both), so both returns come here, and arg, the
// argument getopt_long last took, says which it was.
static int wrongoption(int opt, const char* arg)
{
    const bool islong = std::strncmp(arg, "--", 2) == 0;
    const std::vector<const option*> named = islong ? namedby(arg) : std::vector<const option*>{};
    // Set only when the argument settles on one long option. It is null for a short option, an
    // unknown name and an ambiguous one, and the branches below rely on that.
    const option* const o = named.size() == 1 ? named.front() : nullptr;
    // The order of the tests matters. A value given to a plain option, as in "--json=x", must be
    // caught first, since it may arrive as ':' and would then be reported as lacking an argument.
    // Next come a long option without its value ("--reference" at the end) and a short one ("-r"
    // at the end). Of the rest, a set optopt means an unknown letter; with it 0, the name typed
    // was either ambiguous or unknown.
    if (o && o->has_arg == no_argument && o->val == optopt && std::strchr(arg, '='))
        std::fprintf(stderr, "versecheck: option '--%s' doesn't allow an argument\n", o->name);
    else if (opt == ':' && o)
        std::fprintf(stderr, "versecheck: option '--%s' requires an argument\n", o->name);
    else if (opt == ':')
        std::fprintf(stderr, "versecheck: option '-%c' requires an argument\n", optopt);
    else if (optopt != 0)
        std::fprintf(stderr, "versecheck: invalid option -- '%c'\n", optopt);
    else if (named.size() > 1) {
        // The precision cuts the argument before its "=", so "--re=x" is shown as '--re'. printf
        // wants that precision as an int, hence the cast.
        std::fprintf(stderr, "versecheck: option '%.*s' is ambiguous; possibilities:",
                     static_cast<int>(std::strcspn(arg, "=")), arg);
        for (const option* p : named)
            std::fprintf(stderr, " '--%s'", p->name);
        std::fputc('\n', stderr);
    } else
        std::fprintf(stderr, "versecheck: unrecognized option '%s'\n", arg);
    return misuse("");
}

// Standard output written in full, or the trouble said.
static int flushed(int status)
{
    // The modes write through std::cout, the help and the version through stdio, so both are
    // flushed and tested. Without this a full disk could still end with the status of a successful
    // check. A write failure replaces whatever status was passed in.
    std::cout.flush();
    if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        // errno may be 0 when only the stream's own error flag is set; EIO then stands in, so that
        // the message doesn't name success as the reason.
        std::fprintf(stderr, "versecheck: write error: %s\n", std::strerror(errno ? errno : EIO));
        return trouble;
    }
    return status;
}

// ---- The mode ----------------------------------------------------------------------

// The options, then the mode they ask for. Returns the exit status.
static int versecheck(int argc, char* argv[])
{
    bool all = false, guess = false, list = false;
    // Holds the option's name for the message after the loop. Later ones don't replace it, so
    // "--json --format=text" without a mode complains of --json.
    const char* listingonly = nullptr;  // the first option seen that needs --all or --guess
    Job job;
    // Wrong options are said here, in one wording on every system.
    opterr = 0;
    // An int, since both the -1 that ends the options and the values from 256 up must fit.
    int opt;
    // The leading ':' makes getopt_long return ':' for a missing argument and '?' for other
    // mistakes; wrongoption needs the two apart. The colon after r says that it takes a value.
    while ((opt = getopt_long(argc, argv, ":ar:glhV", longopts, nullptr)) != -1) {
        switch (opt) {
        case 'a':
            all = true;
            break;
        case 'r':
            // An empty job.reference means further down that none was given, so an empty value is
            // refused here instead of passing for no option at all. The other options that take a
            // file name are guarded likewise.
            if (!*optarg)
                return misuse("invalid argument '' for '--reference' (a file, or a shipped versification's name)");
            job.reference = optarg;
            break;
        case 'g':
            guess = true;
            break;
        case 'l':
            list = true;
            break;
        case optjson:
        case optsarif:
        case optoutput: {
            // optarg is read only for --output-format; the two short spellings take no value and
            // supply the name themselves. When several are given, the last one decides the format.
            const char* const name = opt == optjson ? "json" : opt == optsarif ? "sarif" : optarg;
            if (!outputformat(name, job.output))
                return misuse("invalid argument '" + std::string(name) + "' for '--output-format' (" + outputformats +
                              ")");
            if (!listingonly)
                listingonly = opt == optjson ? "--json" : opt == optsarif ? "--sarif" : "--output-format";
            break;
        }
        case optsummary:
            if (!*optarg)
                return misuse("invalid argument '' for '--summary-markdown' (a file)");
            job.summarymarkdown = optarg;
            listingonly = listingonly ? listingonly : "--summary-markdown";
            break;
        case optformat:
            // Without this option job.format stays at Format::detect, which can't be asked for by
            // name.
            if (std::strcmp(optarg, "usfm") == 0)
                job.format = Format::usfm;
            else if (std::strcmp(optarg, "text") == 0)
                job.format = Format::text;
            else
                return misuse("invalid argument '" + std::string(optarg) + "' for '--format' (usfm or text)");
            listingonly = listingonly ? listingonly : "--format";
            break;
        case optonlypresent:
            job.onlypresent = true;
            listingonly = listingonly ? listingonly : "--only-present";
            break;
        case optaccept:
            if (!*optarg)
                return misuse("invalid argument '' for '--accept' (a file, or omitted)");
            // Added to a list, where the other options that take a file name overwrite: each
            // --accept counts, but only the last --report does.
            job.accept.emplace_back(optarg);
            listingonly = listingonly ? listingonly : "--accept";
            break;
        case optreport:
            if (!*optarg)
                return misuse("invalid argument '' for '--report' (the web page to write)");
            job.report = optarg;
            listingonly = listingonly ? listingonly : "--report";
            break;
        case optbaseline:
            if (!*optarg)
                return misuse("invalid argument '' for '--baseline' (the JSON Lines of an earlier --all --json)");
            job.baseline = optarg;
            listingonly = listingonly ? listingonly : "--baseline";
            break;
        case 'h':
            // Acts at once, so the arguments after it are not looked at: "--help --bogus" prints
            // the help and succeeds, while "--bogus --help" is a usage error.
            help();
            return flushed(clean);
        case 'V':
            std::fputs("versecheck " VERSECHECK_VERSION "\n", stdout);
            return flushed(clean);
        default:
            // By the time a long option is returned, optind has moved past it, so the argument at
            // fault is the one before.
            return wrongoption(opt, argv[optind - 1]);
        }
    }
    // Kept before argv moves on: from then on argv[0] is the first operand, and the folder of the
    // shipped schemes is looked up from the program's own name.
    const char* const self = argv[0];
    // From here argc counts the operands alone and argv starts at the first of them.
    argc -= optind;
    argv += optind;

    // The flags add up as 0 or 1, so --all with --guess makes 2 and is refused, while --all given
    // twice still counts once.
    if (all + guess + list > 1)
        return misuse("--all, --guess and --list-references go one at a time");
    // Also refuses these options beside --list-references, which sets neither flag.
    if (listingonly && !all && !guess)
        return misuse(std::string(listingonly) + " goes with --all or --guess");
    if (list) {
        if (!job.reference.empty() || argc > 0)
            return misuse("--list-references takes no file");
        return flushed(listschemes(schemefolder(self), std::cout, std::cerr));
    }
    if (!all && !guess) {
        // The plain run reads files of fixed names, so an operand or a reference here is refused,
        // not silently ignored. Options of the listing were already turned away above, which
        // leaves nothing in job for runall to be told.
        if (!job.reference.empty() || argc > 0)
            return misuse("a text is read with --all or --guess, a reference file with --all");
        return runall(std::cout, busypause);
    }
#ifdef _WIN32
    // One argument may expand to several operands; they keep the order of the arguments.
    for (int i = 0; i < argc; ++i)
        for (std::string& f : expanded(argv[i]))
            job.operands.push_back(std::move(f));
#else
    job.operands.assign(argv, argv + argc);
#endif
    // Done before the projects are looked for, so everything after this has at least one operand.
    if (job.operands.empty())
        job.operands.emplace_back("PastedQWIL.txt");
    // Standard input can be read through only once, so one of the two readers would find it empty.
    if (all && stdintwice(job))
        return misuse("standard input can't be both an accept list (--accept=-) and a text (-)");
    // A USFM project among the operands names its book files, and its
    // versification when no --reference is given.
    if (!findprojects(job, std::cerr))
        return trouble;
    if (guess) {
        // What the guess has no use for is refused by name here, so that nobody takes it to have
        // had an effect. --format, --accept and the text and json outputs pass.
        if (!job.reference.empty())
            return misuse("--guess tries every shipped versification: no --reference");
        // With both given, only --only-present is named.
        if (job.onlypresent || !job.baseline.empty())
            return misuse(std::string(job.onlypresent ? "--only-present" : "--baseline") + " goes with --all");
        if (!job.report.empty())
            return misuse("--report goes with --all");
        if (job.output == Output::sarif || job.output == Output::github)
            return misuse(std::string("--output-format=") + (job.output == Output::sarif ? "sarif" : "github") +
                          " goes with --all");
        if (!job.summarymarkdown.empty())
            return misuse("--summary-markdown goes with --all");
        // The shipped schemes are read only once the options are known to fit together, so a usage
        // error is reported ahead of any trouble with those files.
        std::vector<Scheme> schemes;
        if (!readschemes(schemefolder(self), schemes, std::cerr))
            return trouble;
        return flushed(guessall(job, schemes, std::cout, std::cerr));
    }
    // Only --all gets this far, since each other mode has returned. job.reference may still be
    // empty here: then a project among the operands or BibVerNums.txt supplies the reference.
    return flushed(listchosen(job, schemefolder(self), std::cout, std::cerr));
}

int main(int argc, char* argv[])
{
    // Comes first, so that the handlers are in place for all that follows.
    installcrashhandlers();
    // Must run before anything opens a file, or that file could already have taken one of the
    // places.
    holdstdfds();
#ifdef _WIN32
    // Lives until main returns, so the arguments it hands out last as long as versecheck runs.
    Widearguments wide(argc, argv);
    // The run without arguments prints nothing but ASCII: its console is
    // left as it is.
    std::optional<Consolepage> page;
    // The count includes the program's name, so more than 1 means that some argument was given.
    // The optional lets the page be set under this condition and still last until versecheck has
    // finished.
    if (wide.argc() > 1)
        page.emplace();
    return versecheck(wide.argc(), wide.argv());
#else
    return versecheck(argc, argv);
#endif
}
