// JSON Lines: an object per fault, a summary object last; for pipelines
// and editors that read the faults as data.
#include "check/kinds.h"
#include "print/jsonline.h"
#include "print/printers.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>

namespace {

using json = nlohmann::ordered_json;

json bookof(int32_t b, const Versification& v)
{
    return b >= 0 && static_cast<std::size_t>(b) < v.names.size() ? json(v.names[static_cast<std::size_t>(b)])
                                                                  : json(nullptr);
}

json codeof(int32_t b, const Versification& v)
{
    if (b < 0 || static_cast<std::size_t>(b) >= v.codes.size() || v.codes[static_cast<std::size_t>(b)].empty())
        return nullptr;
    return v.codes[static_cast<std::size_t>(b)];
}

// A number read: null where it has too many digits to be held (the
// checker keeps it as INT32_MAX), its count of digits then under
// NAME_digits where it is known, as the text line says "a number of 40
// digits".
void number(json& j, const char* name, int32_t n, int32_t digits)
{
    if (digits > 0 || n == INT32_MAX) {
        j[name] = nullptr;
        if (digits > 0)
            j[std::string(name) + "_digits"] = digits;
        return;
    }
    j[name] = n;
}

class JsonPrinter : public Printer {
public:
    JsonPrinter(std::ostream& out, std::string why) : out_(out), why_(std::move(why)) {}

    void fault(const Fault& f, const Versification& v) override
    {
        const Kind& k = kindof(f.kind);
        json j;
        j["type"] = "fault";
        // Names that are not UTF-8 are kept byte for byte as far as JSON can.
        j["file"] = std::string(f.at.file);
        j["line"] = f.at.line;
        j["column"] = f.at.col;
        j["book"] = bookof(f.book, v);
        j["code"] = k.codewritten ? json(std::string(f.written)) : codeof(f.book, v);
        if (k.chapter == Chaptercolumn::null || (k.chapter == Chaptercolumn::known && f.chapter <= 0))
            j["chapter"] = nullptr;
        else
            number(j, "chapter", f.chapter, f.chapterdigits);
        j["verse"] = nullptr;
        j["kind"] = k.name;
        j["found"] = nullptr;
        j["expected"] = nullptr;
        switch (k.numbers) {
        case Numbers::none:
            break;
        case Numbers::verse:
            number(j, "verse", f.verse, f.versedigits);
            break;
        case Numbers::verseonly:
            j["verse"] = f.verse;
            break;
        case Numbers::versedue:
            number(j, "verse", f.verse, f.versedigits);
            number(j, "found", f.verse, f.versedigits);
            j["expected"] = int64_t{f.previous} + 1;
            break;
        case Numbers::heading:
            j["verse"] = 1;
            j["found"] = 1;
            j["expected_book"] = bookof(f.duebook, v);
            j["expected_chapter"] = f.duechapter;
            break;
        case Numbers::count:
            number(j, "found", f.verse, f.versedigits);
            j["expected"] = f.count;
            break;
        case Numbers::chapterdue:
            number(j, "found", f.chapter, f.chapterdigits);
            [[fallthrough]];
        case Numbers::due:
            j["expected"] = f.duechapter;
            j["expected_book"] = bookof(f.duebook, v);
            break;
        }
        j["message"] = k.words(f, v);
        jsonline(out_, j);
    }

    void summary(const Tally& t, const std::string& name) override
    {
        json j;
        j["type"] = "summary";
        j["file"] = name;
        j["faults"] = t.faults;
        j["accepted"] = t.accepted;
        if (t.baselined)
            j["baseline"] = {{"known", t.known}, {"new", t.fresh}, {"gone", t.gone}};
        j["books"] = t.books;
        j["chapters"] = t.chapters;
        j["verses"] = t.verses;
        if (t.peripheral > 0)
            j["peripheral"] = t.peripheral;
        if (!why_.empty())
            j["reference"] = why_;
        jsonline(out_, j);
    }

private:
    std::ostream& out_;
    const std::string why_;
};

}  // namespace

std::unique_ptr<Printer> jsonprinter(std::ostream& out, std::string why)
{
    return std::make_unique<JsonPrinter>(out, std::move(why));
}
