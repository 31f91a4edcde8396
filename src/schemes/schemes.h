// Versifications: reading a reference file or a .vrs file, the shipped
// schemes and where they are, and the USFM book codes.
#ifndef VERSECHECK_SCHEMES_SCHEMES_H
#define VERSECHECK_SCHEMES_SCHEMES_H

#include "schemes/versification.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Reads a reference file ("Name 1:31" CR LF "2:25" ...), or, readvrs, a
// .vrs file ("GEN 1:31 2:25 ...", verses left out as "-GEN 31:55"), in
// UTF-8 or, by its byte-order mark, UTF-16. False, with "NAME:LINE:COLUMN:
// ..." (columns in bytes, in characters for UTF-16) or "versecheck: NAME:
// ..." on err, when it is malformed or can't be read. Either way the books
// get their USFM codes: from the book-code table by name (where it knows
// them), or from the .vrs file, with the table's name for each.
// More chapters than any Bible has by far: a bigger reference is not one,
// and reading it must not take all memory.
constexpr std::size_t maxchapters = 100000;
// More bytes than any versification file of any form holds by far (the
// largest shipped ones take some tens of KiB): a bigger file is not one, and
// is turned down, "more than 8 MiB: not a versification file", once that
// much of it is read, so that reading it takes a few tens of MiB at most.
constexpr std::size_t largestscheme = 8 << 20;
inline constexpr std::string_view oversizedscheme = "more than 8 MiB: not a versification file";
// More verses left out, merged or in segments than any scheme marks (a
// few dozen): each list stops there, for the same reason.
constexpr std::size_t mostmarked = 100000;

bool readversification(std::istream& in, const std::string& name, Versification& v, std::ostream& err);
bool readvrs(std::istream& in, const std::string& name, Versification& v, std::ostream& err);
// A project's custom.vrs read as amending base into v: its counts replace
// the base's for the chapters it gives, its verses left out are left out
// (they may be of books it gives no line for).
bool amendvrs(std::istream& in, const std::string& name, const Versification& base, Versification& v,
              std::ostream& err);
// Or a JSON file of the standard mappings' form ("maxVerses" ...); base
// finds the scheme that one with "basedOn" amends.
bool readjsonscheme(std::istream& in, const std::string& name, Versification& v, std::ostream& err,
                    const std::function<bool(const std::string&, Versification&)>& base = {});

// How a versification file is written, told from its name and its first
// bytes (schemehead of them serve): a JSON one when its name ends in .json
// (in any case) or it starts with '{', a .vrs one when its name ends in
// .vrs or its first line starts "# Versification" (a reference file starts
// with a book's name, never with '#' or '{'), else a reference file; a
// byte-order mark before them is passed over.
enum class Schemeform { reffile, vrs, json };
inline constexpr std::size_t schemehead = 18;
Schemeform schemeform(const std::string& name, std::string_view head);
// Reads a versification file of any of the three forms, told apart so;
// base finds the scheme that a JSON one's "basedOn" names.
bool readscheme(std::istream& in, const std::string& name, Versification& v, std::ostream& err,
                const std::function<bool(const std::string&, Versification&)>& base = {});

// What a file amending a scheme gives (a project's custom.vrs, a JSON
// scheme with "basedOn"; one with no base amends none): the chapters of its
// books, in its order. The verses it leaves out, gives in segments or
// merges are its reader's to place, against the scheme amended.
struct Amendment {
    struct Book {
        std::string code;             // its USFM code, as the file gives it
        std::vector<int32_t> verses;  // [chapter - 1]: the chapter's last verse
    };
    std::vector<Book> books;
    // The base's books are found by their codes in any case (a .vrs file's
    // are), or only as the file writes them (a JSON file's keys).
    bool anycase = false;
    // The base's verses left out or in segments at the chapters the file
    // gives stay where their verse still is (custom.vrs amends counts, its
    // base's merges stay as they are), or go with the base's merges there
    // (a JSON scheme gives those chapters whole).
    bool keepsmarks = false;
};
// base amended by over: the chapters over gives take its counts, the
// base's later chapters stay; books the base lacks come after its own, in
// over's order, named as the book-code table names them (a book of no
// chapter adds none); the base's verses left out, in segments and merged
// stay as over's keepsmarks says.
Versification amend(const Versification& base, const Amendment& over);

// The folder of the shipped versifications, found from the program's own
// place; empty when there is none.
std::filesystem::path schemefolder(const char* argv0);

struct Scheme {
    std::string name;  // as --reference takes it and --list-references shows it
    Versification v;
    std::string origin = "added";  // "standard", "libsword" or "added": see --list-references
    bool plain = false;            // a .txt file, of the form the run without arguments reads
};

// The file of the shipped scheme called name in folder, if there is one.
std::optional<std::filesystem::path> schemefile(const std::filesystem::path& folder, const std::string& name);

// Every scheme of folder, by name. A malformed one is skipped with a
// warning; false (said on err) when there is none to use.
bool readschemes(const std::filesystem::path& folder, std::vector<Scheme>& all, std::ostream& err);

// What --reference ARG means: a file of that name (a regular file or a link
// to one; a .vrs file by its extension or its first line), else the shipped
// scheme of that name in folder (with no folder, the file alone). False,
// said on err, when neither serves.
bool loadreference(const std::string& arg, const std::filesystem::path& folder, Versification& v,
                   std::ostream& err);

// One line per shipped scheme. Returns an exit status.
int listschemes(const std::filesystem::path& folder, std::ostream& out, std::ostream& err);

// The USFM code (GEN, MAT, TOB ...) of a book name of a reference ("ISamuel"
// or "1 Samuel" -> "1SA"), or "" when the table has none; and the name a
// book is shown by, as people write it ("1SA" -> "1 Samuel").
std::string codeofname(const std::string& name);
std::string nameofcode(const std::string& code);
// A book's name as a heading's is looked up: its letters in lower case, a
// number 1-4 before them as a Roman numeral ("1 Samuel", "ISamuel" ->
// "isamuel"; "Song of Solomon" -> "songofsolomon").
std::string bookkey(std::string_view name);
// The books of v that have a USFM code get the names they are shown by,
// for a reference that carries codes only or is a shipped one.
void peoplesnames(Versification& v);
// The keys the books of v are found by, sorted, each once: each book's own
// name, and the other names of its code ("isamuel" for "1 Samuel",
// "epistleofjeremiah" for "Letter of Jeremiah") where no book has it.
std::vector<std::pair<std::string, int32_t>> bookkeys(const Versification& v);
// The books of v by those keys, as a heading's name finds them: sorted once,
// then asked of each heading. find gives -1 where no book has the key.
class Bookkeys {
public:
    explicit Bookkeys(const Versification& v) : keys_(bookkeys(v)) {}
    int32_t find(std::string_view key) const
    {
        const auto it = std::lower_bound(keys_.begin(), keys_.end(), key,
                                         [](const auto& k, std::string_view s) { return k.first < s; });
        return !key.empty() && it != keys_.end() && it->first == key ? it->second : -1;
    }

private:
    std::vector<std::pair<std::string, int32_t>> keys_;
};
// Whether a USFM book code is of a book that is no Scripture text (FRT,
// INT, BAK, CNC, GLO, TDX, OTH, XXA to XXG), in any case.
bool isperipheral(std::string_view code);

// The book a USFM file's name gives ("08-RUT.usfm", "41MATXYZ.SFM",
// "RUT.usfm", "engkjv_RUT.usfm"): a code of the table standing alone in
// upper case, or after a two-digit number in any case; "" when none does.
std::string codeinname(std::string_view file);

// Books that some schemes give as a chapter of another, as the standard
// mappings say (eng, vul: "BAR 6:1-73 = LJE 1:1-73"): a text may give
// either where the reference has the other.
struct BookInside {
    std::string_view book;  // the book given apart, its one chapter
    std::string_view host;  // the book that holds it
    int32_t chapter;        // as which chapter
};
inline constexpr BookInside booksinside[] = {{"LJE", "BAR", 6}};

// Books that begin at a later chapter where the scheme's chapters before it
// are placeholders of one verse each, at the verse after the other book's
// chapter of that number (the additions to Esther from 10:4, Esther 10
// ending at verse 3).
struct BookAfter {
    std::string_view book, after;
};
inline constexpr BookAfter booksafter[] = {{"ESG", "EST"}};

#endif
