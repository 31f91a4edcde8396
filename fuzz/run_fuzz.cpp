// A whole run in-process, through real files in a folder of its own. Now
// and then (chosen by the input's hash) the report can't be created or an
// input file is missing. The console must show the open failures in their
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
    const bool noreport = h % 8 == 0, notext = (h >> 3) % 8 == 0, noref = (h >> 6) % 8 == 0;

    for (const char* name : {"SRecord2.txt", "PastedQWIL.txt", "BibVerNums.txt"})
        fs::remove_all(name);
    if (noreport)
        fs::create_directory("SRecord2.txt");
    else
        put("SRecord2.txt", "an old report");
    if (!notext)
        put("PastedQWIL.txt", text);
    if (!noref)
        put("BibVerNums.txt", ref);

    std::ostringstream con;
    pauses = 0;
    require(runall(con, countpause) == 0, "exit status 0");

    const Outcome phases = feedboth(noref ? "" : ref, notext ? "" : text, {Pieces::random, h});
    requireforms(phases, notext ? "" : text);
    const std::string failures = std::string(noreport ? "Can't out. \n" : "") +
                                 (notext ? "Can't in f1. \n" : "") + (noref ? "Can't in f2. \n" : "");
    require(con.str() == failures + phases.con, "console: failures in order, then the verdict");
    require(pauses == noreport + notext + noref + 1, "one pause per failure and one at the end");
    if (!noreport)
        require(get("SRecord2.txt") == phases.rep, "the report holds what the phases wrote");
    if (!notext)
        require(get("PastedQWIL.txt") == text, "text unchanged");
    if (!noref)
        require(get("BibVerNums.txt") == ref, "reference unchanged");
    return 0;
}
