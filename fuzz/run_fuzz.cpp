// A whole run in-process, through the real files in a folder of its own:
// no open-failure message, and the console and the report are what the
// phases give for the same bytes.
#include "oracle.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

void nopause() {}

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
    std::string tmpl = (std::filesystem::temp_directory_path() / "versecheck-fuzz-XXXXXX").string();
    require(mkdtemp(tmpl.data()) != nullptr, "a folder to run in");
    std::filesystem::current_path(tmpl);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::string_view ref, text;
    split(data, size, ref, text);
    put("BibVerNums.txt", ref);
    put("PastedQWIL.txt", text);
    put("SRecord2.txt", "an old report");
    std::ostringstream con;
    require(runall(con, nopause) == 0, "exit status 0");
    Outcome run;
    run.con = con.str();
    run.rep = get("SRecord2.txt");
    run.goon = run.con != "err 1 no colon\n" && run.con != "err 2 no # after :\n";
    requireforms(run, text);
    const Outcome phases = feedboth(ref, text, {Pieces::random, hashof(text)});
    require(run.con == phases.con && run.rep == phases.rep, "the run matches its phases");
    require(get("BibVerNums.txt") == ref && get("PastedQWIL.txt") == text, "inputs unchanged");
    return 0;
}
