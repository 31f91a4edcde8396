// The USFM book codes and the names the shipped versifications give their
// books. The table is data/bookcodes.txt, built into the program, since the
// Windows zip and the web page carry no data folder of codes.
#include "schemes/schemes.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <unordered_map>

namespace {

constexpr std::string_view table =
#include "bookcodes.inc"
    ;

struct Codes {
    std::unordered_map<std::string, std::string> byname;  // name, lower case: its code
    std::unordered_map<std::string, std::string> bycode;  // code: its first name
};

std::string lowered(std::string_view s)
{
    std::string k(s);
    for (char& c : k)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c | 0x20);
    return k;
}

std::string raised(std::string_view s)
{
    std::string k(s);
    for (char& c : k)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c & ~0x20);
    return k;
}

Codes parsed()
{
    Codes c;
    for (std::size_t at = 0; at < table.size();) {
        std::size_t end = table.find('\n', at);
        if (end == std::string_view::npos)
            end = table.size();
        std::string_view line = table.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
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
                c.byname.emplace(lowered(word), code);
                c.bycode.emplace(code, word);
            }
        }
    }
    return c;
}

const Codes& codes()
{
    static const Codes c = parsed();
    return c;
}

}  // namespace

// Names are matched as the headings of a text are: regardless of case.
std::string codeofname(const std::string& name)
{
    const auto it = codes().byname.find(lowered(name));
    return it == codes().byname.end() ? "" : it->second;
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
