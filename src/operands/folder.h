// What a folder given to check holds, by one rule for the console and the
// page: a folder is one Bible of USFM books (the files in it, not in its
// subfolders, which may hold copies); a folder holding Settings.xml is a
// project, whose naming says which of its files are the books. The listing
// asks it of the files it finds in a folder; the page of the names of a
// folder chosen and the Settings.xml it reads.
#ifndef VERSECHECK_OPERANDS_FOLDER_H
#define VERSECHECK_OPERANDS_FOLDER_H

#include "operands/format.h"
#include "schemes/project.h"

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

// Whether a file of a folder, by its name, is one of its books: a
// project's (project not null) by its naming, else a USFM file, and with
// --format=usfm a .txt file too.
bool folderbook(const std::string& name, const Project* project, Format format);

// Why a folder whose files have the names given holds no book to check,
// in the console's words: what its books would be named, or where they
// are (in its folders, whose files are among the names as "folder/file";
// USX, in a DBL bundle or not).
std::string nobookin(const std::vector<std::string>& names, const Project* project, Format format);

// A file of a folder chosen: its path in the folder ("GEN.usfm"; a file of
// a subfolder, "old/GEN.usfm", is none of its books), and as much of its
// bytes as folderwants asks for.
struct FolderEntry {
    std::string path;
    std::vector<char> bytes;
};

// How many bytes of an entry the rule reads: of a Settings.xml of the
// folder itself (its name in any case) all, and one more to tell a file
// too big to be one; of any other none.
std::size_t folderwants(const std::string& path);

// What a folder chosen holds.
struct FolderFiles {
    std::vector<std::size_t> books;      // the entries that are its books, in the order of their paths
    bool project = false;                // it holds Settings.xml
    std::size_t settings = 0;            // the entry read as its Settings.xml, of a project
    Project naming;                      // what that says: the books' naming and the versification named
};

// The books of the folder called folder, from its entries, as the listing
// takes a folder with no --format: its Settings.xml (by that name, else in
// another case) read for a project. False, said on err in the console's
// words, when it holds no book or its Settings.xml is malformed.
bool folderfiles(const std::string& folder, const std::vector<FolderEntry>& entries, FolderFiles& found,
                 std::ostream& err);

#endif
