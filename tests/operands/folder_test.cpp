// A folder given to check: its books by the one rule the console and the
// page share, told by the page from its files' paths and the Settings.xml
// it reads, and by the console from the folder on disk: the same books in
// the same order, the same words when it holds none.
#include "operands/folder.h"
#include "operands/inputs.h"
#include "operands/projects.h"
#include "text/ascii.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string book = "\\id GEN\r\n\\c 1\r\n\\v 1 x\r\n";

std::string settings(const std::string& inside)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ScriptureText>\n" + inside + "</ScriptureText>\n";
}

const std::string naming = settings("  <Naming PrePart=\"\" PostPart=\"XYZ.SFM\" BookNameForm=\"41MAT\" />\n");

struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // path in the folder, bytes
    std::vector<std::string> books;                           // in the order read
    std::string said;  // what is said, FOLDER standing for the folder's name
    bool project = false;
};

const std::vector<Case> cases = {
    {"USFM books by their names, in any case, a subfolder's copies left out",
     {{"c.ptx", book}, {"a.usfm", book}, {"b.SFM", book}, {"notes.txt", "notes\n"}, {"old/a.usfm", book}},
     {"a.usfm", "b.SFM", "c.ptx"},
     ""},
    {"texts alone: refused, with the way to read them as USFM",
     {{"a.txt", "__Genesis 1\r\n 1 x\r\n"}, {"b.txt", "__Genesis 2\r\n 1 x\r\n"}},
     {},
     "versecheck: FOLDER: no USFM file in the folder (.usfm, .sfm, .ptx); with --format=usfm its .txt files are "
     "read as USFM books\n"},
    {"nothing of a Bible", {{"notes.md", "notes\n"}}, {},
     "versecheck: FOLDER: no USFM file in the folder (.usfm, .sfm, .ptx)\n"},
    {"a project: its books by its naming, whatever else is USFM",
     {{"Settings.xml", naming}, {"41MATXYZ.SFM", book}, {"01GENXYZ.SFM", book}, {"GEN.usfm", book}},
     {"01GENXYZ.SFM", "41MATXYZ.SFM"},
     "",
     true},
    {"a project that names no form: its USFM files",
     {{"Settings.xml", settings("  <Versification>4</Versification>\n")}, {"GEN.usfm", book}, {"a.txt", "x\n"}},
     {"GEN.usfm"},
     "",
     true},
    {"a project whose files are not named as it says",
     {{"Settings.xml", naming}, {"GEN.usfm", book}},
     {},
     "versecheck: FOLDER: no book file in the project (named 41MATXYZ.SFM, as its Settings.xml says)\n",
     true},
    {"settings.xml in another case", {{"settings.XML", naming}, {"40MATXYZ.sfm", book}}, {"40MATXYZ.sfm"}, "", true},
    {"Settings.xml by its own name before one in another case",
     {{"Settings.xml", naming}, {"settings.xml", "<broken"}, {"40MATXYZ.SFM", book}},
     {"40MATXYZ.SFM"},
     "",
     true},
    {"a subfolder's Settings.xml is not the folder's",
     {{"old/Settings.xml", naming}, {"GEN.usfm", book}},
     {"GEN.usfm"},
     ""},
    {"a malformed Settings.xml", {{"Settings.xml", "<ScriptureText>\n<Naming"}, {"GEN.usfm", book}}, {},
     "FOLDER/Settings.xml:2:8: not XML: expected >\n", true},
    {"books in its folders: where they are",
     {{"ENGKJV/01GEN.usfm", book}, {"FRLSG/01GEN.SFM", book}, {"notes/a.md", "x\n"}, {"readme.md", "x\n"}},
     {},
     "versecheck: FOLDER: no USFM file in the folder (.usfm, .sfm, .ptx); its folders ENGKJV and FRLSG hold USFM "
     "files: give them\n"},
    {"books in one folder", {{"eng/01GEN.usfm", book}}, {},
     "versecheck: FOLDER: no USFM file in the folder (.usfm, .sfm, .ptx); its folder eng holds USFM files: give it\n"},
    {"books in many folders, the first few named",
     {{"e/a.usfm", book}, {"d/a.usfm", book}, {"c/a.usfm", book}, {"b/a.usfm", book}, {"a/a.usfm", book}},
     {},
     "versecheck: FOLDER: no USFM file in the folder (.usfm, .sfm, .ptx); its folders a, b, c and 2 more hold USFM "
     "files: give them\n"},
    {"books two folders down are not named", {{"a/b/GEN.usfm", book}}, {},
     "versecheck: FOLDER: no USFM file in the folder (.usfm, .sfm, .ptx)\n"},
    {"a DBL bundle", {{"metadata.xml", "<DBLMetadata/>\n"}, {"release/USX_1/GEN.usx", "<usx/>\n"}}, {},
     "versecheck: FOLDER: a DBL bundle of USX books: versecheck reads USFM and the __ layout; export the project as "
     "USFM\n"},
    {"USX books", {{"GEN.usx", "<usx/>\n"}, {"EXO.USX", "<usx/>\n"}}, {},
     "versecheck: FOLDER: no USFM file in the folder (.usfm, .sfm, .ptx); its .usx files are USX books: versecheck "
     "reads USFM and the __ layout; export the project as USFM\n"},
    {"a Settings.xml too big to be one",
     {{"Settings.xml", std::string(largestsettings + 10, ' ')}, {"GEN.usfm", book}},
     {},
     "versecheck: FOLDER/Settings.xml: more than 1 MiB: not a project's settings\n",
     true},
};

class Folders : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() /
               ("versecheck-folder-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// The page's answer from the paths and what the rule asks to read, and
// the console's from the folder on disk, for each kind of folder.
TEST_F(Folders, ThePagesBooksAreTheConsoles)
{
    // Where names differ only in their case (Windows), two such files are
    // one: such a folder can't be made.
    fs::create_directories(dir_);
    std::ofstream(dir_ / "probe") << "";
    const bool folded = fs::exists(dir_ / "PROBE");
    for (const Case& c : cases) {
        const bool caseapart = std::any_of(c.files.begin(), c.files.end(), [&](const auto& a) {
            return std::any_of(c.files.begin(), c.files.end(), [&](const auto& b) {
                return a.first != b.first && lowered(a.first) == lowered(b.first);
            });
        });
        if (folded && caseapart)
            continue;
        fs::remove_all(dir_);
        const fs::path folder = dir_ / "bible";
        fs::create_directories(folder / "old");
        for (const auto& [path, bytes] : c.files) {
            fs::create_directories((folder / path).parent_path());
            std::ofstream(folder / path, std::ios::binary) << bytes;
        }
        const std::string name = folder.string();

        // The page: each file's path, and as much of it as is asked for.
        std::vector<FolderEntry> entries;
        for (const auto& [path, bytes] : c.files)
            entries.push_back({path, std::vector<char>(bytes.begin(),
                                                       bytes.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                           bytes.size(), folderwants(path))))});
        FolderFiles found;
        std::ostringstream pagesaid;
        const bool ok = folderfiles(name, entries, found, pagesaid);
        std::vector<std::string> books;
        for (const std::size_t i : found.books)
            books.push_back(entries[i].path);
        EXPECT_EQ(books, c.books) << c.what;
        EXPECT_EQ(ok, c.said.empty()) << c.what;
        EXPECT_EQ(found.project, c.project) << c.what;
        std::string expected = c.said;
        if (const std::size_t at = expected.find("FOLDER/Settings.xml"); at != std::string::npos)
            expected.replace(at, 19, (folder / "Settings.xml").string());
        if (const std::size_t at = expected.find("FOLDER"); at != std::string::npos)
            expected.replace(at, 6, name);
        EXPECT_EQ(pagesaid.str(), expected) << c.what;

        // The console.
        Job job;
        job.operands = {name};
        std::ostringstream said;
        std::vector<Input> inputs;
        if (findprojects(job, said))
            expand(job, inputs, said);
        std::vector<std::string> read;
        for (const Input& in : inputs)
            read.push_back(in.name.substr(name.size() + 1));
        EXPECT_EQ(read, c.books) << c.what;
        EXPECT_EQ(pagesaid.str(), said.str()) << c.what;
        const bool readable = c.project && c.said.find("FOLDER/Settings.xml") == std::string::npos;
        EXPECT_EQ(job.projects.size(), readable ? 1u : 0u) << c.what;
    }
}

// What the rule reads of a folder's files: all of its own Settings.xml,
// in any case, and a byte more to tell one too big; nothing of others.
TEST(Folder, WhatItReads)
{
    EXPECT_EQ(folderwants("Settings.xml"), largestsettings + 1);
    EXPECT_EQ(folderwants("SETTINGS.XML"), largestsettings + 1);
    for (const char* other : {"old/Settings.xml", "Settings.xml.bak", "GEN.usfm", "custom.vrs"})
        EXPECT_EQ(folderwants(other), 0u) << other;
}

}  // namespace
