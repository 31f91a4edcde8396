// The report's records kept beside the console's output, and the page
// written with them in its data element.
#include "print/report.h"

#include "print/jsonline.h"
#include "system/files.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string_view>
#include <system_error>
#include <utility>

namespace {

using json = nlohmann::ordered_json;

// The page as built into the program (CMakeLists.txt): its HTML with the
// style sheet and the script written in, before and after the report's
// data, each in pieces.
#include "reportpage.inc"

// The data as the text of its <script> element. Only a "</script" or a
// "<!--" could end or change that text, and JSON holds a '<' only inside
// a string, where \u003c stands for it.
std::string scripttext(const std::string& data)
{
    std::string out;
    out.reserve(data.size());
    for (const char c : data) {
        if (c == '<')
            out += "\\u003c";
        else
            out += c;
    }
    return out;
}

// A record as the page's worker is given it by the core (web/api.cpp).
json record(const PageFault& f)
{
    return {{"text", f.text},
            {"cell", json::array({f.book, f.chapter})},
            {"place", f.place},
            {"json", f.json},
            {"listed", f.listed}};
}

// The map as the core gives it: a letter a chapter, and where each read
// chapter's heading is, [text, line, column], or 0.
json mapof(const ChapterMap& map)
{
    json cells = json::array(), headings = json::array();
    for (std::size_t b = 0; b < map.cells().size(); ++b) {
        cells.push_back(map.cells()[b]);
        json book = json::array();
        for (const PageHeading& h : map.headings()[b])
            book.push_back(h.text < 0 ? json(0) : json::array({h.text, h.line, h.col}));
        headings.push_back(std::move(book));
    }
    return {{"cells", std::move(cells)}, {"headings", std::move(headings)}};
}

}  // namespace

ReportPrinter::ReportPrinter(Printer& next, const Reference& ref) : next_(next), ref_(ref) {}

ReportPrinter::~ReportPrinter() = default;

PagePrinter& ReportPrinter::page()
{
    if (!page_)
        page_ = std::make_unique<PagePrinter>(ref_.versification(), ref_.name(), ref_.why());
    return *page_;
}

void ReportPrinter::file(const std::string& name, const std::string& operand)
{
    page().file(name, static_cast<int>(names_.size()));
    names_.push_back(name);
    operands_.push_back(operand);
}

void ReportPrinter::fault(const Fault& f, const Versification& v)
{
    next_.fault(f, v);
    page().fault(f, v);
    for (PageFault& r : page_->take())
        if (kept_ < reportrows) {
            faults_.push_back(std::move(r));
            ++kept_;
        }
}

void ReportPrinter::chapter(int32_t book, int32_t chap, const Place& at)
{
    next_.chapter(book, chap, at);
    page().chapter(book, chap, at);
}

void ReportPrinter::summary(const Tally& t, const std::string& name)
{
    next_.summary(t, name);
    page().summary(t, name);
    runs_.push_back({std::move(faults_), page_->summaryjson(), page_->sentence(), page_->map()});
    faults_.clear();
    page_.reset();
}

void ReportPrinter::write(std::ostream& out) const
{
    // What the page's worker tells the page of a check: the reference with
    // its books, each run's records and its summary, sentence and map.
    const Versification& v = ref_.versification();
    json books = json::array();
    for (std::size_t b = 0; b < v.verses.size(); ++b)
        books.push_back({{"name", v.names[b]},
                         {"code", b < v.codes.size() ? v.codes[b] : std::string()},
                         {"chapters", v.verses[b]}});
    json runs = json::array();
    for (const Run& r : runs_) {
        json faults = json::array();
        for (const PageFault& f : r.faults)
            faults.push_back(record(f));
        runs.push_back({{"faults", std::move(faults)}, {"summary", r.summary}, {"said", r.said}, {"map", mapof(r.map)}});
    }
    const json data = {{"reference", {{"name", ref_.name()}, {"why", ref_.why()}, {"books", std::move(books)}}},
                       {"names", names_},
                       {"operands", operands_},
                       {"runs", std::move(runs)}};
    for (const std::string_view part : reportpagehead)
        out << part;
    out << scripttext(jsontext(data));
    for (const std::string_view part : reportpagetail)
        out << part;
}

bool writereport(const std::string& name, const ReportPrinter& report, const std::vector<std::string>& keep,
                 std::ostream& err)
{
    const std::filesystem::path path = pathof(name);
    // A name that leads to a file read (a link to it too) would lose it.
    const auto read = [&path](const std::string& other) {
        std::error_code ec;
        return std::filesystem::equivalent(path, pathof(other), ec);
    };
    for (const std::vector<std::string>* names : {&report.names(), &keep})
        for (const std::string& other : *names)
            if (read(other)) {
                complain(err, name, "is a file this check read: the report is not written over it");
                return false;
            }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        complain(err, name, reason(errno ? errno : EIO));
        return false;
    }
    errno = 0;
    report.write(out);
    out.close();
    if (!out) {
        complain(err, name, reason(errno ? errno : EIO));
        return false;
    }
    return true;
}
