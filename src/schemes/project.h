// A USFM project: a folder holding Settings.xml, which names the project's
// versification (by number) and how its book files are named; a custom.vrs
// beside it amends that versification.
#ifndef VERSECHECK_SCHEMES_PROJECT_H
#define VERSECHECK_SCHEMES_PROJECT_H

#include "schemes/versification.h"

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>

// The endings of a USFM book's file name, in any case.
inline constexpr std::string_view usfmendings[] = {".usfm", ".sfm", ".ptx"};

// Whether a file's name is a USFM book's, by its ending.
bool usfmfilename(const std::string& name);

// The endings as a message lists them: ".usfm, .sfm, .ptx".
std::string usfmendingslisted();
#include <vector>

struct Project {
    std::filesystem::path folder;
    std::string scheme;  // the shipped scheme its <Versification> names ("eng"), "" when none
    // <Naming PrePart= PostPart= BookNameForm=>: a book file's name is
    // PrePart, then the book as the form writes it ("41MAT", "MAT", "41"),
    // then PostPart. No form: any USFM file of the folder.
    std::string prepart, postpart, form;

    // Whether a file of the folder, by its name, is one of the project's books.
    bool bookfile(const std::string& filename) const;
};

// Far more than any project's settings (a few KiB): parsed, each byte may
// take some 25 of memory.
constexpr std::size_t largestsettings = 1 << 20;

// Reads folder/Settings.xml into p. 0 when the folder holds none (no
// project), 1 when read, -1 when it can't be read or is malformed (said on
// err, as "Settings.xml:LINE:COLUMN: reason").
int readproject(const std::filesystem::path& folder, Project& p, std::ostream& err);
// The same of a Settings.xml at hand, called name, into a fresh p: 1, or -1
// said as readproject says it.
int readsettings(const std::string& name, const std::vector<char>& text, Project& p, std::ostream& err);

// The versification of project p: its scheme from the shipped ones in
// schemes, amended by the folder's custom.vrs when there is one; why says
// which ("eng, from Settings.xml", "eng amended by custom.vrs"). False,
// said on err, when it can't be had.
bool projectreference(const Project& p, const std::filesystem::path& schemes, Versification& v, std::string& why,
                      std::ostream& err);

#endif
