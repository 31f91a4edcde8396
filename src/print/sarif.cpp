// SARIF 2.1.0, as code scanning reads it: one document of one run, whose
// rules are the kinds by their JSON names and whose results are the faults,
// each placed by its file, line and column and known again by the verse it
// is about, wherever an edit moves it.
#include "check/kinds.h"
#include "print/jsonline.h"
#include "print/printers.h"
#include "system/files.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifndef VERSECHECK_VERSION
#define VERSECHECK_VERSION "unknown"
#endif

namespace {

using json = nlohmann::ordered_json;

// What each kind means in general, as the man page's table of kinds says
// it: the rules' descriptions. By JSON name, for kinds that share a name
// are one rule.
struct Meaning {
    std::string_view name, text;
};
constexpr Meaning meanings[] = {
    {"verse-missing", "a verse number above the one due: the verses between are missing"},
    {"verse-repeated", "the verse before, again"},
    {"verse-out-of-order", "a verse number lower than the verse before it"},
    {"verse-omitted", "one of the verses that many Bibles leave out is missing"},
    {"heading-missing", "verse 1 after a chapter's last verse: the next chapter's heading is missing"},
    {"chapter-count", "the chapter ends at another verse than the reference's count"},
    {"chapter-empty", "a heading with no verse after it"},
    {"heading-repeated", "the same heading twice, nothing between"},
    {"chapter-repeated", "a heading for the chapter before, again, after its verses"},
    {"chapter-missing", "a heading for a later chapter: the chapters between are missing"},
    {"chapter-out-of-order", "a heading for an earlier chapter"},
    {"chapter-number-wrong", "a heading taken for the chapter due, its number a slip (its verses fit the chapter "
                             "due, or the book has no chapter of that number)"},
    {"book-missing", "a book of the reference that the text lacks"},
    {"text-starts-late", "the first heading is not for the first chapter"},
    {"text-ends-early", "the text ends before the reference's last chapter (with --only-present, before its last "
                        "book's last chapter)"},
    {"text-runs-past", "headings after the reference's last chapter"},
    {"no-heading", "no chapter heading (in USFM no \\c) at all"},
    {"book-repeated", "a USFM book given a second time"},
    {"book-unknown", "an \\id code that the reference lacks"},
    {"chapter-before-book", "a \\c before any \\id"},
    {"id-missing", "a USFM file without \\id: the book its name gives, or its chapters skipped"},
    {"book-ends-early", "a USFM book whose file ends before the book's last chapter"},
    {"verse-before-chapter", "a \\v before the book's first \\c"},
    {"number-missing", "a \\c or \\v with no number"},
    {"number-malformed", "a \\c or \\v whose number is not digits"},
    {"bridge-backwards", "a bridge that runs backwards (6-4)"},
    {"part-missing", "a part of a verse whose parts before it are missing (4b with no 4a)"},
    {"digits-mixed", "a number in the digits of two scripts"},
    {"digits-changed", "the verse numbers go on in another script than before"},
    {"marker-mistyped", "a \\c or \\v glued to its number (\\v5) or in capitals (\\V 5), read as the number it "
                        "gives"},
    {"digits-not-ascii", "a USFM file's first \\c or \\v number in another script's digits (said once per file)"},
    {"verses-not-merged", "verses that a JSON scheme's mergedVerses has as one bridge, written one by one (said "
                          "once, at the second)"},
    {"verse-no-text", "a USFM verse with no text, or verses one after another with none (verse the first), or a "
                      "chapter none of whose verses has text (verse null)"},
};

std::string_view meaningof(std::string_view name)
{
    for (const Meaning& m : meanings)
        if (m.name == name)
            return m.text;
    return name;  // a kind the table above has yet to be told of: its name
}

// The rules: each JSON name once, in the order of the kinds; and the rule
// of each kind.
struct Rules {
    std::vector<const char*> names;
    std::array<std::size_t, faultkinds> of{};

    Rules()
    {
        for (int k = 0; k < faultkinds; ++k) {
            const char* name = kindof(static_cast<Faultkind>(k)).name;
            std::size_t i = 0;
            while (i < names.size() && std::string_view(names[i]) != name)
                ++i;
            if (i == names.size())
                names.push_back(name);
            of[static_cast<std::size_t>(k)] = i;
        }
    }
};

// Kept as they are in a URI's path: the unreserved characters, the
// sub-delimiters, '@' and the folder separator. ':' is not, which in a
// relative reference's first segment would be taken for a scheme's end.
bool keptinpath(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("-._~!$&'()*+,;=@/").find(static_cast<char>(c)) != std::string_view::npos;
}

std::string percentencoded(std::string_view s)
{
    std::string out;
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (keptinpath(c)) {
            out += ch;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// A file's name as the user gave it, as an artifact's URI (RFC 3986): a
// relative reference where the name is relative, a file: URI where it is
// absolute; spaces, bytes past ASCII (of UTF-8) and the characters a URI
// reserves percent-encoded. Windows' '\' is the separator there, and a
// drive or a server opens an absolute name.
std::string fileuri(std::string name)
{
#ifdef _WIN32
    for (char& c : name)
        if (c == '\\')
            c = '/';
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (name.size() >= 3 && letter(name[0]) && name[1] == ':' && name[2] == '/')
        return "file:///" + name.substr(0, 2) + percentencoded(std::string_view(name).substr(2));
    if (name.size() > 2 && name[0] == '/' && name[1] == '/')
        return "file:" + percentencoded(name);
#endif
    if (!name.empty() && name[0] == '/')
        return "file://" + percentencoded(name);
    return percentencoded(name);
}

// What the fault is about, as a code scanning alert is known again after
// an edit that moves its line: the book's code, the chapter, the verse (0
// for none) and the kind, "GEN:5:3:verse-missing".
std::string fingerprint(const Fault& f, const Kind& k, const Versification& v)
{
    std::string book;
    if (k.codewritten)
        book = f.written;
    else if (f.book >= 0 && static_cast<std::size_t>(f.book) < v.codes.size())
        book = v.codes[static_cast<std::size_t>(f.book)];
    if (book.empty() && v.hasbook(f.book))
        book = v.names[static_cast<std::size_t>(f.book)];
    const std::array<int32_t, 3> at = subject(f);
    return book + ":" + std::to_string(at[1]) + ":" + std::to_string(at[2]) + ":" + k.name;
}

class SarifPrinter : public Printer {
public:
    SarifPrinter(std::ostream& out, std::string reference, std::string why)
        : out_(out), reference_(std::move(reference)), why_(std::move(why))
    {
        // The run's opening, up to its results, one rule a line.
        out_ << "{\"$schema\":\"https://docs.oasis-open.org/sarif/sarif/v2.1.0/errata01/os/schemas/"
                "sarif-schema-2.1.0.json\",\"version\":\"2.1.0\",\"runs\":[{\"tool\":{\"driver\":{"
                "\"name\":\"versecheck\",\"version\":\"" VERSECHECK_VERSION "\",\"rules\":[";
        for (std::size_t i = 0; i < rules_.names.size(); ++i) {
            json rule;
            rule["id"] = rules_.names[i];
            rule["shortDescription"]["text"] = meaningof(rules_.names[i]);
            rule["defaultConfiguration"]["level"] = "error";
            out_ << (i ? ",\n" : "\n") << jsontext(rule);
        }
        out_ << "\n]}},\"results\":[";
    }

    // The results' end, and the run's properties: the reference and each
    // text's summary.
    ~SarifPrinter() override
    {
        json p;
        p["reference"] = reference_;
        if (!why_.empty())
            p["why"] = why_;
        p["texts"] = std::move(texts_);
        out_ << (results_ ? "\n" : "") << "],\"properties\":" << jsontext(p) << "}]}\n";
    }

    void fault(const Fault& f, const Versification& v) override
    {
        const Kind& k = kindof(f.kind);
        if (f.at.file != file_) {
            file_.assign(f.at.file);
            uri_ = fileuri(file_);
        }
        json r;
        r["ruleId"] = k.name;
        r["ruleIndex"] = rules_.of[static_cast<std::size_t>(f.kind)];
        r["level"] = "error";
        r["message"]["text"] = escaped(k.words(f, v));
        json place;
        place["physicalLocation"]["artifactLocation"]["uri"] = uri_;
        place["physicalLocation"]["region"]["startLine"] = f.at.line;
        place["physicalLocation"]["region"]["startColumn"] = f.at.col;
        r["locations"] = json::array({std::move(place)});
        r["partialFingerprints"]["versecheck/v1"] = fingerprint(f, k, v);
        out_ << (results_++ ? ",\n" : "\n") << jsontext(r);
    }

    void summary(const Tally& t, const std::string& name) override
    {
        json s;
        s["file"] = name;
        s["faults"] = t.faults;
        s["accepted"] = t.accepted;
        s["books"] = t.books;
        s["chapters"] = t.chapters;
        s["verses"] = t.verses;
        if (t.peripheral > 0)
            s["peripheral"] = t.peripheral;
        texts_.push_back(std::move(s));
    }

private:
    std::ostream& out_;
    const std::string reference_, why_;
    const Rules rules_;
    int64_t results_ = 0;
    json texts_ = json::array();
    std::string file_;  // the file of the last result, and its URI
    std::string uri_;
};

}  // namespace

std::unique_ptr<Printer> sarifprinter(std::ostream& out, std::string reference, std::string why)
{
    return std::make_unique<SarifPrinter>(out, std::move(reference), std::move(why));
}
