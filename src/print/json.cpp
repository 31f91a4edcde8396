// JSON Lines: an object per fault, a summary object last; for pipelines
// and editors that read the faults as data.
#include "print/printers.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <ostream>
#include <string>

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
    explicit JsonPrinter(std::ostream& out) : out_(out) {}

    void fault(const Fault& f, const Versification& v) override
    {
        json j;
        j["type"] = "fault";
        // Names that are not UTF-8 are kept byte for byte as far as JSON can.
        j["file"] = std::string(f.at.file);
        j["line"] = f.at.line;
        j["column"] = f.at.col;
        const bool bookwide = f.kind == Faultkind::bookmissing || f.kind == Faultkind::booktwice ||
                              f.kind == Faultkind::bookunknown || f.kind == Faultkind::nochapter ||
                              f.kind == Faultkind::nobook || f.kind == Faultkind::noid ||
                              ((f.kind == Faultkind::nonumber || f.kind == Faultkind::badnumber || f.kind == Faultkind::mistyped ||
                                f.kind == Faultkind::notascii) &&
                               f.chap <= 0);
        j["book"] = bookof(f.book, v);
        j["code"] = f.kind == Faultkind::bookunknown ? json(std::string(f.what)) : codeof(f.book, v);
        if (bookwide)
            j["chapter"] = nullptr;
        else
            number(j, "chapter", f.chap, f.chapdigits);
        j["verse"] = nullptr;
        j["kind"] = kindname(f);
        j["found"] = nullptr;
        j["expected"] = nullptr;
        switch (f.kind) {
        case Faultkind::verse:
            number(j, "verse", f.found, f.founddigits);
            number(j, "found", f.found, f.founddigits);
            j["expected"] = int64_t{f.after} + 1;
            break;
        case Faultkind::noheading:
            j["verse"] = 1;
            j["found"] = 1;
            j["expected_book"] = bookof(f.duebook, v);
            j["expected_chapter"] = f.duechap;
            break;
        case Faultkind::count:
        case Faultkind::empty:
            number(j, "found", f.found, f.founddigits);
            j["expected"] = f.expected;
            break;
        case Faultkind::order:
        case Faultkind::start:
        case Faultkind::early:
        case Faultkind::bookends:
        case Faultkind::past:
        case Faultkind::none:
            if (f.kind != Faultkind::none)
                number(j, "found", f.chap, f.chapdigits);
            j["expected"] = f.duechap;
            j["expected_book"] = bookof(f.duebook, v);
            break;
        // Faults of one verse: its number as read (a backwards bridge's
        // first, a part's verse).
        case Faultkind::nochapter:
            number(j, "verse", f.found, f.founddigits);
            break;
        case Faultkind::apart:
        case Faultkind::backwards:
        case Faultkind::partmissing:
        case Faultkind::mixedscripts:
        case Faultkind::newscript:
            j["verse"] = f.found;
            break;
        default:
            break;
        }
        j["message"] = message(f, v);
        out_ << j.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
    }

    void summary(const Tally& t, const std::string& name) override
    {
        json j;
        j["type"] = "summary";
        j["file"] = name;
        j["faults"] = t.faults;
        j["accepted"] = t.accepted;
        j["books"] = t.books;
        j["chapters"] = t.chapters;
        j["verses"] = t.verses;
        if (t.peripheral > 0)
            j["peripheral"] = t.peripheral;
        if (!t.reference.empty())
            j["reference"] = t.reference;
        out_ << j.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
    }

private:
    std::ostream& out_;
};

}  // namespace

std::unique_ptr<Printer> jsonprinter(std::ostream& out) { return std::make_unique<JsonPrinter>(out); }
