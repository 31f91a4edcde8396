// The USFM book codes, the names the shipped versifications give their
// books, and the names books are shown by. The tables are data/bookcodes.txt
// and data/booknames.txt, built into the program, since the Windows zip and
// the web page carry no data folder of codes.
#include "schemes/schemes.h"
#include "text/ascii.h"
#include "text/lines.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <string_view>
#include <unordered_map>

namespace {

constexpr std::string_view table =
#include "bookcodes.inc"
    ;

constexpr std::string_view shown =
#include "booknames.inc"
    ;

struct Codes {
    std::unordered_map<std::string, std::string> byname;  // name, as bookkey has it: its code
    std::unordered_map<std::string, std::string> bycode;  // code: its name as shown
    std::unordered_map<std::string, std::vector<std::string>> keys;  // code: its names, as bookkey has them
};

// Each line of a table that is not blank or a comment.
template <typename F>
void eachentry(std::string_view text, F f)
{
    eachline(text, [&](std::string_view line) {
        if (!line.empty() && line.front() != '#')
            f(line);
    });
}

void addkey(Codes& c, const std::string& key, const std::string& code)
{
    c.byname.emplace(key, code);
    auto& keys = c.keys[code];
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
        keys.push_back(key);
}

Codes parsed()
{
    Codes c;
    eachentry(shown, [&](std::string_view line) {
        const std::size_t space = std::min(line.find(' '), line.size());
        const std::string code(line.substr(0, space));
        const std::string name(line.substr(std::min(space + 1, line.size())));
        if (code.empty() || name.empty())
            return;
        c.bycode.emplace(code, name);
        addkey(c, bookkey(name), code);
    });
    eachentry(table, [&](std::string_view line) {
        std::string code;
        for (std::size_t i = 0; i < line.size();) {
            const std::size_t space = std::min(line.find(' ', i), line.size());
            const std::string_view word = line.substr(i, space - i);
            i = space + 1;
            if (word.empty())
                continue;
            if (code.empty()) {
                code = word;
            } else {
                addkey(c, lowered(word), code);
                c.bycode.emplace(code, std::string(word));  // where no name is shown
            }
        }
    });
    return c;
}

const Codes& codes()
{
    static const Codes c = parsed();
    return c;
}

}  // namespace

std::string bookkey(std::string_view name)
{
    std::string k;
    std::size_t at = 0;
    while (at < name.size() && (name[at] == ' ' || name[at] == '\t'))
        ++at;
    // "1 Samuel", as a heading's number before the name is read.
    if (at < name.size() && name[at] >= '1' && name[at] <= '4' &&
        (at + 1 == name.size() || name[at + 1] < '0' || name[at + 1] > '9')) {
        static constexpr std::string_view roman[] = {"", "i", "ii", "iii", "iv"};
        k = roman[name[at] - '0'];
        ++at;
    }
    for (; at < name.size(); ++at) {
        const char c = name[at];
        if (asciiletter(c))
            k += lowered(c);
        else if (c >= '0' && c <= '9')
            k += c;  // "Psalm 151": no heading's name spells it, none is taken for "Psalm"
    }
    return k;
}

// Names are matched as the headings of a text are: regardless of case,
// whichever of its names a book is written by.
std::string codeofname(const std::string& name)
{
    const auto it = codes().byname.find(bookkey(name));
    return it == codes().byname.end() ? "" : it->second;
}

void peoplesnames(Versification& v)
{
    for (std::size_t b = 0; b < v.names.size() && b < v.codes.size(); ++b) {
        const auto it = codes().bycode.find(raised(v.codes[b]));
        if (it != codes().bycode.end())
            v.names[b] = it->second;
    }
}

std::vector<std::pair<std::string, int32_t>> bookkeys(const Versification& v)
{
    std::vector<std::pair<std::string, int32_t>> keys;
    for (std::size_t b = 0; b < v.names.size(); ++b)
        keys.emplace_back(bookkey(v.names[b]), static_cast<int32_t>(b));
    // The other names of a book its code tells ("ISamuel" for "1 Samuel",
    // "EpistleofJeremiah" for "Letter of Jeremiah"), where no book of v has
    // that name itself.
    std::sort(keys.begin(), keys.end());
    const auto own = [&](const std::string& k) {
        const auto it = std::lower_bound(keys.begin(), keys.end(), std::make_pair(k, int32_t{-1}));
        return it != keys.end() && it->first == k;
    };
    std::vector<std::pair<std::string, int32_t>> more;
    for (std::size_t b = 0; b < v.codes.size() && b < v.names.size(); ++b) {
        const auto it = codes().keys.find(raised(v.codes[b]));
        if (it == codes().keys.end())
            continue;
        for (const std::string& k : it->second)
            if (!own(k))
                more.emplace_back(k, static_cast<int32_t>(b));
    }
    keys.insert(keys.end(), more.begin(), more.end());
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
               keys.end());
    return keys;
}

std::string nameofcode(const std::string& code)
{
    const auto it = codes().bycode.find(raised(code));
    return it == codes().bycode.end() ? "" : it->second;
}

std::string codeinname(std::string_view file)
{
    const std::size_t slash = file.find_last_of("/\\");
    if (slash != std::string_view::npos)
        file.remove_prefix(slash + 1);
    file = file.substr(0, file.find('.'));
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const auto alnum = [&](char c) { return digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    for (std::size_t i = 0; i + 3 <= file.size(); ++i) {
        const std::string code = raised(file.substr(i, 3));
        if (!alnum(code[0]) || !alnum(code[1]) || !alnum(code[2]) || codes().bycode.count(code) == 0)
            continue;
        // After a book's number ("08-", "41"), standing alone or not.
        std::size_t j = i;
        if (j > 0 && (file[j - 1] == '-' || file[j - 1] == '_' || file[j - 1] == ' '))
            --j;
        if (j >= 2 && digit(file[j - 1]) && digit(file[j - 2]) && (j == 2 || !alnum(file[j - 3])))
            return code;
        // Alone, as a code is written.
        const bool alone = (i == 0 || !alnum(file[i - 1])) && (i + 3 == file.size() || !alnum(file[i + 3]));
        if (alone && file.substr(i, 3) == code)
            return code;
    }
    return "";
}

// The USFM books that are no Scripture text: front and back matter,
// introductions, glossary, index, other matter, and the extra books XXA
// to XXG.
bool isperipheral(std::string_view code)
{
    static constexpr std::string_view codes[] = {"FRT", "INT", "BAK", "CNC", "GLO", "TDX", "OTH", "XXA",
                                                 "XXB", "XXC", "XXD", "XXE", "XXF", "XXG"};
    const std::string c = raised(code);
    return std::find(std::begin(codes), std::end(codes), c) != std::end(codes);
}
