// JSON Lines as the man page tells them: every field a fault of any kind
// prints is one the page explains, every kind one its table lists, and the
// numbers are the ones the message says.
#include "check/fault.h"
#include "check/kinds.h"
#include "print/printers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using json = nlohmann::json;

Versification jude()
{
    Versification v;
    v.names = {"Jude", "Revelation"};
    v.codes = {"JUD", "REV"};
    v.verses = {{25}, {20, 29}};
    return v;
}

json printed(const Fault& f)
{
    std::ostringstream out;
    jsonprinter(out)->fault(f, jude());
    json j = json::parse(out.str());
    json fields = j;
    fields.erase("message");
    EXPECT_EQ(fields.dump().find("2147483647"), std::string::npos) << j.dump();  // a number too long is never this
    return j;
}

Fault fault(Faultkind k)
{
    Fault f;
    f.kind = k;
    f.at.file = "t.txt";
    f.book = 0;
    f.chapter = 1;
    f.verse = 5;
    f.previous = 3;
    f.count = 25;
    f.duebook = 1;
    f.duechapter = 1;
    f.prevbook = 0;
    f.prevchapter = 1;
    f.written = "XYZ";
    f.part = 'c';
    f.script = U'0';
    f.otherscript = U'\u0660';
    f.headingsafter = 2;
    return f;
}

// One fault of each kind, and so of each identifier the kinds give.
std::vector<Fault> everykind()
{
    std::vector<Fault> all;
    for (int k = 0; k < faultkinds; ++k)
        all.push_back(fault(static_cast<Faultkind>(k)));
    return all;
}

// The man page's part on JSON Lines.
std::string jsonsection()
{
    std::ifstream in(VERSECHECK_SOURCE_DIR "/docs/versecheck.1");
    const std::string page{std::istreambuf_iterator<char>(in), {}};
    const std::size_t from = page.find(".SH \"JSON LINES\"");
    EXPECT_NE(from, std::string::npos);
    return page.substr(from, page.find("\n.SH ", from + 1) - from);
}

TEST(Json, EveryFieldAndKindIsTheManPages)
{
    const std::string doc = jsonsection();
    std::set<std::string> fields, kinds;
    // The fields an item explains (".TP" then ".B name" or ".BR a \", \" b"),
    // and those of the example.
    const std::regex item(R"(\.TP\n\.BR? ([^\n]*))"), word("[a-z_]+"), shown(R"(\"([a-z_]+)\":)");
    for (std::sregex_iterator it(doc.begin(), doc.end(), item), end; it != end; ++it) {
        const std::string names = (*it)[1];
        for (std::sregex_iterator w(names.begin(), names.end(), word); w != end; ++w)
            fields.insert(w->str());
    }
    for (std::sregex_iterator it(doc.begin(), doc.end(), shown), end; it != end; ++it)
        fields.insert((*it)[1]);
    const std::regex row(R"(\n([a-z\\-]+)@T\{)");
    for (std::sregex_iterator it(doc.begin(), doc.end(), row), end; it != end; ++it)
        kinds.insert(std::regex_replace((*it)[1].str(), std::regex(R"(\\-)"), "-"));
    ASSERT_GT(kinds.size(), 20u);

    std::set<std::string> printedkinds;
    for (const Fault& f : everykind()) {
        const json j = printed(f);
        const std::string kind = j["kind"];
        printedkinds.insert(kind);
        EXPECT_TRUE(kinds.count(kind)) << kind << ": a kind the man page does not list";
        for (const auto& [key, value] : j.items())
            EXPECT_TRUE(fields.count(key)) << kind << ": the field " << key << " is not in the man page";
    }
    EXPECT_EQ(printedkinds, kinds);
}

// The verse of the faults of one verse; a number of too many digits by its
// count of digits, as the message gives it.
TEST(Json, TheVerseAndNumbersOfTooManyDigits)
{
    struct Case {
        const char* what;
        Fault f;
        json want;  // the fields that must be so
    };
    std::vector<Case> cases;
    const auto with = [](Faultkind k, auto change) {
        Fault f = fault(k);
        change(f);
        return f;
    };
    const auto none = [](Fault&) {};
    cases.push_back({"a verse missing", fault(Faultkind::versemissing), {{"verse", 5}, {"found", 5}, {"expected", 4}}});
    cases.push_back({"a bridge backwards", with(Faultkind::bridgebackwards, [](Fault& f) { f.bridge = true, f.lastverse = 4; }),
                     {{"chapter", 1}, {"verse", 5}}});
    cases.push_back({"a part missing", with(Faultkind::partmissing, none), {{"verse", 5}}});
    cases.push_back({"digits of two scripts", with(Faultkind::digitsmixed, none), {{"verse", 5}}});
    cases.push_back({"digits of another script", with(Faultkind::digitschanged, none), {{"verse", 5}}});
    cases.push_back({"a verse before a chapter", with(Faultkind::versebeforechapter, none), {{"verse", 5}, {"chapter", nullptr}}});
    cases.push_back({"a verse of 40 digits", with(Faultkind::versemissing, [](Fault& f) { f.verse = INT32_MAX, f.versedigits = 40; }),
                     {{"verse", nullptr}, {"verse_digits", 40}, {"found", nullptr}, {"found_digits", 40}, {"expected", 4}}});
    cases.push_back({"a chapter ending at 40 digits",
                     with(Faultkind::chaptercount, [](Fault& f) { f.verse = INT32_MAX, f.versedigits = 40; }),
                     {{"found", nullptr}, {"found_digits", 40}, {"expected", 25}}});
    cases.push_back({"a heading of 40 digits",
                     with(Faultkind::textstartslate, [](Fault& f) { f.chapter = INT32_MAX, f.chapterdigits = 40; }),
                     {{"chapter", nullptr}, {"chapter_digits", 40}, {"found", nullptr}, {"found_digits", 40}}});
    cases.push_back({"a chapter too long to hold", with(Faultkind::textendsearly, [](Fault& f) { f.chapter = INT32_MAX; }),
                     {{"chapter", nullptr}, {"found", nullptr}}});
    cases.push_back({"a heading missing", with(Faultkind::headingmissing, [](Fault& f) { f.duechapter = 2; }),
                     {{"verse", 1}, {"expected_book", "Revelation"}, {"expected_chapter", 2}}});
    for (const Case& c : cases) {
        const json j = printed(c.f);
        for (const auto& [key, value] : c.want.items())
            EXPECT_EQ(j.value(key, json("(absent)")), value) << c.what << ": " << key << " in " << j.dump();
    }
}

}  // namespace
