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
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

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
            complain(err, name, "more than 16 MiB: not a project's settings");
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
        complain(err, name, "more than 16 MiB: not a project's settings");
        return -1;
    }
    std::vector<char> parsed = text;  // rapidxml parses in place
    parsed.push_back('\0');
    char* start = parsed.data();
    if (parsed.size() >= 4 && std::memcmp(start, "\xEF\xBB\xBF", 3) == 0)
        start += 3;  // a byte-order mark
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
    why = p.scheme + " amended by custom.vrs";
    return true;
}
