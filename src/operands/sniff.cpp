// What a file is, told from its decoded start and its name.
#include "operands/sniff.h"

#include "schemes/project.h"
#include "system/files.h"
#include "text/ascii.h"
#include "text/decode.h"
#include "text/lines.h"

#include <cctype>

static bool blank(char c) { return c == ' ' || c == '\t' || linebreak(c); }

// Where the first marker of a USFM file would be: after blank lines (the
// decoded text has no byte-order mark).
static std::size_t textstart(const std::string& t)
{
    std::size_t i = 0;
    while (i < t.size() && blank(t[i]))
        ++i;
    return i;
}

// Whether t holds a chapter or verse marker with its space ("\\c 1", "\\v 1").
static bool chapterorverse(const std::string& t)
{
    for (std::size_t at = t.find('\\'); at != std::string::npos && at + 2 < t.size(); at = t.find('\\', at + 1))
        if ((t[at + 1] == 'c' || t[at + 1] == 'v') && (t[at + 2] == ' ' || t[at + 2] == '\t'))
            return true;
    return false;
}

// The format of a file by its name and its decoded start: USFM by its \\id,
// or by a first marker such as \\c or \\p when it goes on to chapter or
// verse markers (a draft saved as .txt that lost its \\id line).
static Format formatof(const std::string& name, const std::string& t)
{
    const std::size_t i = textstart(t);
    const bool id = t.size() - i >= 4 && t.compare(i, 3, "\\id") == 0 && blank(t[i + 3]);
    const bool marker = t.size() - i >= 2 && t[i] == '\\' && t[i + 1] >= 'a' && t[i + 1] <= 'z' &&
                        chapterorverse(t);
    return id || marker || usfmfilename(name) ? Format::usfm : Format::text;
}

// The book code of a USFM file's \id, upper case, from its decoded start.
static std::string codeof(const std::string& t)
{
    for (std::size_t at = t.find("\\id"); at != std::string::npos; at = t.find("\\id", at + 1)) {
        std::size_t s = at + 3;
        if (s >= t.size() || (t[s] != ' ' && t[s] != '\t'))
            continue;
        while (s < t.size() && (t[s] == ' ' || t[s] == '\t'))
            ++s;
        std::string code;
        while (s < t.size() && code.size() < 3 && std::isalnum(static_cast<unsigned char>(t[s])))
            code += raised(t[s++]);
        return code;
    }
    return "";
}

Format sniff(const std::string& name, const char* p, std::size_t n)
{
    return formatof(name, lookat(p, n, false).start);
}

std::string idcode(const char* p, std::size_t n) { return codeof(lookat(p, n, false).start); }

Format sniffstart(const std::string& name, const std::string& start) { return formatof(name, start); }

std::string idcodestart(const std::string& start) { return codeof(start); }
