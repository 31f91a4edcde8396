// The shipped versifications as the program finds them: which files of the
// folder are schemes and by what names, what --reference NAME takes when a
// file or folder of that name is about, a malformed or twin file among them,
// a folder that can't be read, and which reader a reference file gets. Each
// test works in a temporary folder of its own, named in Latin and Cyrillic
// letters, as a user's folder may be.
#include "schemes/schemes.h"
#include "system/files.h"
#include "system/status.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A reference of two books; "Aa" counts tell which file was read.
std::string reference(int first) { return "Aa 1:" + std::to_string(first) + "\r\n2:5\r\nBb 1:7\r\n"; }

class Shipped : public testing::Test {
protected:
    void SetUp() override
    {
        std::random_device seed;
        for (;;) {
            root = fs::temp_directory_path() /
                   pathof("versecheck-José-Библия-" + std::to_string(seed() % 1000000000));
            if (fs::create_directory(root))
                break;
        }
        folder = root / "versifications";
        fs::create_directory(folder);
        was = fs::current_path();
        fs::create_directory(root / "work");
        fs::current_path(root / "work");
    }
    void TearDown() override
    {
        fs::current_path(was);
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    static void write(const fs::path& p, const std::string& bytes)
    {
        std::ofstream(p, std::ios::binary) << bytes;
    }

    // The names readschemes gives, in order, and what it said.
    std::vector<std::string> names(std::string& said)
    {
        std::vector<Scheme> all;
        std::ostringstream err;
        readschemes(folder, all, err);
        said = err.str();
        std::vector<std::string> n;
        for (const Scheme& s : all)
            n.push_back(s.name);
        return n;
    }

    // What --reference arg gives: the first chapter's count of its first
    // book, or -1, and what was said.
    int load(const std::string& arg, std::string& said, const fs::path& from)
    {
        Versification v;
        std::ostringstream err;
        const bool ok = loadreference(arg, from, v, err);
        said = err.str();
        return ok ? v.verses.at(0).at(0) : -1;
    }
    int load(const std::string& arg, std::string& said) { return load(arg, said, folder); }

    std::string in(const std::string& file) const { return nameof(folder / pathof(file)); }

    fs::path root, folder, was;
};

// Every name listed is found by --reference, in any case; nothing else is.
TEST_F(Shipped, ListsAndFindsByOneRule)
{
    write(folder / "kjv.txt", reference(31));
    write(folder / "MyScheme.txt", reference(32));
    write(folder / "Upper.TXT", reference(33));
    write(folder / "notes.md", reference(34));
    write(folder / "nodot", reference(35));
    fs::create_directory(folder / "folder.txt");
    std::string said;
    EXPECT_EQ(names(said), (std::vector<std::string>{"kjv", "MyScheme", "Upper"}));
    EXPECT_EQ(said, "");
    for (const auto& [arg, first] : std::vector<std::pair<std::string, int>>{
             {"kjv", 31}, {"KJV", 31}, {"MyScheme", 32}, {"myscheme", 32}, {"MYSCHEME", 32}, {"upper", 33}}) {
        EXPECT_EQ(load(arg, said), first) << arg << ": " << said;
        EXPECT_EQ(said, "") << arg;
        EXPECT_TRUE(schemefile(folder, arg)) << arg;
    }
    for (const std::string arg : {"notes", "nodot", "folder", "kjv.txt", "../versifications/kjv", "", "my scheme"}) {
        EXPECT_FALSE(schemefile(folder, arg)) << arg;
        EXPECT_EQ(load(arg, said), -1) << arg;
    }
    EXPECT_EQ(said, "versecheck: my scheme: no such file, nor a shipped versification (see --list-references)\n");
}

#ifndef _WIN32
// A link to a scheme file is one; a link to nothing is not.
TEST_F(Shipped, LinksAreFollowed)
{
    write(folder / "kjv.txt", reference(31));
    fs::create_symlink(folder / "kjv.txt", folder / "linked.txt");
    fs::create_symlink(folder / "gone", folder / "dangling.txt");
    std::string said;
    EXPECT_EQ(names(said), (std::vector<std::string>{"kjv", "linked"}));
    EXPECT_EQ(load("Linked", said), 31);
    EXPECT_EQ(load("dangling", said), -1);
}

// Two files whose names differ only in case: the first in byte order is the
// scheme of that name, the other is skipped and said so.
TEST_F(Shipped, TwinsByCaseKeepTheFirst)
{
    write(folder / "myscheme.txt", reference(32));
    write(folder / "MyScheme.txt", reference(33));
    write(folder / "kjv.txt", reference(31));
    std::string said;
    EXPECT_EQ(names(said), (std::vector<std::string>{"kjv", "MyScheme"}));
    const std::string twin =
        "versecheck: " + in("myscheme.txt") + ": skipped: another versification has that name but for case\n";
    EXPECT_EQ(said, twin);
    EXPECT_EQ(load("myscheme", said), 33);
    EXPECT_EQ(said, twin);
    EXPECT_EQ(load("kjv", said), 31);
    EXPECT_EQ(said, "");  // the twin of another name is no concern of this one
}
#endif

// One malformed file is skipped with its reader's line; the others serve.
TEST_F(Shipped, MalformedFileIsSkipped)
{
    write(folder / "good.txt", reference(31));
    write(folder / "bad.txt", "Aa 1:31\r\n2 :25\r\n");
    write(folder / "empty.txt", "");
    std::string said;
    EXPECT_EQ(names(said), (std::vector<std::string>{"good"}));
    EXPECT_EQ(said, in("bad.txt") + ":2:2: expected a digit or ':' in the chapter entry\n" + "versecheck: " +
                        in("empty.txt") + ": no book name in the reference\n");

    std::ostringstream out, err;
    EXPECT_EQ(listschemes(folder, out, err), clean);
    EXPECT_EQ(out.str(), "good: 2 books, 3 chapters, 43 verses (added)\n");
    EXPECT_EQ(err.str(), said);

    EXPECT_EQ(load("bad", said), -1);
    EXPECT_EQ(said, in("bad.txt") + ":2:2: expected a digit or ':' in the chapter entry\n");

    fs::remove(folder / "good.txt");
    EXPECT_EQ(names(said), (std::vector<std::string>{}));
    EXPECT_NE(said.find("versecheck: no shipped versification found in " + nameof(folder) + "\n"), std::string::npos)
        << said;
}

// A folder that can't be read says why, for the list and for a name.
TEST_F(Shipped, UnreadableFolderSaysWhy)
{
    for (const auto& [what, make, why] : std::vector<std::tuple<std::string, bool, std::string>>{
             {"missing", false, reason(ENOENT)}, {"a file", true, reason(ENOTDIR)}}) {
        folder = root / "nosuch";
        fs::remove_all(folder);
        if (make)
            write(folder, reference(31));
        const std::string line = "versecheck: " + nameof(folder) + ": " + why + "\n";
        std::string said;
        EXPECT_EQ(names(said), (std::vector<std::string>{})) << what;
        EXPECT_EQ(said, line) << what;
        std::ostringstream out, err;
        EXPECT_EQ(listschemes(folder, out, err), trouble) << what;
        EXPECT_EQ(err.str(), line) << what;
        EXPECT_EQ(load("kjv", said), -1) << what;
        EXPECT_EQ(said, line) << what;
    }
}

// What --reference NAME takes when the working folder holds something of
// that name: a regular file (or a link to one) hides a shipped scheme,
// nothing else does; with no shipped scheme of the name, it is opened as a
// file and its trouble said.
TEST_F(Shipped, WhatAReferenceNames)
{
    write(folder / "nrsv.txt", reference(31));
    write(folder / "kjv.txt", reference(30));
    write("kjv", reference(40));
    fs::create_directory("nrsv");
    fs::create_directory("mine");
    write(pathof("Библия.txt"), reference(41));  // a name in UTF-8, as the command line gives it
    std::string said;
    EXPECT_EQ(load("nrsv", said), 31) << said;
    EXPECT_EQ(load("NRSV", said), 31) << said;
    EXPECT_EQ(load("kjv", said), 40) << said;
#ifndef _WIN32
    EXPECT_EQ(load("KJV", said), 30) << said;  // on Windows, the file kjv is KJV too
#endif
    EXPECT_EQ(load("Библия.txt", said), 41) << said;
    EXPECT_EQ(load("mine", said), -1);
    EXPECT_EQ(said, "versecheck: mine: " + reason(EISDIR) + "\n");
    EXPECT_EQ(load("nosuch", said), -1);
    EXPECT_EQ(said, "versecheck: nosuch: no such file, nor a shipped versification (see --list-references)\n");
    // With no folder to look in (the default reference), a name is a file.
    EXPECT_EQ(load("nrsv", said, fs::path()), -1);
    EXPECT_EQ(said, "versecheck: nrsv: " + reason(EISDIR) + "\n");
    EXPECT_EQ(load("nosuch", said, fs::path()), -1);
    EXPECT_EQ(said, "versecheck: nosuch: " + reason(ENOENT) + "\n");
#ifndef _WIN32
    fs::create_symlink("kjv", "linked");
    EXPECT_EQ(load("linked", said), 40) << said;
#endif
}

// A shipped scheme, of the form of BibVerNums.txt too, shows its books as
// people write them, and so does a scheme it bases one on; the same file
// given as the user's keeps its own names.
TEST_F(Shipped, ShippedSchemesShowBooksAsPeopleWriteThem)
{
    const std::string mine = "ISamuel 1:3\r\nSongofSolomon 1:2\r\nIIIJohn 1:4\r\nAa 1:2\r\n";
    write(folder / "mine.txt", mine);
    write("mine.txt", mine);
    write("based.json", R"({"basedOn": "mine", "maxVerses": {"GEN": ["31"]}})");
    const auto names = [&](const std::string& arg, const fs::path& from) {
        Versification v;
        std::ostringstream err;
        EXPECT_TRUE(loadreference(arg, from, v, err)) << err.str();
        return v.names;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(names("mine", folder), (Names{"1 Samuel", "Song of Solomon", "3 John", "Aa"}));
    EXPECT_EQ(names("mine.txt", folder), (Names{"ISamuel", "SongofSolomon", "IIIJohn", "Aa"}));
    EXPECT_EQ(names("mine.txt", fs::path()), (Names{"ISamuel", "SongofSolomon", "IIIJohn", "Aa"}));
    EXPECT_EQ(names("based.json", folder), (Names{"1 Samuel", "Song of Solomon", "3 John", "Aa", "Genesis"}));
    std::vector<Scheme> all;
    std::ostringstream err;
    ASSERT_TRUE(readschemes(folder, all, err)) << err.str();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].v.names, (Names{"1 Samuel", "Song of Solomon", "3 John", "Aa"}));
}

// A .vrs file by its name or its first line goes to the .vrs reader; any
// other file, however short, to the reference reader, which gets every byte.
TEST_F(Shipped, ReaderByNameOrFirstLine)
{
    const std::string vrs = "# Versification \"Tiny\"\r\nGEN 1:31 2:25\r\n";
    for (const auto& [file, bytes, first] : std::vector<std::tuple<std::string, std::string, int>>{
             {"tiny.vrs", reference(31), -1},
             {"TINY.VRS", reference(31), -1},
             {"tiny.txt", vrs, 31},
             {"bom.txt", "\xEF\xBB\xBF" + vrs, 31},
             {"plain.txt", reference(31), 31},
             {"bomplain.txt", "\xEF\xBB\xBF" + reference(32), 32},
             {"short.txt", "A 1:3", 3},
             {"long.txt", "Aa 1:" + std::string(40000, '0') + "29\r\n", 29},
             {"tiny.json", reference(31), -1},
             {"Tiny.Json", "{\"maxVerses\": {\"GEN\": [\"30\"]}}", 30},
             {"json.txt", "\xEF\xBB\xBF{\"maxVerses\": {\"GEN\": [\"33\"]}}", 33}}) {
        write(file, bytes);
        std::string said;
        EXPECT_EQ(load(file, said, fs::path()), first) << file << ": " << said;
        if (first < 0) {
            // A reference file named .vrs is read as one, and said to be no good one.
            EXPECT_EQ(said.rfind(file + ":1:", 0), 0u) << said;
        }
    }
    // '#' on a first line of another kind is the reference reader's fault.
    write("hash.txt", "# notes\r\nAa 1:3\r\n");
    std::string said;
    EXPECT_EQ(load("hash.txt", said, fs::path()), -1);
    EXPECT_EQ(said.rfind("hash.txt:1:", 0), 0u) << said;
}

}  // namespace
