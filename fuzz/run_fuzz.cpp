// A whole run in-process, through real files in a folder of its own. Now
// and then (chosen by the input's hash) the report can't be created, is a
// link to an input, or takes no bytes, or an input file is missing. The console must show the open failures in their
// order, then what the phases give for the same bytes (a missing file reads
// as empty); the report must hold what the phases wrote; the run pauses once
// per failure and once at its end; the inputs are left as they were.
#include "oracle.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

int pauses;
void countpause() { ++pauses; }

void put(const char* name, std::string_view bytes)
{
    std::ofstream(name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string get(const char* name)
{
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string tmpl = (fs::temp_directory_path() / "versecheck-fuzz-XXXXXX").string();
    require(mkdtemp(tmpl.data()) != nullptr, "a folder to run in");
    fs::current_path(tmpl);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::string_view ref, text;
    split(data, size, ref, text);
    const unsigned long long h = hashof({reinterpret_cast<const char*>(data), size});
    const bool notext = (h >> 3) % 8 == 0, noref = (h >> 6) % 8 == 0;
    // The report: a folder, a link to an input, a full device, or a file.
    enum { folder, linked, full, plain } kind = plain;
    switch (h % 16) {
    case 0: kind = folder; break;
    case 1: kind = notext && noref ? folder : linked; break;
    case 2: kind = fs::exists("/dev/full") ? full : plain; break;
    default: break;
    }
    const bool noreport = kind == folder || kind == linked;

    for (const char* name : {"SRecord2.txt", "PastedQWIL.txt", "BibVerNums.txt"})
        fs::remove_all(name);
    if (!notext)
        put("PastedQWIL.txt", text);
    if (!noref)
        put("BibVerNums.txt", ref);
    if (kind == folder)
        fs::create_directory("SRecord2.txt");
    else if (kind == linked)
        fs::create_hard_link(notext ? "BibVerNums.txt" : "PastedQWIL.txt", "SRecord2.txt");
    else if (kind == full)
        fs::create_symlink("/dev/full", "SRecord2.txt");
    else
        put("SRecord2.txt", "an old report");

    std::ostringstream con;
    pauses = 0;
    require(runall(con, countpause) == 0, "exit status 0");

    const Outcome phases = feedboth(noref ? "" : ref, notext ? "" : text, {Pieces::seeded, h});
    requireforms(phases, notext ? "" : text);
    const std::string failures = std::string(noreport ? "Can't out. \n" : "") +
                                 (notext ? "Can't in f1. \n" : "") + (noref ? "Can't in f2. \n" : "");
    // A report that takes no bytes is told after the verdict, if anything
    // was written to it.
    const std::string lost = kind == full && !phases.rep.empty() ? "Can't out. \n" : "";
    require(con.str() == failures + phases.con + lost, "console: failures in order, then the verdict");
    require(pauses == noreport + notext + noref + 1, "one pause per failure and one at the end");
    if (kind == plain)
        require(get("SRecord2.txt") == phases.rep, "the report holds what the phases wrote");
    if (!notext)
        require(get("PastedQWIL.txt") == text, "text unchanged");
    if (!noref)
        require(get("BibVerNums.txt") == ref, "reference unchanged");
    return 0;
}
