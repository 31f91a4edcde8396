// A run that dies of an exception nothing catches, or on Windows of a fault
// of the process, ends with one line said and status 2, never with a
// status that reads as faults listed.
#include "system/windows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace {

// What escapes a function that lets nothing out reaches std::terminate
// with the exception still there, as one that escapes main does (the test
// framework would catch it anywhere else).
template <class Throw>
void escapes(Throw thrower) noexcept
{
    thrower();
}

[[noreturn]] void throwlogic() { throw std::logic_error("a book of no chapter\x1b[2J"); }
[[noreturn]] void throwmemory() { throw std::bad_alloc(); }
[[noreturn]] void throwint() { throw 7; }

TEST(CrashDeathTest, AnUncaughtExceptionIsTroubleSaidInOneLine)
{
    // The exception's words are the terminal's no more than a file's are.
    EXPECT_EXIT((installcrashhandlers(), escapes(throwlogic)), ::testing::ExitedWithCode(2),
                "^versecheck: internal error: a book of no chapter\\\\x1b\\[2J\\s*$");
    EXPECT_EXIT((installcrashhandlers(), escapes(throwmemory)), ::testing::ExitedWithCode(2),
                "^versecheck: out of memory\\s*$");
    EXPECT_EXIT((installcrashhandlers(), escapes(throwint)), ::testing::ExitedWithCode(2),
                "^versecheck: internal error\\s*$");
    EXPECT_EXIT((installcrashhandlers(), std::terminate()), ::testing::ExitedWithCode(2),
                "^versecheck: internal error\\s*$");
}

#ifdef _WIN32
// Deep enough to use up any stack: each call reads its caller's frame, so
// that every frame stays.
int nested(const volatile char* outer, int n, int until)
{
    volatile char frame[512];
    frame[0] = static_cast<char>(outer[0] + 1);
    return n == until ? frame[0] : nested(frame, n + 1, until) + frame[0];
}

TEST(CrashDeathTest, AFaultOfTheProcessIsTroubleSaidInOneLine)
{
    EXPECT_EXIT((installcrashhandlers(), RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 0, nullptr)),
                ::testing::ExitedWithCode(2), "^versecheck: internal error: access violation\\s*$");
    EXPECT_EXIT((installcrashhandlers(), RaiseException(0xE0000001, 0, 0, nullptr)), ::testing::ExitedWithCode(2),
                "^versecheck: internal error: exception 0xE0000001\\s*$");
}

TEST(CrashDeathTest, AStackOverflowIsTroubleSaidInOneLine)
{
    // Wine (8.0) ends a thread whose stack runs out before any handler of
    // the process is called.
    if (GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version"))
        GTEST_SKIP() << "Wine hands a stack overflow to no handler";
    static volatile int until = 1 << 30;
    static const volatile char outermost[1] = {0};
    EXPECT_EXIT((installcrashhandlers(), std::exit(nested(outermost, 0, until))), ::testing::ExitedWithCode(2),
                "^versecheck: internal error: stack overflow\\s*$");
}
#endif

}  // namespace
