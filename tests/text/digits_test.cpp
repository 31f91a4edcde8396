// The digits of every script: which characters are decimal digits, their
// values and runs, and the UTF-8 reading that finds them, on well-formed,
// malformed and cut-off bytes. The table itself is digits_test.py's to
// check: it remakes the table from the Unicode data and compares.
#include "text/digits.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A digit found in UTF-8 at the start of s: its value, zero and length.
struct Found {
    int value = -1;
    char32_t zero = 0;
    std::size_t length = 0;
};

Found digitat(const std::string& s)
{
    Found f;
    f.length = utf8digit(s.data(), s.data() + s.size(), f.value, f.zero);
    return f;
}

// A code point as messages show it: "U+0966".
std::string hex(char32_t cp)
{
    char s[16];
    std::snprintf(s, sizeof s, "U+%04lX", static_cast<unsigned long>(cp));
    return s;
}

std::string utf8(char32_t cp)
{
    char form[4];
    return std::string(form, encodeutf8(cp, form));
}

// The ten digits of a script as a text typed in it would have them.
struct Script {
    const char* name;
    const char* digits;  // 0 to 9, in UTF-8
    char32_t zero;
    std::size_t length;  // bytes of each digit
};

const Script scripts[] = {
    {"ASCII", "0123456789", U'0', 1},
    {"MYANMAR", "၀၁၂၃၄၅၆၇၈၉", 0x1040, 3},
    {"ARABIC-INDIC", "٠١٢٣٤٥٦٧٨٩", 0x0660, 2},
    {"EXTENDED ARABIC-INDIC", "۰۱۲۳۴۵۶۷۸۹", 0x06F0, 2},
    {"DEVANAGARI", "०१२३४५६७८९", 0x0966, 3},
    {"BENGALI", "০১২৩৪৫৬৭৮৯", 0x09E6, 3},
    {"THAI", "๐๑๒๓๔๕๖๗๘๙", 0x0E50, 3},
    {"TAMIL", "௦௧௨௩௪௫௬௭௮௯", 0x0BE6, 3},
    {"KHMER", "០១២៣៤៥៦៧៨៩", 0x17E0, 3},
    {"FULLWIDTH", "０１２３４５６７８９", 0xFF10, 3},
};

TEST(Digits, EachScriptReadsItsTenDigitsAsOneRun)
{
    for (const Script& s : scripts) {
        SCOPED_TRACE(s.name);
        const std::string text = s.digits;
        ASSERT_EQ(text.size(), 10 * s.length);
        for (int d = 0; d < 10; ++d) {
            const std::string one = text.substr(static_cast<std::size_t>(d) * s.length, s.length);
            EXPECT_TRUE(digitlead(one[0])) << d;
            const Found f = digitat(one);
            EXPECT_EQ(f.length, s.length) << d;
            EXPECT_EQ(f.value, d);
            EXPECT_EQ(f.zero, s.zero) << d;
            // The digit followed by more text, as in " ၁၂ In the beginning".
            EXPECT_EQ(digitat(one + "2 x").length, s.length) << d;
        }
        EXPECT_STREQ(scriptofzero(s.zero), s.name);
    }
}

TEST(Digits, NotDigits)
{
    const char32_t others[] = {
        0, U'/', U':', U'a', U'Z', U' ', 0x7F,
        0x00B9, 0x00B2, 0x2070, 0x2081,  // superscripts and subscripts: No, not Nd
        0x0BF0,                          // Tamil number ten: No
        0x2160, 0x2460, 0x4E00,          // Roman numeral one, circled one, CJK one
        0x065F, 0x066A, 0x0965, 0x0970,  // either side of the Arabic-Indic and Devanagari runs
        0x103F, 0x104A, 0xFF0F, 0xFF1A,  // either side of the Myanmar and fullwidth runs
        0x1FBFA, 0xD800, 0xFFFD, 0x10FFFF, 0x110000, 0xFFFFFFFF,
    };
    for (const char32_t cp : others) {
        int value = -1;
        char32_t zero = 7;
        EXPECT_FALSE(decimaldigit(cp, value, zero)) << hex(cp);
        EXPECT_EQ(value, -1);
        EXPECT_EQ(zero, 7U);
        EXPECT_EQ(digitrunof(cp), nullptr) << hex(cp);
        const std::string form = utf8(cp);
        if (!form.empty()) {
            EXPECT_EQ(digitat(form + "1").length, 0U) << hex(cp);
        }
    }
    EXPECT_STREQ(scriptofzero(U'1'), "");
    EXPECT_STREQ(scriptofzero(0x0661), "");
    EXPECT_STREQ(scriptofzero(U'a'), "");
}

// The bytes that begin most of a text's letters and punctuation are no
// digit lead bytes: a scan for numbers passes them at once.
TEST(Digits, LeadBytes)
{
    for (int b = 0; b < 0x80; ++b)
        EXPECT_EQ(digitlead(static_cast<unsigned char>(b)), b >= '0' && b <= '9') << b;
    for (const int b : {0x80, 0xBF, 0xC3, 0xCE, 0xD0, 0xD7, 0xE2, 0xE3, 0xE4, 0xF5, 0xFF})
        EXPECT_FALSE(digitlead(static_cast<unsigned char>(b))) << b;
    for (const int b : {0xD9, 0xDB, 0xE0, 0xE1, 0xEF, 0xF0})
        EXPECT_TRUE(digitlead(static_cast<unsigned char>(b))) << b;
    EXPECT_EQ(digitlead('\xE0'), digitlead(static_cast<unsigned char>(0xE0)));
}

// ---- UTF-8 -------------------------------------------------------------------

TEST(Utf8, Boundaries)
{
    const struct {
        const char* bytes;
        char32_t cp;
    } cases[] = {
        {"\x7F", 0x7F},         {"\xC2\x80", 0x80},         {"\xDF\xBF", 0x7FF},
        {"\xE0\xA0\x80", 0x800}, {"\xED\x9F\xBF", 0xD7FF},  {"\xEE\x80\x80", 0xE000},
        {"\xEF\xBF\xBF", 0xFFFF}, {"\xF0\x90\x80\x80", 0x10000}, {"\xF4\x8F\xBF\xBF", 0x10FFFF},
    };
    for (const auto& c : cases) {
        const std::string s = c.bytes;
        char32_t cp = 0;
        EXPECT_EQ(decodeutf8(s.data(), s.data() + s.size(), cp), s.size()) << s;
        EXPECT_EQ(cp, c.cp) << s;
        EXPECT_EQ(utf8(c.cp), s);
        EXPECT_EQ(utf8length(static_cast<unsigned char>(s[0])), s.size()) << s;
    }
    // NUL is a character like any other.
    const char nul[] = {'\0', '1'};
    char32_t cp = 5;
    EXPECT_EQ(decodeutf8(nul, nul + 2, cp), 1U);
    EXPECT_EQ(cp, 0U);
}

TEST(Utf8, MalformedAndCutOff)
{
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"nothing", ""},
        {"a stray continuation byte", "\x80" "1"},
        {"another", "\xBF"},
        {"an overlong 1 in two bytes", "\xC0\xB1"},
        {"an overlong in two bytes", "\xC1\xBF"},
        {"an overlong 1 in three bytes", "\xE0\x80\xB1"},
        {"an overlong in three bytes", "\xE0\x9F\xBF"},
        {"an overlong 1 in four bytes", "\xF0\x80\x80\xB1"},
        {"an overlong in four bytes", "\xF0\x8F\xBF\xBF"},
        {"a surrogate", "\xED\xA0\x80"},
        {"the last surrogate", "\xED\xBF\xBF"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
        {"a lead byte of old five-byte forms", "\xF8\x88\x80\x80\x80"},
        {"F5", "\xF5\x80\x80\x80"},
        {"FF", "\xFF"},
        {"Myanmar one with an ASCII byte in it", "\xE1\x41\x81"},
        {"Myanmar one with a lead byte in it", "\xE1\x81\xE1\x81\x81"},
        {"Myanmar one cut after one byte", "\xE1"},
        {"Myanmar one cut after two bytes", "\xE1\x81"},
        {"Arabic-Indic one cut", "\xD9"},
        {"a mathematical digit cut", "\xF0\x9D\x9F"},
    };
    for (const auto& c : cases) {
        const char* p = c.bytes.data();
        char32_t cp = 0x12345;
        EXPECT_EQ(decodeutf8(p, p + c.bytes.size(), cp), 0U) << c.what;
        EXPECT_EQ(cp, 0x12345U) << c.what;
        EXPECT_EQ(digitat(c.bytes).length, 0U) << c.what;
    }
    // A whole digit with the end put inside it.
    const std::string myanmar = "၁";
    int value = -1;
    char32_t zero = 0;
    for (std::size_t end = 0; end < myanmar.size(); ++end)
        EXPECT_EQ(utf8digit(myanmar.data(), myanmar.data() + end, value, zero), 0U) << end;
    EXPECT_EQ(value, -1);
}

// Every code point round the trip, and the form cut short at each byte is
// no character.
TEST(Utf8, EveryCodePointRoundTrips)
{
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        char form[4];
        const std::size_t n = encodeutf8(cp, form);
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            ASSERT_EQ(n, 0U) << hex(cp);
            continue;
        }
        ASSERT_EQ(n, cp < 0x80 ? 1U : cp < 0x800 ? 2U : cp < 0x10000 ? 3U : 4U) << hex(cp);
        ASSERT_EQ(utf8length(static_cast<unsigned char>(form[0])), n);
        char32_t back = 0;
        ASSERT_EQ(decodeutf8(form, form + n, back), n) << hex(cp);
        ASSERT_EQ(back, cp);
        for (std::size_t k = 1; k < n; ++k)
            ASSERT_EQ(decodeutf8(form, form + k, back), 0U) << hex(cp) << " cut at " << k;
    }
    char form[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(encodeutf8(0x110000, form), 0U);
    EXPECT_EQ(encodeutf8(0xFFFFFFFF, form), 0U);
    EXPECT_EQ(std::string(form, 4), "xxxx");
}

// Whatever bytes decode, they are the one form of what they decode to: no
// overlong form, no surrogate gets through. Every sequence of up to three
// bytes, and four-byte ones with their last two bytes at the edges of the
// continuation range and beyond.
TEST(Utf8, OnlyWellFormedBytesDecode)
{
    auto agrees = [](const unsigned char* bytes, std::size_t size) {
        char in[4];
        std::memcpy(in, bytes, size);
        char32_t cp = 0;
        const std::size_t n = decodeutf8(in, in + size, cp);
        if (n == 0)
            return true;
        char form[4];
        return encodeutf8(cp, form) == n && std::memcmp(form, in, n) == 0;
    };
    unsigned char b[4];
    for (unsigned x = 0; x < 1U << 24; ++x) {
        b[0] = static_cast<unsigned char>(x >> 16);
        b[1] = static_cast<unsigned char>(x >> 8);
        b[2] = static_cast<unsigned char>(x);
        ASSERT_TRUE(agrees(b, 3)) << std::hex << x;
    }
    const unsigned char edges[] = {0x00, 0x7F, 0x80, 0x8F, 0x90, 0xBF, 0xC0, 0xFF};
    for (unsigned lead = 0xF0; lead <= 0xFF; ++lead)
        for (unsigned second = 0; second < 256; ++second)
            for (const unsigned char third : edges)
                for (const unsigned char fourth : edges) {
                    b[0] = static_cast<unsigned char>(lead);
                    b[1] = static_cast<unsigned char>(second);
                    b[2] = third;
                    b[3] = fourth;
                    ASSERT_TRUE(agrees(b, 4)) << std::hex << lead << " " << second;
                }
}

// The lookups serve in constant expressions too.
static_assert([] {
    int value = 0;
    char32_t zero = 0;
    return decimaldigit(0x0967, value, zero) && value == 1 && zero == 0x0966;
}());
static_assert(digitlead('7') && !digitlead('x'));

}  // namespace
