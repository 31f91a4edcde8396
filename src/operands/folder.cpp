// The folder rule: which files of a folder are its books, and what is said
// of a folder with none.
#include "operands/folder.h"

#include "operands/sniff.h"
#include "system/files.h"
#include "text/ascii.h"

#include <algorithm>
#include <ostream>

namespace {

// Decides which files of a folder are books, from their names and the bytes of one settings file.
// folderbook tests a single name; folderfiles applies it to entries already in memory, but reads
// the settings first, because a project's naming replaces the USFM name test. When no name passes,
// nobookin turns the same names into a message, trying the more telling reasons before the plain
// one.
std::string extension(const std::string& name) { return nameof(pathof(name).extension()); }
bool txtname(const std::string& name) { return lowered(extension(name)) == ".txt"; }

}  // namespace

bool folderbook(const std::string& name, const Project* project, Format format)
{
    // With a project its naming alone decides: a USFM-looking name it refuses stays out, whatever
    // the format.
    return project ? project->bookfile(name) : usfmfilename(name) || (txtname(name) && format == Format::usfm);
}

std::string nobookin(const std::vector<std::string>& names, const Project* project, Format format)
{
    // A project whose form is empty has no pattern to quote, so it falls through to the reasons
    // given for a plain folder.
    if (project && !project->form.empty())
        return "no book file in the project (named " + project->prepart + project->form + project->postpart +
               ", as its Settings.xml says)";
    const std::string usx = "versecheck reads USFM and the __ layout; export the project as USFM";
    // Its own files, and those of its folders (as "folder/file").
    std::vector<std::string> own, folders;
    bool metadata = false, release = false;
    for (const std::string& name : names) {
        // Only one level down counts: "old/GEN.usfm" records "old", while "old/more/GEN.usfm" has
        // a second slash and records nothing.
        const std::size_t slash = name.find('/');
        if (slash == std::string::npos) {
            own.push_back(name);
            metadata = metadata || name == "metadata.xml";
        } else if (name.find('/', slash + 1) == std::string::npos && usfmfilename(name.substr(slash + 1))) {
            folders.push_back(name.substr(0, slash));
        }
        // Searching back from position 0 can match only there, which makes this a prefix test.
        release = release || name.rfind("release/USX_", 0) == 0;
    }
    if (metadata && release)
        return "a DBL bundle of USX books: " + usx;
    const std::string none = "no USFM file in the folder (" + usfmendingslisted() + ")";
    if (format == Format::detect && std::any_of(own.begin(), own.end(), txtname))
        return none + "; with --format=usfm its .txt files are read as USFM books";
    if (std::any_of(own.begin(), own.end(), [](const std::string& n) { return samefolded(extension(n), ".usx"); }))
        return none + "; its .usx files are USX books: " + usx;
    // A folder is pushed once for each USFM file in it, and unique drops only neighbours that are
    // equal, so the sort must come first.
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    if (folders.empty())
        return none;
    // The first few, by name.
    constexpr std::size_t most = 3;
    std::string listed;
    // Three folders read "a, b and c". With five, no shown name is the last, so it reads "a, b, c"
    // and the count of the other two follows.
    for (std::size_t i = 0; i < folders.size() && i < most; ++i)
        listed += (i == 0 ? "" : i + 1 == folders.size() ? " and " : ", ") + folders[i];
    if (folders.size() > most)
        listed += " and " + plural(static_cast<int64_t>(folders.size() - most), "more", "more");
    return none + (folders.size() == 1 ? "; its folder " + listed + " holds USFM files: give it"
                                       : "; its folders " + listed + " hold USFM files: give them");
}

std::size_t folderwants(const std::string& path)
{
    // The whole path is compared, so "old/Settings.xml" gets 0 and can't make the folder a
    // project.
    return lowered(path) == "settings.xml" ? largestsettings + 1 : 0;
}

bool folderfiles(const std::string& folder, const std::vector<FolderEntry>& entries, FolderFiles& found,
                 std::ostream& err)
{
    found = {};
    // Its own files: a subfolder's are not of the Bible.
    std::vector<std::size_t> own;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].path.find('/') == std::string::npos)
            own.push_back(i);
        names.push_back(entries[i].path);
    }
    // Settings.xml by its own name, else the first in another case, as a
    // project copied from Windows may have it.
    const auto settings = [&](bool exact) {
        return std::find_if(own.begin(), own.end(), [&](std::size_t i) {
            return exact ? entries[i].path == "Settings.xml" : folderwants(entries[i].path) > 0;
        });
    };
    // The exact name is looked for through all the entries first, so it wins even when
    // "settings.xml" stands before it.
    auto at = settings(true);
    if (at == own.end())
        at = settings(false);
    if (at != own.end()) {
        found.project = true;
        // at points into own, whose elements are themselves indices into entries; hence the double
        // step in entries[*at] below.
        found.settings = *at;
        found.naming.folder = pathof(folder);
        if (readsettings(nameof(pathof(folder) / pathof(entries[*at].path)), entries[*at].bytes, found.naming, err) < 0)
            return false;
    }
    const Project* project = found.project ? &found.naming : nullptr;
    for (const std::size_t i : own)
        if (folderbook(entries[i].path, project, Format::detect))
            found.books.push_back(i);
    if (found.books.empty()) {
        complain(err, folder, nobookin(names, project, Format::detect));
        return false;
    }
    // Sorts the indices by the paths they stand for; entries itself keeps its order, so
    // found.settings stays valid.
    std::sort(found.books.begin(), found.books.end(),
              [&](std::size_t a, std::size_t b) { return entries[a].path < entries[b].path; });
    return true;
}
