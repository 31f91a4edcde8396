// The Windows command line and console: arguments in UTF-8, wildcards
// expanded as Windows programs expand them, and a console that shows UTF-8;
// the crash handlers.
#include "system/windows.h"

#include "system/files.h"
#include "system/status.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>

// std::terminate's end: what the exception said, when there was one.
[[noreturn]] static void uncaught()
{
    const char* said = "versecheck: internal error\n";
    std::string line;
    try {
        if (const std::exception_ptr e = std::current_exception())
            std::rethrow_exception(e);
    } catch (const std::bad_alloc&) {
        said = "versecheck: out of memory\n";
    } catch (const std::exception& e) {
        try {
            line = "versecheck: internal error: " + escaped(e.what()) + "\n";
            said = line.c_str();
        } catch (...) {
        }
    } catch (...) {
    }
    std::fputs(said, stderr);
    std::fflush(stderr);
    std::_Exit(trouble);
}

#ifdef _WIN32
// A fault of the process that no handler took. The stack may be all but
// used up and the heap in disorder: the line is made in place and written
// straight to the handle, and the process ends at once.
static LONG WINAPI unhandled(EXCEPTION_POINTERS* info)
{
    const DWORD code = info && info->ExceptionRecord ? info->ExceptionRecord->ExceptionCode : 0;
    char line[80];
    const char* what = code == EXCEPTION_STACK_OVERFLOW     ? "stack overflow"
                       : code == EXCEPTION_ACCESS_VIOLATION ? "access violation"
                                                            : nullptr;
    const int n = what ? std::snprintf(line, sizeof line, "versecheck: internal error: %s\r\n", what)
                       : std::snprintf(line, sizeof line, "versecheck: internal error: exception 0x%08lX\r\n",
                                       static_cast<unsigned long>(code));
    DWORD wrote = 0;
    if (n > 0)
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(n), &wrote, nullptr);
    TerminateProcess(GetCurrentProcess(), trouble);
    return EXCEPTION_EXECUTE_HANDLER;
}
#endif

void installcrashhandlers()
{
    std::set_terminate(uncaught);
#ifdef _WIN32
    // Room kept on the stack for the handler once it overflows.
    ULONG guarantee = 64 << 10;
    SetThreadStackGuarantee(&guarantee);
    SetUnhandledExceptionFilter(unhandled);
#endif
}

#ifdef _WIN32
#include "system/files.h"

#include <algorithm>

static std::string utf8(const wchar_t* w)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string s(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), size, nullptr, nullptr);
    s.resize(static_cast<std::size_t>(size - 1));  // less the terminating NUL
    return s;
}

static std::wstring wide(const std::string& s)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, nullptr, 0);
    if (size <= 1)
        return {};
    std::wstring w(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, w.data(), size);
    w.resize(static_cast<std::size_t>(size - 1));
    return w;
}

// Whether name matches the wildcards of pattern (* any run, ? any one
// character), case ignored as Windows ignores it in names: each character
// against its uppercase in the system's own table, in every script (the C
// library's towupper, in the C locale, leaves letters such as é as they
// are). A mismatch after a * takes that * one character further, never
// back past it.
static bool matches(const wchar_t* pattern, const wchar_t* name)
{
    const wchar_t* star = nullptr;  // the pattern after the last *
    const wchar_t* from = nullptr;  // where the name goes on after it
    while (*name) {
        if (*pattern == L'*') {
            star = ++pattern;
            from = name;
        } else if (*pattern && (*pattern == L'?' || CompareStringOrdinal(pattern, 1, name, 1, TRUE) == CSTR_EQUAL)) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star;
            name = ++from;
        } else {
            return false;
        }
    }
    while (*pattern == L'*')
        ++pattern;
    return !*pattern;
}

std::vector<std::string> expanded(const std::string& operand)
{
    const std::size_t cut = operand.find_last_of("\\/:");
    const std::string folder = cut == std::string::npos ? "" : operand.substr(0, cut + 1);
    const std::wstring last = wide(operand.substr(folder.size()));
    if (last.find_first_of(L"*?") == std::wstring::npos)
        return {operand};
    std::vector<std::string> found;
    WIN32_FIND_DATAW entry;
    const HANDLE h = FindFirstFileW(pathof(operand).c_str(), &entry);  // a folder of any length of path
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            // The long name itself must match: Windows matches short names
            // too (*.txt finds a.txt1 by its A~1.TXT).
            if (name != L"." && name != L".." && matches(last.c_str(), name.c_str()))
                found.push_back(folder + utf8(name.c_str()));
        } while (FindNextFileW(h, &entry));
        FindClose(h);
    }
    if (found.empty())
        return {operand};
    std::sort(found.begin(), found.end());
    return found;
}

Widearguments::Widearguments(int argc, char* argv[])
{
    int n = 0;
    wchar_t** const wide = CommandLineToArgvW(GetCommandLineW(), &n);
    if (wide) {
        for (int i = 0; i < n; ++i)
            args_.push_back(utf8(wide[i]));
        LocalFree(wide);
    } else {
        args_.assign(argv, argv + argc);  // no better than what the C runtime gave
    }
    for (std::string& a : args_)
        argv_.push_back(a.data());
    argv_.push_back(nullptr);
}

Consolepage::Consolepage()
{
    DWORD mode = 0;
    if (!GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) &&
        !GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode))
        return;
    const UINT was = GetConsoleOutputCP();
    if (was != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
        restore_ = was;
}

Consolepage::~Consolepage()
{
    if (restore_ != 0)
        SetConsoleOutputCP(restore_);
}
#endif
