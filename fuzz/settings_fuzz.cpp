// The reader of a project's Settings.xml on any bytes: either the project
// (a versification of the six or none, a book-name form of letters and
// digits) or exactly one line, naming the file, of what is wrong. Its walk
// of the nesting agrees with rapidxml's parse: whatever it lets through,
// rapidxml nests no deeper than 64; whatever it calls nested too deep,
// rapidxml turns down or nests deeper.
#include "oracle.h"
#include "schemes/project.h"
#include "system/files.h"

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <random>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// A folder of this process's own for the file, gone at the end.
struct TempFolder {
    fs::path path;
    TempFolder()
    {
        std::random_device seed;
        do
            path = fs::temp_directory_path() / ("versecheck-settings-fuzz-" + std::to_string(seed()));
        while (!fs::create_directory(path));
    }
    ~TempFolder()
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// How deep rapidxml nests the elements of bytes; -1 when it turns them down.
int depthofparse(const std::string& bytes)
{
    std::vector<char> text(bytes.begin(), bytes.end());
    text.push_back('\0');
    char* start = text.data();
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        start += 3;
    rapidxml::xml_document<> doc;
    try {
        doc.parse<rapidxml::parse_default>(start);
    } catch (const rapidxml::parse_error&) {
        return -1;
    }
    int deepest = 0, depth = 0;
    const rapidxml::xml_node<>* n = doc.first_node();
    while (n) {
        if (n->type() == rapidxml::node_element)
            deepest = std::max(deepest, depth + 1);
        if (n->first_node()) {
            n = n->first_node();
            ++depth;
            continue;
        }
        while (n && !n->next_sibling()) {
            n = n->parent() == &doc ? nullptr : n->parent();
            --depth;
        }
        if (n)
            n = n->next_sibling();
    }
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const TempFolder folder;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(folder.path / "Settings.xml", std::ios::binary) << bytes;
    Project p;
    std::ostringstream said;
    const int r = readproject(folder.path, p, said);
    const std::string err = said.str(), name = nameof(folder.path / "Settings.xml");
    require(r == 1 || r == -1, "read or not");
    if (r == 1) {
        require(err.empty(), "read quietly");
        static const char* const schemes[] = {"", "org", "lxx", "vul", "eng", "rsc", "rso"};
        require(std::find(std::begin(schemes), std::end(schemes), p.scheme) != std::end(schemes), "a scheme");
        require(std::all_of(p.form.begin(), p.form.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }),
                "a form");
    } else {
        require(std::count(err.begin(), err.end(), '\n') == 1 && err.back() == '\n', "one message");
        require(err.rfind(name + ":", 0) == 0 || err.rfind("versecheck: " + name + ":", 0) == 0, "named");
    }
    // Too deep a parse for this stack is never made here: what the reader
    // let through it parsed itself, and what it turned down as too deep is
    // parsed only when short.
    const auto ends = [&](std::string_view end) {
        return err.size() >= end.size() && err.compare(err.size() - end.size(), end.size(), end) == 0;
    };
    const bool deep = ends(": elements nested more than 64 deep: not a project's settings\n");
    if (!deep && !ends(": more than 1 MiB: not a project's settings\n")) {
        require(depthofparse(bytes) <= 64, "no deeper than the walk lets through");
    } else if (deep && size <= 4096) {
        const int d = depthofparse(bytes);
        require(d < 0 || d > 64, "turned down as deep only when it is");
    }
    return 0;
}
