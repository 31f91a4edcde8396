// A USFM project's Settings.xml, read with rapidxml: the versification it
// names and how its book files are named; its custom.vrs.
#include "schemes/project.h"

#include "schemes/schemes.h"
#include "text/ascii.h"
#include "text/lines.h"
#include "system/files.h"

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Far deeper than any project's settings nest their elements (three or
// four deep).
constexpr std::size_t deepest = 64;

// The numbers Settings.xml gives the standard versifications.
constexpr const char* numbered[] = {"org", "lxx", "vul", "eng", "rsc", "rso"};

// The file of that name in folder, its case ignored (a project copied from
// Windows may have settings.xml or CUSTOM.VRS); empty when there is none.
fs::path findfile(const fs::path& folder, const std::string& name)
{
    std::error_code ec;
    if (fs::is_regular_file(folder / name, ec))
        return folder / name;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (samefolded(nameof(it->path().filename()), name) && it->is_regular_file(kind))
            return it->path();
    }
    return {};
}

std::string trimmed(const char* p, std::size_t n)
{
    std::string s(p, n);
    const auto blank = [](char c) { return c == ' ' || c == '\t' || linebreak(c); };
    while (!s.empty() && blank(s.back()))
        s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && blank(s[i]))
        ++i;
    return s.substr(i);
}

// Turns a place in text into a line and a column, both from 1, the column counted in bytes. A
// pointer outside text gives 1:1; one just past its last byte is allowed, since a parse error may
// lie at the very end.
void where(const std::vector<char>& text, const char* at, int64_t& line, int64_t& col)
{
    line = 1;
    std::size_t start = 0;
    const std::size_t end = at && at >= text.data() && at <= text.data() + text.size()
                                ? static_cast<std::size_t>(at - text.data())
                                : 0;
    for (std::size_t i = 0; i < end; ++i)
        if (text[i] == '\n')
            ++line, start = i + 1;
    col = static_cast<int64_t>(end - start) + 1;
}

// rapidxml reads each element inside another in a call of its own, so
// elements nested deep enough overflow the stack (6,000 deep do on
// Windows). The bytes are walked first as its parse (of parse_default)
// walks them, with its own classes of characters, each element's depth
// counted where it opens: where the parse would find a fault the walk
// stops, the parse to say it. Where the first element deeper than deepest
// opens in the NUL-ended text p, or null.
const char* toodeep(const char* p)
{
    using tables = rapidxml::internal::lookup_tables<0>;
    const auto space = [](char c) { return tables::lookup_whitespace[static_cast<unsigned char>(c)] != 0; };
    const auto namechar = [](char c) { return tables::lookup_node_name[static_cast<unsigned char>(c)] != 0; };
    const auto attrchar = [](char c) { return tables::lookup_attribute_name[static_cast<unsigned char>(c)] != 0; };
    // Past the next end, as a comment, CDATA or a processing instruction
    // ends; false at the text's end.
    const auto past = [&](std::string_view end) {
        for (; std::strncmp(p, end.data(), end.size()) != 0; ++p)
            if (*p == '\0')
                return false;
        p += end.size();
        return true;
    };
    std::size_t depth = 0;
    for (;;) {
        while (space(*p))
            ++p;
        if (*p == '\0')
            return nullptr;
        if (*p != '<') {
            if (depth == 0)
                return nullptr;  // text outside the root
            while (*p != '\0' && *p != '<')
                ++p;
            continue;
        }
        const char* const open = p++;
        if (*p == '/') {  // an element's end
            if (depth == 0)
                return nullptr;
            for (++p; namechar(*p);)
                ++p;
            while (space(*p))
                ++p;
            if (*p != '>')
                return nullptr;
            ++p;
            --depth;
        } else if (*p == '?') {  // the declaration, or a processing instruction
            ++p;
            if (!past("?>"))
                return nullptr;
        } else if (*p == '!') {
            if (p[1] == '-' && p[2] == '-') {
                p += 3;
                if (!past("-->"))
                    return nullptr;
            } else if (std::strncmp(p + 1, "[CDATA[", 7) == 0) {
                p += 8;
                if (!past("]]>"))
                    return nullptr;
            } else if (std::strncmp(p + 1, "DOCTYPE", 7) == 0 && space(p[8])) {
                // To its '>', past a [...] of declarations (brackets
                // counted).
                for (p += 9; *p != '>';) {
                    if (*p == '\0')
                        return nullptr;
                    if (*p++ == '[')
                        for (int inside = 1; inside > 0; ++p) {
                            if (*p == '\0')
                                return nullptr;
                            inside += *p == '[' ? 1 : *p == ']' ? -1 : 0;
                        }
                }
                ++p;
            } else {  // another <!...>, passed over
                for (++p; *p != '>'; ++p)
                    if (*p == '\0')
                        return nullptr;
                ++p;
            }
        } else {  // an element: its name, its attributes, then > or />
            const char* const name = p;
            while (namechar(*p))
                ++p;
            if (p == name)
                return nullptr;
            while (space(*p))
                ++p;
            while (attrchar(*p)) {
                while (attrchar(*p))
                    ++p;
                while (space(*p))
                    ++p;
                if (*p++ != '=')
                    return nullptr;
                while (space(*p))
                    ++p;
                const char quote = *p++;
                if (quote != '"' && quote != '\'')
                    return nullptr;
                while (*p != '\0' && *p != quote)
                    ++p;
                if (*p++ != quote)
                    return nullptr;
                while (space(*p))
                    ++p;
            }
            if (*p == '/') {
                if (p[1] != '>')
                    return nullptr;
                p += 2;
            } else if (*p++ != '>') {
                return nullptr;
            } else if (++depth > deepest) {
                return open;
            }
        }
    }
}

}  // namespace

bool usfmfilename(const std::string& name)
{
    const std::string ext = nameof(pathof(name).extension());
    return std::any_of(std::begin(usfmendings), std::end(usfmendings),
                       [&](std::string_view ending) { return samefolded(ext, ending); });
}

std::string usfmendingslisted()
{
    std::string s;
    for (const std::string_view ending : usfmendings)
        s += (s.empty() ? "" : ", ") + std::string(ending);
    return s;
}

bool Project::bookfile(const std::string& filename) const
{
    if (form.empty())
        return usfmfilename(filename);
    const std::string name = lowered(filename);
    const std::string pre = lowered(prepart), post = lowered(postpart);
    if (name.size() != pre.size() + form.size() + post.size() || name.compare(0, pre.size(), pre) != 0 ||
        name.compare(name.size() - post.size(), post.size(), post) != 0)
        return false;
    // The form's digits stand for the book's number (a letter among them
    // past 99), its letters for the book's code: letters or digits both;
    // the file's \id then says which book it is.
    for (std::size_t i = 0; i < form.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(filename[pre.size() + i])))
            return false;
    return true;
}

int readproject(const fs::path& folder, Project& p, std::ostream& err)
{
    p = {};
    p.folder = folder;
    const fs::path settings = findfile(folder, "Settings.xml");
    if (settings.empty())
        return 0;
    const std::string name = nameof(settings);
    Source in;
    if (!in.open(name, err))
        return -1;
    std::vector<char> text;
    char buf[1 << 14];
    errno = 0;
    for (std::size_t got; (got = readpiece(in.stream(), buf, sizeof buf)) > 0;) {
        if (text.size() + got > largestsettings) {
            complain(err, name, "more than 1 MiB: not a project's settings");
            return -1;
        }
        text.insert(text.end(), buf, buf + got);
    }
    if (in.stream().bad()) {
        complain(err, name, reason(errno ? errno : EIO));
        return -1;
    }
    return readsettings(name, text, p, err);
}

int readsettings(const std::string& name, const std::vector<char>& text, Project& p, std::ostream& err)
{
    if (text.size() > largestsettings) {
        complain(err, name, "more than 1 MiB: not a project's settings");
        return -1;
    }
    std::vector<char> parsed = text;  // rapidxml parses in place
    parsed.push_back('\0');
    char* start = parsed.data();
    if (parsed.size() >= 4 && std::memcmp(start, "\xEF\xBB\xBF", 3) == 0)
        start += 3;  // a byte-order mark
    if (const char* deep = toodeep(start)) {
        int64_t line = 0, col = 0;
        where(text, text.data() + (deep - parsed.data()), line, col);
        complainat(err, name, line, col, "elements nested more than 64 deep: not a project's settings");
        return -1;
    }
    rapidxml::xml_document<> doc;
    try {
        doc.parse<rapidxml::parse_default>(start);
    } catch (const rapidxml::parse_error& e) {
        int64_t line = 0, col = 0;
        where(text, text.data() + (e.where<char>() - parsed.data()), line, col);
        complainat(err, name, line, col, std::string("not XML: ") + e.what());
        return -1;
    }
    const rapidxml::xml_node<>* root = doc.first_node();
    if (!root) {
        complain(err, name, "no element in the project's settings");
        return -1;
    }
    if (const rapidxml::xml_node<>* v = root->first_node("Versification")) {
        const std::string number = trimmed(v->value(), v->value_size());
        const bool known = number.size() == 1 && number[0] >= '1' && number[0] <= '6';
        if (!known) {
            int64_t line = 0, col = 0;
            where(text, text.data() + (v->name() - parsed.data()) - 1, line, col);
            complainat(err, name, line, col,
                       "<Versification> " + number + ": expected 1 to 6 (1 org, 2 lxx, 3 vul, 4 eng, 5 rsc, 6 rso)");
            return -1;
        }
        p.scheme = numbered[number[0] - '1'];
    }
    if (const rapidxml::xml_node<>* n = root->first_node("Naming")) {
        const auto attr = [&](const char* a) {
            const rapidxml::xml_attribute<>* x = n->first_attribute(a);
            return x ? std::string(x->value(), x->value_size()) : std::string();
        };
        p.prepart = attr("PrePart");
        p.postpart = attr("PostPart");
        p.form = attr("BookNameForm");
        for (const char c : p.form)
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                int64_t line = 0, col = 0;
                where(text, text.data() + (n->name() - parsed.data()) - 1, line, col);
                complainat(err, name, line, col,
                           "BookNameForm '" + p.form + "': expected a form like 41MAT, MAT or 41");
                return -1;
            }
    }
    return 1;
}

bool projectreference(const Project& p, const fs::path& schemes, Versification& v, std::string& why,
                      std::ostream& err)
{
    if (p.scheme.empty()) {
        complain(err, nameof(p.folder), "its Settings.xml names no versification: give one with --reference");
        return false;
    }
    // Loaded apart from v, so that a scheme that can't be loaded leaves v as it was, and
    // custom.vrs has a base to amend.
    Versification base;
    if (!loadreference(p.scheme, schemes, base, err))
        return false;
    const fs::path custom = findfile(p.folder, "custom.vrs");
    if (custom.empty()) {
        v = std::move(base);
        why = p.scheme + ", from Settings.xml";
        return true;
    }
    Source in;
    const std::string name = nameof(custom);
    if (!in.open(name, err) || !amendvrs(in.stream(), name, base, v, err))
        return false;
    // Set after the amendment has succeeded; on failure why is left untouched.
    why = p.scheme + " amended by custom.vrs";
    return true;
}
