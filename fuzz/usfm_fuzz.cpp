// USFM. On any bytes (split at the first NUL into files): no crash, one
// line per fault, the same lines fed whole, byte by byte or in random
// pieces, and JSON Lines that read back, one object per fault and a summary.
// On books it generates with real markup (notes and references full of
// digits, several verses on a line, published and alternate numbers),
// damaged by the input's list of damages: the findings in the "__" layout
// of the same damaged numbering are the same books, chapters and verses.
#include "check/checker.h"
#include "check/kinds.h"
#include "operands/runreader.h"
#include "oracle.h"
#include "print/printers.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

// Three books: codes AAA, BBB, CCC.
Versification reference()
{
    Versification v;
    v.names = {"Aa", "Bb", "Cc"};
    v.codes = {"AAA", "BBB", "CCC"};
    v.verses = {{5, 3}, {4}, {2, 6, 1}};
    return v;
}

// Books that schemes hold in other ways: Esther and its additions from
// 3:2 after placeholders, Baruch of 5 chapters and the letter apart (its
// \c 6 read as the letter), and verses merged.
Versification books(bool baruch6)
{
    Versification v;
    v.names = {"Est", "Esg", "Bar", "Lje"};
    v.codes = {"EST", "ESG", "BAR", "LJE"};
    v.verses = {{2, 2, 1}, {1, 1, 4}, {2, 1, 3, 1, 2}, {3}};
    if (baruch6)
        v.verses[2].push_back(3);
    v.merged = {{0, 1, 1, 2}, {2, 3, 2, 3}};
    return v;
}

using Files = std::vector<std::string>;

// What a listing printed and found.
struct Listed {
    std::string out;
    int64_t faults;
    std::vector<std::array<int32_t, 3>> findings;  // book, chapter, verse of each fault
    bool operator==(const Listed&) const = default;
};

Listed listed(const Versification& v, const Files& files, Format format, Pieces pieces, bool json = false)
{
    std::ostringstream out, err;
    const auto printer = json ? jsonprinter(out) : textprinter(out, err);
    RecordingPrinter rec(printer.get());
    CheckOptions o;
    o.explicitbooks = format == Format::usfm;
    Checker checker(v, rec, o);
    RunReader s(checker, format);
    for (std::size_t k = 0; k < files.size(); ++k) {
        s.file("f" + std::to_string(k));
        const std::string& text = files[k];
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t n = pieces.next(text.size() - i);
            s.bytes(text.data() + i, n);
            i += n;
        }
        s.endfile();
    }
    const Tally t = checker.finish();
    printer->summary(t, "all");
    Listed r{out.str(), t.faults, {}};
    for (const Recorded& f : rec.faults)
        r.findings.push_back({f.fault.book, f.fault.chapter, isverse(f.fault.kind) ? f.fault.verse : 0});
    return r;
}

void anyreference(const Versification& v, const Files& files, std::size_t size);

void anybytes(const uint8_t* data, std::size_t size)
{
    Files files(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0 && files.size() < 8)
            files.emplace_back();
        else
            files.back() += static_cast<char>(data[i]);
    }
    for (const Versification& v : {reference(), books(false), books(true)})
        anyreference(v, files, size);
}

void anyreference(const Versification& v, const Files& files, std::size_t size)
{
    const Listed whole = listed(v, files, Format::usfm, {Pieces::whole, 0});
    require(whole.faults == std::count(whole.out.begin(), whole.out.end(), '\n'), "a line per fault");
    require(listed(v, files, Format::usfm, {Pieces::bytes, 0}) == whole, "byte by byte");
    require(listed(v, files, Format::usfm, {Pieces::seeded, size}) == whole, "random pieces");
    const Listed json = listed(v, files, Format::usfm, {Pieces::whole, 0}, true);
    std::istringstream lines(json.out);
    std::string line;
    int64_t objects = 0;
    bool summary = false;
    while (std::getline(lines, line)) {
        const auto j = nlohmann::json::parse(line, nullptr, false);
        require(!j.is_discarded() && j.is_object(), "a JSON object a line");
        require(!summary, "the summary comes last");
        summary = j["type"] == "summary";
        objects += !summary;
    }
    require(summary && objects == whole.faults, "an object per fault, then the summary");
}

// The same numbering as USFM books and as a "__" layout text.
void generated(const uint8_t* data, std::size_t size)
{
    const Versification v = reference();
    struct Mark {
        int32_t book, chap, verse;  // verse 0: a chapter marker
    };
    std::vector<Mark> marks;
    for (int32_t b = 0; b < 3; ++b)
        for (int32_t c = 1; c <= static_cast<int32_t>(v.verses[static_cast<std::size_t>(b)].size()); ++c) {
            marks.push_back({b, c, 0});
            for (int32_t n = 1; n <= v.verses[static_cast<std::size_t>(b)][static_cast<std::size_t>(c - 1)]; ++n)
                marks.push_back({b, c, n});
        }
    // Damages to the numbering: a marker deleted, repeated, or swapped with the next.
    for (std::size_t i = 0; i + 1 < size && i < 16; i += 2) {
        if (marks.empty())
            break;
        const std::size_t at = data[i + 1] % marks.size();
        switch (data[i] % 3) {
        case 0: marks.erase(marks.begin() + static_cast<long>(at)); break;
        case 1: marks.insert(marks.begin() + static_cast<long>(at), marks[at]); break;
        default: if (at + 1 < marks.size() && marks[at].verse > 0 && marks[at + 1].verse > 0) std::swap(marks[at], marks[at + 1]); break;
        }
    }
    static const char* const codes[] = {"AAA", "BBB", "CCC"};
    Files usfm(3);
    std::string text;
    for (int32_t b = 0; b < 3; ++b)
        usfm[static_cast<std::size_t>(b)] = std::string("\\id ") + codes[b] + " 2 Test 3\n\\h Book 4\n\\mt1 The 5th\n";
    unsigned k = 0;
    for (const Mark& m : marks) {
        std::string& u = usfm[static_cast<std::size_t>(m.book)];
        ++k;
        if (m.verse == 0) {
            u += "\\c " + std::to_string(m.chap) + "\n\\s1 The " + std::to_string(k) + " tribes\n\\p";
            text += "__" + v.names[static_cast<std::size_t>(m.book)] + " " + std::to_string(m.chap) + "\r\n";
            continue;
        }
        u += (k % 3 == 0 ? "\n" : " ") + std::string("\\v ") + std::to_string(m.verse) + " So \\f + \\fr " +
             std::to_string(m.chap) + ":" + std::to_string(m.verse) + " \\ft Or 7\\f* it \\va 9\\va* was";
        text += " " + std::to_string(m.verse) + " So it was.\r\n";
    }
    // A book whose first marker left is no chapter's: its verses before it
    // are no chapter's in USFM, the chapter before's in the "__" layout.
    int32_t book = -1;
    for (const Mark& m : marks) {
        if (m.book != book && m.verse != 0)
            return;
        book = m.book;
    }
    // A verse 1 later in a book's last chapter: in the "__" layout it may be
    // the next book's first verse, its heading lost; in USFM the next book
    // comes in its own file, with its \id, and the verse is this chapter's.
    int32_t chap = 0;
    bool opening = false;
    for (const Mark& m : marks) {
        if (m.verse == 1 && !opening && m.book < 2 &&
            chap == static_cast<int32_t>(v.verses[static_cast<std::size_t>(m.book)].size()))
            return;
        opening = m.verse == 0;
        chap = m.verse == 0 ? m.chap : chap;
    }
    const Listed a = listed(v, usfm, Format::usfm, {Pieces::whole, 0});
    require(listed(v, usfm, Format::usfm, {Pieces::seeded, size}) == a, "USFM in pieces");
    const Listed t = listed(v, {text}, Format::text, {Pieces::whole, 0});
    // Headings are named in both; a chapter marker before a book's verses
    // is where the "__" layout's heading is. Only verse faults are compared:
    // books are told by their code in USFM, by their order in the text.
    const auto verses = [](const Listed& r) {
        std::vector<std::array<int32_t, 3>> out;
        for (const auto& f : r.findings)
            if (f[2] > 0)
                out.push_back(f);
        return out;
    };
    require(verses(a) == verses(t), "the same verse findings in both layouts");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size > 0 && data[0] % 2 == 1)
        generated(data + 1, size - 1);
    else
        anybytes(data + (size > 0), size - (size > 0));
    return 0;
}
