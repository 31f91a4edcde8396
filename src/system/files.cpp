// Names, paths, the trouble line and opening a file to read.
#include "system/files.h"

#include "text/digits.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace fs = std::filesystem;

fs::path pathof(const std::string& name)
{
    return fs::path(std::u8string(name.begin(), name.end()));
}

std::string nameof(const fs::path& path)
{
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
}

std::string shown(const std::string& name)
{
    bool plain = true;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            plain = false;
    if (plain)
        return name;
    std::string s = "\"";
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '\n': s += "\\n"; break;
        case '\r': s += "\\r"; break;
        case '\t': s += "\\t"; break;
        case '"': s += "\\\""; break;
        case '\\': s += "\\\\"; break;
        default:
            if (u < 0x20 || u == 0x7f) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02x", u);
                s += hex;
            } else {
                s += c;
            }
        }
    }
    return s + "\"";
}

// A message as it may go to a terminal: what it quotes of the text (a
// marker's word, a book code) may hold control characters, which would
// move the cursor, clear the screen or set the window's title there. Those
// of ASCII and the C1 ones (U+0080-U+009F), and bytes that are no UTF-8 in
// that range, are written as C escapes (\x1b, \u009b); the rest as it is.
std::string escaped(std::string s)
{
    const auto control = [](unsigned char u) { return u < 0x20 || u == 0x7f || (u >= 0x80 && u <= 0x9f); };
    // A C1 character's UTF-8 form begins with 0xC2.
    if (std::none_of(s.begin(), s.end(), [&](char c) { return control(static_cast<unsigned char>(c)) || c == '\xC2'; }))
        return s;
    std::string out;
    const char* p = s.data();
    const char* const e = p + s.size();
    while (p != e) {
        const auto u = static_cast<unsigned char>(*p);
        char32_t cp = u;
        const std::size_t n = u < 0x80 ? 1 : decodeutf8(p, e, cp);
        char hex[8];
        if (n <= 1 && control(u)) {
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        } else if (n > 1 && cp <= 0x9f) {
            std::snprintf(hex, sizeof hex, "\\u%04x", static_cast<unsigned>(cp));
            out += hex;
        } else {
            out.append(p, n == 0 ? 1 : n);
        }
        p += n == 0 ? 1 : n;
    }
    return out;
}

void complain(std::ostream& err, const std::string& name, const std::string& why)
{
    err << "versecheck: " << shown(name) << ": " << escaped(why) << '\n';
}

void complain(std::ostream& err, const std::string& why) { err << "versecheck: " << escaped(why) << '\n'; }

std::string shownat(const std::string& name, int64_t line, int64_t col)
{
    return shown(name) + ':' + std::to_string(line) + ':' + std::to_string(col);
}

void complainat(std::ostream& err, const std::string& name, int64_t line, int64_t col, const std::string& why)
{
    err << shownat(name, line, col) << ": " << escaped(why) << '\n';
}

std::string reason(int error) { return std::strerror(error); }

bool Source::open(const std::string& name, std::ostream& err)
{
    name_ = name;
    if (name == "-") {
#ifdef _WIN32
        _setmode(_fileno(stdin), _O_BINARY);
#endif
        std_ = &std::cin;
        return true;
    }
    const fs::path path = pathof(name);
    std::error_code ec;
    int why = 0;
    if (fs::is_directory(path, ec)) {
        why = EISDIR;
#ifdef _WIN32
    } else if (name.find_first_of("*?") != std::string::npos) {
        why = ENOENT;  // wildcards that matched no file, never a name of one
#endif
    } else {
        errno = 0;
        file_.open(path, std::ios::in | std::ios::binary);
        if (!file_)
            why = errno ? errno : ENOENT;
    }
    if (why != 0)
        complain(err, name, reason(why));
    return why == 0;
}

std::size_t readpiece(std::istream& in, char* buf, std::size_t size)
{
    in.read(buf, static_cast<std::streamsize>(size));
    return static_cast<std::size_t>(in.gcount());
}
