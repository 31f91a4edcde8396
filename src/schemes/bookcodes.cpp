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
