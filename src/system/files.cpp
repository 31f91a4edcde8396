// Names, paths, what a name stands for, a folder's entries, the trouble line
// and opening a file to read.
#include "system/files.h"

#include "text/digits.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#endif

namespace fs = std::filesystem;

fs::path pathof(const std::string& name)
{
    fs::path path(std::u8string(name.begin(), name.end()));
#ifdef _WIN32
    // The system takes a path as it is up to MAX_PATH characters, a
    // folder's up to MAX_PATH - 12 (room for a file's 8.3 name in it), and
    // past that only the full path marked \\?\, which it takes as it is
    // written: so the full path is made by the system's own rules (the
    // working folder before a relative name, / as \, no . or ..). A path
    // marked already, or a device's (\\.\pipe\...), stays as it is.
    const std::wstring& w = path.native();
    if (w.starts_with(L"\\\\?\\") || w.starts_with(L"\\\\.\\"))
        return path;
    const DWORD size = GetFullPathNameW(w.c_str(), 0, nullptr, nullptr);  // its NUL counted
    if (size <= MAX_PATH - 12)
        return path;
    std::wstring full(size, L'\0');
    const DWORD n = GetFullPathNameW(w.c_str(), size, full.data(), nullptr);
    if (n == 0 || n >= size)
        return path;
    full.resize(n);
    if (full.starts_with(L"\\\\.\\"))
        return path;
    if (full.starts_with(L"\\\\"))  // \\server\share\...
        return fs::path(L"\\\\?\\UNC\\" + full.substr(2));
    return fs::path(L"\\\\?\\" + full);
#else
    return path;
#endif
}

std::string nameof(const fs::path& path)
{
    std::u8string s = path.u8string();
#ifdef _WIN32
    // A long path as pathof marks it, said as the user writes it.
    if (s.starts_with(u8"\\\\?\\UNC\\"))
        s.replace(0, 8, u8"\\\\");
    else if (s.starts_with(u8"\\\\?\\"))
        s.erase(0, 4);
#endif
    return std::string(s.begin(), s.end());
}

#ifdef _WIN32
namespace {

// A system error as the C library's error numbers say the common ones, so
// that a reason reads as on every other system.
std::error_code systemerror(DWORD e)
{
    switch (e) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: return std::make_error_code(std::errc::no_such_file_or_directory);
    case ERROR_ACCESS_DENIED: return std::make_error_code(std::errc::permission_denied);
    case ERROR_DIRECTORY: return std::make_error_code(std::errc::not_a_directory);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return std::make_error_code(std::errc::no_space_on_device);
    default: return {static_cast<int>(e), std::system_category()};
    }
}

enum class Kind { none, folder, file, other };

// What the name stands for. The file itself is asked, opened for no access
// at all (a link followed): a regular file or a folder is on a disk, a
// device or a pipe is not. A device's path is not opened: a named pipe
// would take that for its reader.
Kind kindof(const std::string& name)
{
    const std::wstring path = pathof(name).native();
    if (path.starts_with(L"\\\\.\\"))
        return Kind::other;
    const HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // One that can't be opened (a folder the user may not read) is
        // told by its attributes.
        const DWORD a = GetFileAttributesW(path.c_str());
        return a == INVALID_FILE_ATTRIBUTES ? Kind::none : (a & FILE_ATTRIBUTE_DIRECTORY) ? Kind::folder : Kind::file;
    }
    BY_HANDLE_FILE_INFORMATION info;
    const bool disk = GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    if (!disk)
        return Kind::other;
    return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::folder : Kind::file;
}

bool dots(const std::wstring& name) { return name == L"." || name == L".."; }

}  // namespace

bool isfolder(const std::string& name) { return kindof(name) == Kind::folder; }

bool isfile(const std::string& name) { return kindof(name) == Kind::file; }

Folder::Folder(const std::string& folder, std::error_code& ec)
    : folder_(std::u8string(folder.begin(), folder.end())), find_(INVALID_HANDLE_VALUE)
{
    ec.clear();
    WIN32_FIND_DATAW d;
    find_ = FindFirstFileW((pathof(folder) / L"*").c_str(), &d);
    if (find_ == INVALID_HANDLE_VALUE) {
        const DWORD e = GetLastError();
        if (e != ERROR_FILE_NOT_FOUND)  // else no entry at all, as a drive's root may have
            ec = systemerror(e);
        return;
    }
    entry_ = d.cFileName;
    attributes_ = d.dwFileAttributes;
    if (dots(entry_))
        next(ec);
}

Folder::~Folder()
{
    if (find_ != INVALID_HANDLE_VALUE)
        FindClose(find_);
}

bool Folder::done() const { return find_ == INVALID_HANDLE_VALUE; }

void Folder::next(std::error_code& ec)
{
    ec.clear();
    WIN32_FIND_DATAW d;
    do {
        if (!FindNextFileW(find_, &d)) {
            const DWORD e = GetLastError();
            FindClose(find_);
            find_ = INVALID_HANDLE_VALUE;
            if (e != ERROR_NO_MORE_FILES)
                ec = systemerror(e);
            return;
        }
    } while (dots(d.cFileName));
    entry_ = d.cFileName;
    attributes_ = d.dwFileAttributes;
}

std::string Folder::name() const { return nameof(fs::path(entry_)); }

std::string Folder::path() const { return nameof(folder_ / entry_); }

bool Folder::isfile(std::error_code& ec) const
{
    ec.clear();
    if (attributes_ & FILE_ATTRIBUTE_REPARSE_POINT)
        return ::isfile(path());  // a link: what it links to
    return !(attributes_ & FILE_ATTRIBUTE_DIRECTORY);
}
#else
bool isfolder(const std::string& name)
{
    std::error_code ec;
    return fs::is_directory(pathof(name), ec);
}

bool isfile(const std::string& name)
{
    std::error_code ec;
    return fs::is_regular_file(pathof(name), ec);
}

Folder::Folder(const std::string& folder, std::error_code& ec) : it_(pathof(folder), ec) {}

Folder::~Folder() = default;

bool Folder::done() const { return it_ == fs::directory_iterator(); }

void Folder::next(std::error_code& ec) { it_.increment(ec); }

std::string Folder::name() const { return nameof(it_->path().filename()); }

std::string Folder::path() const { return nameof(it_->path()); }

bool Folder::isfile(std::error_code& ec) const { return it_->is_regular_file(ec); }
#endif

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
    int why = 0;
    if (isfolder(name)) {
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
