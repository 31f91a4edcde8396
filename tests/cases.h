// Reads the case files of tests/cases/ (the format is told at the top of
// each file; tests/cases.py reads them the same way for the fuzz corpus).
#ifndef VERSECHECK_TESTS_CASES_H
#define VERSECHECK_TESTS_CASES_H

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

// Reads a file of test cases into Case values that tests query by section kind. readcases walks
// the file line by line: "=== NAME" starts a case, "--- KIND" starts a section, and sections ahead
// of the first case become defaults copied into every case. A section holds its lines raw while it
// is open; closing it, at the next marker or at the end, turns the escapes into bytes. A break in
// the format discards the cases read so far and returns a single case with error set, so a test
// has to look at error first.
struct Section {
    std::string kind, arg;  // "--- KIND [ARG]"
    std::vector<std::string> lines;
    std::string eol = "\n";
    bool noeol = false;

    // Its lines, each followed by eol (the last not, with noeol).
    std::string bytes(const std::string& with) const
    {
        std::string s;
        // Lines "a" and "b" with CRLF and noeol give "a\r\nb". A section of no lines gives no
        // bytes at all, with or without noeol.
        for (std::size_t i = 0; i < lines.size(); ++i)
            s += lines[i] + (i + 1 < lines.size() || !noeol ? with : "");
        return s;
    }
    std::string bytes() const { return bytes(eol); }
};

struct Case {
    std::string what;   // the case's name
    std::string error;  // where the file breaks the format
    std::vector<Section> sections;
    std::vector<Section> defaults;  // the file's, for kinds the case lacks

    // The case's sections of this kind, in order, or else the file's.
    std::vector<const Section*> all(const std::string& kind) const
    {
        // One section of the kind in the case hides all the file's defaults of that kind; the two
        // lists are never mixed. The pointers lead into this Case, so they last only as long as it
        // does and its vectors stay unchanged.
        std::vector<const Section*> found;
        for (const std::vector<Section>* from : {&sections, &defaults}) {
            for (const Section& s : *from)
                if (s.kind == kind)
                    found.push_back(&s);
            if (!found.empty())
                break;
        }
        return found;
    }
    const Section* find(const std::string& kind) const
    {
        const auto found = all(kind);
        return found.empty() ? nullptr : found.front();
    }
    std::string bytes(const std::string& kind) const
    {
        // An absent section and an empty one both give "" here; find tells them apart by its null.
        const Section* s = find(kind);
        return s ? s->bytes() : std::string();
    }
    // GoogleTest finds this by argument lookup when it prints a Case, so a broken file shows its
    // error in place of a case name.
    friend void PrintTo(const Case& c, std::ostream* os) { *os << (c.error.empty() ? c.what : c.error); }
};

namespace casefile {

inline int hexdigit(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

inline void utf8(std::string& out, unsigned long cp)
{
    // U+0967 takes the three-byte branch: E0, then 80|25, then 80|27, that is E0 A5 A7. Surrogates
    // are encoded like the rest, and the caller has to keep cp within 0x10FFFF.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The bytes a line of a section stands for; false, with why, where it
// breaks the format.
inline bool unescaped(const std::string& line, std::string& out, std::string& why)
{
    out.clear();
    // Tested on the raw line, before escapes: "a<x20>" passes since it ends in ">", yet yields a
    // trailing space.
    if (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
        why = "a space or tab ends the line: write it <x20> or <TAB>";
        return false;
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Unsigned, or bytes of UTF-8 text from 0x80 up could be negative and be refused as
        // control characters.
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c < 0x20 || c == 0x7F) {
            why = "a control character: write it <xHH>";
            return false;
        }
        if (c != '<') {
            out += line[i];
            continue;
        }
        const std::size_t close = line.find('>', i);
        const std::string e = close == std::string::npos ? std::string() : line.substr(i + 1, close - i - 1);
        bool ok = close != std::string::npos;
        // "<>" stands for no bytes. It keeps a blank line at a section's end from being trimmed,
        // and lets a line of content begin with "=== " or "--- ".
        if (ok && e.empty()) {
        } else if (ok && e == "TAB") {
            out += '\t';
        } else if (ok && e == "CR") {
            out += '\r';
        } else if (ok && e == "LF") {
            out += '\n';
        } else if (ok && e.size() == 3 && e[0] == 'x' && hexdigit(e[1]) >= 0 && hexdigit(e[2]) >= 0) {
            // <x3C> gives 3 * 16 + 12 = 60, the "<" itself. Any byte can be written so, including
            // ones that are not valid UTF-8.
            out += static_cast<char>(hexdigit(e[1]) * 16 + hexdigit(e[2]));
        } else if (ok && e.size() >= 6 && e.size() <= 8 && e.compare(0, 2, "U+") == 0) {
            unsigned long cp = 0;
            // Four to six digits, so cp stays within 0xFFFFFF and can't overflow before the range
            // test below.
            for (std::size_t k = 2; ok && k < e.size(); ++k) {
                ok = hexdigit(e[k]) >= 0;
                cp = cp * 16 + static_cast<unsigned long>(hexdigit(e[k]) < 0 ? 0 : hexdigit(e[k]));
            }
            ok = ok && cp <= 0x10FFFF;
            if (ok)
                utf8(out, cp);
        } else {
            ok = false;
        }
        if (!ok) {
            why = "\"<\" opens no escape: a literal one is <x3C>";
            return false;
        }
        // Leaves i on the ">", which the loop's own step then passes.
        i = close;
    }
    return true;
}

}  // namespace casefile

// The cases of tests/cases/NAME; where the file can't be read or breaks the
// format, one case that says so, for the test to fail on.
inline std::vector<Case> readcases(const std::string& name)
{
    const std::string path = std::string(VERSECHECK_SOURCE_DIR) + "/tests/cases/" + name;
    // FILE:LINE: why (the line a number, or none)
    const auto broken = [&](const std::string& why) {
        return std::vector<Case>{Case{"unreadable", path + (why[0] >= '0' && why[0] <= '9' ? ":" : ": ") + why, {}, {}}};
    };
    // Binary, so that no platform turns CRLF into LF before the check for CR below.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return broken("can't be read");
    const std::string data(std::istreambuf_iterator<char>(in), {});
    std::vector<Case> cases;
    std::vector<Section> defaults;
    // Points into a vector that later grows, so close() has to clear it before anything is pushed
    // to cases or to a list of sections.
    Section* section = nullptr;
    std::vector<std::size_t> numbers;  // of the section's lines
    std::string error;
    std::size_t number = 0;
    // Blank lines at a section's end part it from the next.
    const auto close = [&]() {
        if (section == nullptr)
            return true;
        // Trimming comes before unescaping, so only lines blank in the file itself are dropped;
        // numbers shrinks in step to keep each line's file number for errors.
        while (!section->lines.empty() && section->lines.back().empty()) {
            section->lines.pop_back();
            numbers.pop_back();
        }
        for (std::size_t k = 0; k < section->lines.size(); ++k) {
            std::string bytes, why;
            if (!casefile::unescaped(section->lines[k], bytes, why)) {
                error = std::to_string(numbers[k]) + ": " + why;
                return false;
            }
            section->lines[k] = bytes;
        }
        numbers.clear();
        section = nullptr;
        return true;
    };
    for (std::size_t at = 0; at < data.size();) {
        std::size_t end = data.find('\n', at);
        if (end == std::string::npos)
            end = data.size();
        const std::string line = data.substr(at, end - at);
        // Past a last line with no newline this is size + 1, which also ends the loop.
        at = end + 1;
        ++number;
        if (line.find('\r') != std::string::npos)
            return broken(std::to_string(number) + ": a CR in the file: write it <CR>");
        if (line.rfind("=== ", 0) == 0) {
            if (!close())
                return broken(error);
            for (const Case& c : cases)
                if (c.what == line.substr(4))
                    return broken(std::to_string(number) + ": a second case named \"" + c.what + "\"");
            cases.push_back(Case{line.substr(4), "", {}, {}});
        } else if (line.rfind("--- ", 0) == 0) {
            if (!close())
                return broken(error);
            Section s;
            std::size_t w = 4;
            std::vector<std::string> args;
            while (w < line.size()) {
                // "--- text a.txt crlf noeol" gives kind "text", arg "a.txt", CRLF line ends and
                // noeol. The first word is the kind whatever it says; the others may come in any
                // order.
                const std::size_t e = std::min(line.find(' ', w), line.size());
                const std::string word = line.substr(w, e - w);
                w = e + 1;
                if (word.empty())
                    continue;
                if (s.kind.empty())
                    s.kind = word;
                else if (word == "crlf")
                    s.eol = "\r\n";
                else if (word == "cr")
                    s.eol = "\r";
                else if (word == "lf")
                    s.eol = "\n";
                else if (word == "noeol")
                    s.noeol = true;
                else
                    args.push_back(word);
            }
            if (s.kind.empty() || args.size() > 1)
                return broken(std::to_string(number) + ": a section is \"--- KIND [FILE] [crlf|cr] [noeol]\"");
            s.arg = args.empty() ? "" : args.front();
            std::vector<Section>& into = cases.empty() ? defaults : cases.back().sections;
            into.push_back(s);
            section = &into.back();
        } else if (section == nullptr) {
            // Also reached between a "===" line and its first section. Inside a section, a line
            // starting with "#" is content.
            if (!line.empty() && line[0] != '#')
                return broken(std::to_string(number) + ": a line before any section");
        } else {
            section->lines.push_back(line);
            numbers.push_back(number);
        }
    }
    // No marker follows the last section, so it is trimmed and unescaped here.
    if (!close())
        return broken(error);
    if (cases.empty())
        return broken("no case");
    for (Case& c : cases)
        c.defaults = defaults;
    return cases;
}

#endif
