// How fast the text phase reads a big text, beside the plainest loop that
// reads the same file: 64 KiB blocks, bytes added up one at a time; and how
// fast the listing reads it, beside the text phase.
//
//   textphase_bench [--file=PATH] [--kjv=PATH] [benchmark flags]
//
// --file names the big text (made there, 1 GiB, when it does not exist yet);
// --kjv names a folder holding the King James reference and text, which is
// benchmarked too when given.
#include "listing.h"
#include "print/printers.h"
#include "schemes/schemes.h"
#include "versecheck.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string bigfile = "versecheck-bench.txt";
std::string kjvdir;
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
    for (int v = 1; written < bigsize; ++v) {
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
    std::ostringstream err;
    readversification(ref, "ref", v, err);
    passes(state, bigfile, &listing_s, [&](std::istream& txt) {
        std::ostringstream out, err;
        const auto printer = textprinter(out, err);
        Checker checker(v, *printer);
        Session s(checker, Format::text);
        s.file(bigfile);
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

}  // namespace

int main(int argc, char** argv)
{
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--file=", 7) == 0)
            bigfile = argv[i] + 7;
        else if (std::strncmp(argv[i], "--kjv=", 6) == 0)
            kjvdir = argv[i] + 6;
        else
            rest.push_back(argv[i]);
    }
    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    makebig();
    benchmark::RegisterBenchmark("ReadAndSum/1GiB", BM_ReadAndSum)->Unit(benchmark::kMillisecond)->MinTime(3);
    benchmark::RegisterBenchmark("TextPhase/1GiB", BM_TextPhase)->Unit(benchmark::kMillisecond)->MinTime(3);
    benchmark::RegisterBenchmark("Listing/1GiB", BM_Listing)->Unit(benchmark::kMillisecond)->MinTime(3);
    if (!kjvdir.empty())
        benchmark::RegisterBenchmark("TextPhase/KJV", BM_TextPhaseKJV)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (readsum_s > 0 && textphase_s > 0)
        std::cout << "\ntext phase / read-and-sum: " << textphase_s / readsum_s
                  << " (goal: at most 1.5)\n";
    if (textphase_s > 0 && listing_s > 0)
        std::cout << "listing / text phase: " << listing_s / textphase_s << " (goal: at most 1.3)\n";
    return 0;
}
