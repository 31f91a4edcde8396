// How fast the text phase reads a big text, beside the plainest loop that
// reads the same file: 64 KiB blocks, bytes added up one at a time; how fast
// the listing reads it, beside the text phase; and how fast the listing
// reads the whole King James text in the `__` layout, as USFM books and with
// its verse numbers in Devanagari digits, beside each other; and how fast
// the guess ranks every shipped scheme for the King James USFM books.
//
//   textphase_bench [--file=PATH] [--kjv=PATH] [--reference=PATH] [benchmark flags]
//
// --file names the big text (made there, 1 GiB, when it does not exist yet).
// --kjv names a folder holding the King James text as scripts/kjv.py writes
// it: PastedQWIL.txt in the `__` layout, BibVerNums.txt its reference (for
// the text phase), and, benchmarked when there, a folder usfm/ of its books.
// --reference names the versification the listing checks the King James
// text against (the folder's BibVerNums.txt unless given).
#include "check/checker.h"
#include "guess/guess.h"
#include "modes/modes.h"
#include "operands/runreader.h"
#include "print/printers.h"
#include "schemes/schemes.h"
#include "versecheck.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string bigfile = "versecheck-bench.txt";
std::string kjvdir;
std::string kjvreference;  // the --reference option; kjvdir's BibVerNums.txt when empty
constexpr long long bigsize = 1LL << 30;

// One long chapter of verse lines of realistic length, numbered in order,
// so that no check stops the reading early.
void makebig()
{
    if (std::ifstream(bigfile).good())
        return;
    std::ofstream out(bigfile, std::ios::binary);
    out << "__Genesis 1\r\n";
    const char* words =
        "And the LORD spake unto Moses, saying, Speak unto the children of Israel, "
        "that they bring me an offering: of every man that giveth it willingly.";
    std::string buf;
    long long written = 0;
    for (std::size_t v = 1; written < bigsize; ++v) {
        buf += " " + std::to_string(v) + " ";
        buf.append(words, 40 + v % 100);
        buf += "\r\n";
        if (buf.size() > (1 << 20)) {
            out << buf;
            written += static_cast<long long>(buf.size());
            buf.clear();
        }
    }
    out << buf;
}

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Mean seconds per pass of each benchmark, for the ratio printed at the end.
double textphase_s, readsum_s;

// One pass over file, again and again: its bytes per second, and the mean
// seconds per pass in *mean when given.
template <class Pass>
void passes(benchmark::State& state, const std::string& file, double* mean, Pass pass)
{
    const auto size = static_cast<long long>(std::filesystem::file_size(file));
    long long bytes = 0;
    double total = 0;
    for (auto _ : state) {
        const auto t = std::chrono::steady_clock::now();
        std::ifstream txt(file, std::ios::binary);
        pass(txt);
        total += seconds(t);
        bytes += size;
    }
    state.SetBytesProcessed(bytes);
    if (mean)
        *mean = total / static_cast<double>(state.iterations());
}

// The reference phase on refs, then the text phase on file, again and again.
void textphase(benchmark::State& state, std::istream&& refs, const std::string& file, double* mean)
{
    std::ostringstream con;
    readref(refs, con);
    passes(state, file, mean, [](std::istream& txt) {
        std::ostringstream rep, out;
        checktext(txt, rep, out);
        benchmark::DoNotOptimize(out.str());
    });
}

// The yardstick: compiled without vectorisation (see CMakeLists.txt).
void BM_ReadAndSum(benchmark::State& state)
{
    static std::vector<char> buf(1 << 16);
    long long bytes = 0;
    double total = 0;
    for (auto _ : state) {
        const auto t = std::chrono::steady_clock::now();
        std::FILE* f = std::fopen(bigfile.c_str(), "rb");
        std::setvbuf(f, nullptr, _IONBF, 0);
        unsigned long sum = 0;
        std::size_t got;
        while ((got = std::fread(buf.data(), 1, buf.size(), f)) > 0) {
            for (std::size_t i = 0; i < got; ++i)
                sum += static_cast<unsigned char>(buf[i]);
            bytes += static_cast<long long>(got);
        }
        std::fclose(f);
        benchmark::DoNotOptimize(sum);
        total += seconds(t);
    }
    state.SetBytesProcessed(bytes);
    readsum_s = total / static_cast<double>(state.iterations());
}

void BM_TextPhase(benchmark::State& state)
{
    textphase(state, std::istringstream("Genesis 1:31\r\n2:25\r\n"), bigfile, &textphase_s);
}

// The listing over the same text, against a reference that gives its one
// chapter as many verses as it holds, so that it has nothing to say.
double listing_s;

void BM_Listing(benchmark::State& state)
{
    long long lines = 0;
    {
        std::ifstream in(bigfile, std::ios::binary);
        static char buf[1 << 16];
        while (const std::size_t got = readblock(in, buf, sizeof buf))
            lines += std::count(buf, buf + got, '\n');
    }
    Versification v;
    std::istringstream ref("Genesis 1:" + std::to_string(lines - 1) + "\r\n");
    std::ostringstream referr;
    readversification(ref, "ref", v, referr);
    passes(state, bigfile, &listing_s, [&](std::istream& txt) {
        std::ostringstream out, err;
        const auto printer = textprinter(out, err);
        Checker checker(v, *printer);
        RunReader s(checker, Format::text);
        s.file(bigfile, false);  // as the tool reads a text whose start holds no NUL
        static char buf[1 << 16];
        while (const std::size_t got = readblock(txt, buf, sizeof buf))
            s.bytes(buf, got);
        s.endfile();
        if (checker.finish().faults != 0)
            state.SkipWithError("the benchmark text has faults");
        benchmark::DoNotOptimize(out.str());
    });
}

void BM_TextPhaseKJV(benchmark::State& state)
{
    textphase(state, std::ifstream(kjvdir + "/BibVerNums.txt", std::ios::binary),
              kjvdir + "/PastedQWIL.txt", nullptr);
}

// ---- The King James text, in each form the listing reads ----------------

// A text held in memory, so that its passes time the listing alone: its
// files with their names, and how they are read.
struct Bible {
    std::vector<std::pair<std::string, std::string>> files;  // name, bytes
    Format format = Format::text;
    long long size = 0;
};

std::string slurp(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cerr << "textphase_bench: " << file << ": can't be read\n";
        std::exit(2);
    }
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

void add(Bible& b, std::string name, std::string bytes)
{
    b.size += static_cast<long long>(bytes.size());
    b.files.emplace_back(std::move(name), std::move(bytes));
}

// The `__` layout text with every digit of its verse lines in the Devanagari
// digits U+0966..U+096F (three bytes each in UTF-8); the headings keep
// theirs. In that layout every run of digits in a verse line is a verse
// number.
std::string devanagari(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    bool heading = false, linestart = true;
    for (const char c : text) {
        if (linestart)
            heading = c == '_';
        linestart = c == '\n';
        if (!heading && c >= '0' && c <= '9') {
            out += '\xE0';
            out += '\xA5';
            out += static_cast<char>(0xA6 + (c - '0'));
        } else {
            out += c;
        }
    }
    return out;
}

Versification kjv;
Bible kjvtext, kjvusfm, kjvdevanagari;

// What one listing benchmark measured: the mean seconds per pass of its
// fastest repetition (the one least slowed by other work on the machine),
// and the faults its last pass found (a text the listing cannot read yet is
// timed all the same, and said so at the end).
struct Measured {
    double best = 0;
    int64_t faults = 0;
};
Measured kjv_s, kjvusfm_s, kjvdevanagari_s;
constexpr int kjvrepetitions = 7;

void listing(benchmark::State& state, const Bible& b, Measured* m)
{
    constexpr std::size_t block = 1 << 16;
    CheckOptions o;
    o.explicitbooks = b.format == Format::usfm;
    double total = 0;
    for (auto _ : state) {
        const auto t = std::chrono::steady_clock::now();
        std::ostringstream out, err;
        const auto printer = textprinter(out, err);
        Checker checker(kjv, *printer, o);
        RunReader s(checker, b.format);
        // In blocks, as the tool reads a file.
        for (const auto& [name, bytes] : b.files) {
            s.file(name, false);  // as the tool reads a text whose start holds no NUL
            for (std::size_t i = 0; i < bytes.size(); i += block)
                s.bytes(bytes.data() + i, std::min(block, bytes.size() - i));
            s.endfile();
        }
        m->faults = checker.finish().faults;
        benchmark::DoNotOptimize(out.str());
        total += seconds(t);
    }
    state.SetBytesProcessed(b.size * static_cast<long long>(state.iterations()));
    const double mean = total / static_cast<double>(state.iterations());
    if (m->best == 0 || mean < m->best)
        m->best = mean;
}

void BM_ListingKJV(benchmark::State& state) { listing(state, kjvtext, &kjv_s); }
void BM_ListingKJVUSFM(benchmark::State& state) { listing(state, kjvusfm, &kjvusfm_s); }
void BM_ListingKJVDevanagari(benchmark::State& state) { listing(state, kjvdevanagari, &kjvdevanagari_s); }

// The guess on the King James USFM books: read into chapters, every shipped
// scheme ranked, the books told apart; the mean of the fastest repetition.
std::vector<Scheme> shipped;
Measured guess_s;

void BM_GuessKJVUSFM(benchmark::State& state)
{
    constexpr std::size_t block = 1 << 16;
    double total = 0;
    for (auto _ : state) {
        const auto t = std::chrono::steady_clock::now();
        Collector c;
        RunReader s(c, Format::usfm);
        for (const auto& [name, bytes] : kjvusfm.files) {
            s.file(name, false);  // as the tool reads a text whose start holds no NUL
            for (std::size_t i = 0; i < bytes.size(); i += block)
                s.bytes(bytes.data() + i, std::min(block, bytes.size() - i));
            s.endfile();
        }
        const std::vector<Rank> ranks = rankall(shipped, c.chapters, c.books.size());
        benchmark::DoNotOptimize(bybook(ranks, c.books.size()));
        guess_s.faults = ranks.front().disagree;
        total += seconds(t);
    }
    const double mean = total / static_cast<double>(state.iterations());
    if (guess_s.best == 0 || mean < guess_s.best)
        guess_s.best = mean;
}

// Reads the reference and the three forms of the text from kjvdir.
void loadkjv()
{
    const std::string ref = kjvreference.empty() ? kjvdir + "/BibVerNums.txt" : kjvreference;
    std::istringstream refs(slurp(ref));
    std::ostringstream err;
    if (!readversification(refs, ref, kjv, err)) {
        std::cerr << err.str();
        std::exit(2);
    }

    const std::string text = kjvdir + "/PastedQWIL.txt";
    add(kjvtext, text, slurp(text));
    add(kjvdevanagari, text, devanagari(kjvtext.files.front().second));
    kjvusfm.format = Format::usfm;
    std::error_code ec;
    if (!std::filesystem::is_directory(kjvdir + "/usfm", ec))
        return;
    std::vector<std::string> books;
    for (const auto& f : std::filesystem::directory_iterator(kjvdir + "/usfm"))
        books.push_back(f.path().string());
    // By name: 01GENKJV.usfm to 67REVKJV.usfm, the reference's order.
    std::sort(books.begin(), books.end());
    for (const std::string& f : books)
        add(kjvusfm, f, slurp(f));
}

// "name: ratio (goal: at most goal) PASS" on standard output, when both
// were measured; with the times, in ms, when shown.
void ratio(const char* name, double num, double den, double goal, bool shown = false)
{
    if (num <= 0 || den <= 0)
        return;
    const double r = num / den;
    std::cout << name << ": " << r;
    if (shown)
        std::cout << " (" << num * 1e3 << " ms / " << den * 1e3 << " ms)";
    std::cout << " (goal: at most " << goal << ") " << (r <= goal ? "PASS" : "MISS") << '\n';
}

// A note for a text whose listing found faults: its time is that of a
// listing that does not read it as it should.
void faultnote(const char* name, const Measured& m)
{
    if (m.best > 0 && m.faults != 0)
        std::cout << "note: " << name << ": the listing found " << m.faults
                  << (m.faults == 1 ? " fault" : " faults")
                  << " in the clean text, so its ratio is not yet the listing's\n";
}

}  // namespace

int main(int argc, char** argv)
{
    // The repetitions of the benchmarks taken in a random order, so that
    // what else the machine does slows each alike and the ratios of the
    // King James forms hold; a flag given after it has the last word.
    static char interleaved[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> rest{argv[0], interleaved};
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--file=", 7) == 0)
            bigfile = argv[i] + 7;
        else if (std::strncmp(argv[i], "--kjv=", 6) == 0)
            kjvdir = argv[i] + 6;
        else if (std::strncmp(argv[i], "--reference=", 12) == 0)
            kjvreference = argv[i] + 12;
        else
            rest.push_back(argv[i]);
    }
    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    makebig();
    benchmark::RegisterBenchmark("ReadAndSum/1GiB", BM_ReadAndSum)->Unit(benchmark::kMillisecond)->MinTime(3);
    benchmark::RegisterBenchmark("TextPhase/1GiB", BM_TextPhase)->Unit(benchmark::kMillisecond)->MinTime(3);
    benchmark::RegisterBenchmark("Listing/1GiB", BM_Listing)->Unit(benchmark::kMillisecond)->MinTime(3);
    if (!kjvdir.empty()) {
        loadkjv();
        benchmark::RegisterBenchmark("TextPhase/KJV", BM_TextPhaseKJV)->Unit(benchmark::kMillisecond);
        // Repeated, so that the ratios below, of the best repetitions, hold
        // still from run to run on a machine that does other work too.
        const auto kjvbench = [](const char* name, void (*fn)(benchmark::State&)) {
            benchmark::RegisterBenchmark(name, fn)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.5)
                ->Repetitions(kjvrepetitions)
                ->DisplayAggregatesOnly(true);
        };
        kjvbench("Listing/KJV", BM_ListingKJV);
        if (!kjvusfm.files.empty())
            kjvbench("Listing/KJV-USFM", BM_ListingKJVUSFM);
        kjvbench("Listing/KJV-Devanagari", BM_ListingKJVDevanagari);
        std::ostringstream err;
        if (!kjvusfm.files.empty() && readschemes(VERSECHECK_SCHEMES_DIR, shipped, err))
            kjvbench("Guess/KJV-USFM", BM_GuessKJVUSFM);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::cout << '\n';
    ratio("text phase / read-and-sum", textphase_s, readsum_s, 1.5);
    ratio("listing / text phase", listing_s, textphase_s, 1.3);
    ratio("KJV listing, USFM / `__` layout, best repetitions", kjvusfm_s.best, kjv_s.best, 1.5, true);
    ratio("KJV listing, Devanagari / ASCII digits, best repetitions", kjvdevanagari_s.best, kjv_s.best, 1.5, true);
    if (guess_s.best > 0)
        std::cout << "KJV guess, USFM, " << shipped.size() << " schemes, best repetition: " << guess_s.best * 1e3
                  << " ms (goal: under 50 ms) " << (guess_s.best < 0.05 ? "PASS" : "MISS")
                  << (guess_s.faults == 0 ? "" : " (the first scheme disagrees: not the guess's usual work)") << '\n';
    faultnote("Listing/KJV", kjv_s);
    faultnote("Listing/KJV-USFM", kjvusfm_s);
    faultnote("Listing/KJV-Devanagari", kjvdevanagari_s);
    return 0;
}
