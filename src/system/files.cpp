// Names, paths, what a name stands for, a folder's entries, the trouble line
// and opening a file to read, once or again and again.
#include "system/files.h"

#include "text/digits.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <utility>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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

namespace {

// A file descriptor's reads, writes and seeks, as each system has them.
#ifdef _WIN32
long long readfd(int fd, char* p, std::size_t n) { return _read(fd, p, static_cast<unsigned>(n)); }
long long writefd(int fd, const char* p, std::size_t n) { return _write(fd, p, static_cast<unsigned>(n)); }
int64_t seekfd(int fd, int64_t at) { return _lseeki64(fd, at, SEEK_SET); }
void closefd(int fd) { _close(fd); }
#else
long long readfd(int fd, char* p, std::size_t n)
{
    ssize_t got;
    do
        got = ::read(fd, p, n);
    while (got < 0 && errno == EINTR);
    return got;
}
long long writefd(int fd, const char* p, std::size_t n)
{
    ssize_t put;
    do
        put = ::write(fd, p, n);
    while (put < 0 && errno == EINTR);
    return put;
}
int64_t seekfd(int fd, int64_t at) { return ::lseek(fd, static_cast<off_t>(at), SEEK_SET); }
void closefd(int fd) { ::close(fd); }
#endif

// Where standard input stands, when it is a regular file and this is the
// first time it is opened: nothing has been read of it yet, so the C
// library's buffer holds nothing that the descriptor has gone past. -1
// when it can't be sought back to.
int64_t stdinstart()
{
    static bool opened = false;
    if (std::exchange(opened, true))
        return -1;
#ifdef _WIN32
    if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(0))) != FILE_TYPE_DISK)
        return -1;
    return _lseeki64(0, 0, SEEK_CUR);
#else
    struct stat st;
    if (fstat(0, &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return ::lseek(0, 0, SEEK_CUR);
#endif
}

// A new temporary file, open to write and read back, in the system's
// temporary folder (TMPDIR, else /tmp; on Windows the one it names): its
// descriptor, or -1 with where and why. It is gone once closed, and when
// the program ends however it ends: its name removed at once, or on Windows
// marked to be deleted on closing.
int tempfile(std::string& where, std::error_code& ec)
{
#ifdef _WIN32
    const fs::path folder = fs::temp_directory_path(ec);
    where = ec ? "the temporary folder" : nameof(folder);
    if (ec)
        return -1;
    for (unsigned k = 0;; ++k) {
        const std::wstring name = L"versecheck-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                  std::to_wstring(GetTickCount() + k) + L".tmp";
        const HANDLE h = CreateFileW(pathof(nameof(folder / name)).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                     CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD e = GetLastError();
            if (e == ERROR_FILE_EXISTS && k < 100)
                continue;
            ec = systemerror(e);
            return -1;
        }
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDWR | _O_BINARY);
        if (fd < 0) {
            CloseHandle(h);
            ec = std::make_error_code(std::errc::too_many_files_open);
        }
        return fd;
    }
#else
    const char* const tmpdir = std::getenv("TMPDIR");
    const fs::path folder = tmpdir && *tmpdir ? fs::path(tmpdir) : fs::path("/tmp");
    where = nameof(folder);
    std::string name = (folder / "versecheck-XXXXXX").native();
    const int fd = mkstemp(name.data());
    if (fd < 0)
        ec.assign(errno, std::generic_category());
    else
        ::unlink(name.c_str());
    return fd;
#endif
}

}  // namespace

// What keep made readable again: a file descriptor read from a place that
// it is sought back to for each reading, in blocks, straight into the
// reader's buffer when it asks for a block or more. A temporary file's
// descriptor is its own, closed with it; standard input's is not.
class Source::Kept : public std::streambuf {
public:
    Kept(int fd, int64_t start, bool own) : fd_(fd), start_(start), own_(own), in_(this) {}
    ~Kept() override
    {
        if (own_)
            closefd(fd_);
    }
    Kept(const Kept&) = delete;
    Kept& operator=(const Kept&) = delete;

    std::istream& stream() { return in_; }
    char* block() { return buf_; }  // room to copy in before the reading starts
    static constexpr std::size_t blocksize = 1 << 16;

    bool rewind()
    {
        setg(buf_, buf_, buf_);
        in_.clear();
        return seekfd(fd_, start_) == start_;
    }

protected:
    int_type underflow() override
    {
        const long long got = readfd(fd_, buf_, blocksize);
        if (got < 0)
            failed();
        if (got <= 0)
            return traits_type::eof();
        setg(buf_, buf_, buf_ + got);
        return traits_type::to_int_type(*gptr());
    }

    std::streamsize xsgetn(char* s, std::streamsize n) override
    {
        std::streamsize got = 0;
        while (got < n) {
            if (gptr() == egptr() && n - got >= static_cast<std::streamsize>(blocksize)) {
                const long long r = readfd(fd_, s + got, static_cast<std::size_t>(n - got));
                if (r < 0)
                    failed();
                if (r <= 0)
                    break;
                got += r;
                continue;
            }
            if (gptr() == egptr() && traits_type::eq_int_type(underflow(), traits_type::eof()))
                break;
            const std::streamsize k = std::min(n - got, static_cast<std::streamsize>(egptr() - gptr()));
            std::memcpy(s + got, gptr(), static_cast<std::size_t>(k));
            gbump(static_cast<int>(k));
            got += k;
        }
        return got;
    }

private:
    // A read error, thrown as the standard file buffer throws one: the
    // stream that reads takes it for its bad state; errno still says why.
    [[noreturn]] static void failed()
    {
        const int e = errno;
        std::ios_base::failure f("read error", std::error_code(e, std::generic_category()));
        errno = e;
        throw f;
    }

    int fd_;
    int64_t start_;
    bool own_;
    char buf_[blocksize];
    std::istream in_;
};

Source::Source() = default;

Source::~Source() = default;

std::istream& Source::stream() { return kept_ ? kept_->stream() : std_ ? *std_ : file_; }

bool Source::open(const std::string& name, std::ostream& err)
{
    name_ = name;
    if (name == "-") {
#ifdef _WIN32
        _setmode(_fileno(stdin), _O_BINARY);
#endif
        std_ = &std::cin;
        start_ = stdinstart();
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

bool Source::keep(const std::string& head, std::ostream& err)
{
    if (kept_)
        return true;
    if (start_ >= 0) {
        kept_ = std::make_unique<Kept>(0, start_, false);
        return true;
    }
    const std::string cant = "can't be kept in a temporary file to be read again (";
    std::string where;
    std::error_code ec;
    const int fd = tempfile(where, ec);
    if (fd < 0) {
        complain(err, name_, cant + where + ": " + ec.message() + ")");
        return false;
    }
    auto kept = std::make_unique<Kept>(fd, 0, true);
    // Written whole, or why not.
    const auto put = [&](const char* p, std::size_t n) {
        while (n > 0) {
            const long long w = writefd(fd, p, n);
            if (w <= 0)
                return false;
            p += w;
            n -= static_cast<std::size_t>(w);
        }
        return true;
    };
    errno = 0;
    bool written = put(head.data(), head.size());
    while (written) {
        const std::size_t got = readpiece(stream(), kept->block(), Kept::blocksize);
        if (got == 0)
            break;
        written = put(kept->block(), got);
    }
    if (!written) {
        complain(err, name_, cant + where + ": " + reason(errno ? errno : EIO) + ")");
        return false;
    }
    if (stream().bad()) {
        complain(err, name_, reason(errno ? errno : EIO));
        return false;
    }
    kept_ = std::move(kept);
    return true;
}

bool Source::rewind(std::ostream& err)
{
    errno = 0;
    if (kept_ && !kept_->rewind()) {
        complain(err, name_, reason(errno ? errno : EIO));
        return false;
    }
    return true;
}

std::size_t readpiece(std::istream& in, char* buf, std::size_t size)
{
    in.read(buf, static_cast<std::streamsize>(size));
    return static_cast<std::size_t>(in.gcount());
}
