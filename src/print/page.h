// What the page shows of a check beside the console's output: for each
// fault one record of its line in either download with the cell of the map
// it marks and the place its table gives; the map of the chapters read; the
// sentence that sums up a run.
#ifndef VERSECHECK_PRINT_PAGE_H
#define VERSECHECK_PRINT_PAGE_H

#include "check/fault.h"
#include "schemes/versification.h"

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// A fault as the page takes it: one record, so that its lines in the
// downloads and its row and cell never part.
struct PageFault {
    int text = -1;                    // the page's number for the file it is in
    int32_t book = -1, chapter = -1;  // the map's cell (mapcell)
    std::string place;                // "Book C:V", "Book C", "Book" or ""
    std::string json;                 // its JSON Lines object, as --json prints it, without the line end
    std::string listed;               // its FILE:LINE:COLUMN: line, as the console prints it, without the line end
};

// Where the table says a fault is, by mapplace, in the reference's names.
std::string pageplace(const Fault& f, const Versification& v);

// A count with its thousands grouped, as the page writes big numbers.
std::string grouped(int64_t n);

// The page's sentence for a run: a clean text in words ("No fault found in
// kjv.txt: all 66 books, 1,189 chapters ..."), not "0 faults" over an empty
// table; else the counts of the console's summary line. refname is what
// the page calls the reference, books how many books it has.
std::string pagesentence(const Tally& t, const std::string& name, const std::string& refname, int32_t books);

// Where the heading of a chapter was read; text -1 for a chapter never read.
struct PageHeading {
    int text = -1;
    int64_t line = 0, col = 0;
};

// The chapters of the reference as the map draws them: read and clean,
// with faults, or never read; and where each read chapter's heading is
// (the first, where a text gives it twice).
class ChapterMap {
public:
    static constexpr char clean = 'c', faulty = 'f', missing = 'm';

    explicit ChapterMap(const Versification& v);
    void read(int32_t book, int32_t chap, int text, const Place& at);
    void fault(int32_t book, int32_t chap);

    // [book][chapter - 1]
    const std::vector<std::string>& cells() const { return cells_; }
    const std::vector<std::vector<PageHeading>>& headings() const { return headings_; }

private:
    std::vector<std::string> cells_;
    std::vector<std::vector<PageHeading>> headings_;
};

// What the checker finds, to the console's two printers and to the page's
// records and map, each fault kept until the page takes it. why: what the
// summary line says the texts were checked against (Reference::why), as
// the console's --json says it.
class PagePrinter : public Printer {
public:
    PagePrinter(const Versification& v, std::string refname, std::string why = {});
    ~PagePrinter() override;

    // A file of the run starts: its faults and headings are told with text,
    // the page's number for it.
    void file(const std::string& name, int text);

    void fault(const Fault& f, const Versification& v) override;
    void chapter(int32_t book, int32_t chap, const Place& at) override;
    void summary(const Tally& t, const std::string& name) override;

    // The faults since the last take, in order.
    std::vector<PageFault> take() { return std::exchange(faults_, {}); }
    // Once summed up: the summary line as --json prints it (with its line
    // end: the console's text output has it on standard error), and the
    // page's sentence for the run.
    const std::string& summaryjson() const { return summaryjson_; }
    const std::string& sentence() const { return sentence_; }
    const ChapterMap& map() const { return map_; }

private:
    int textof(std::string_view name);

    const Versification& v_;
    std::string refname_;
    std::vector<std::pair<std::string, int>> files_;  // each file's name, as the faults' places hold it, and number
    std::size_t lastfile_ = 0;                        // the one last found
    std::ostringstream json_, listed_;                // a fault's line from each printer
    std::ostringstream discarded_;                    // the text printer's summary: the console's standard error
    std::unique_ptr<Printer> jsonprinter_, textprinter_;
    std::vector<PageFault> faults_;
    ChapterMap map_;
    std::string summaryjson_, sentence_;
};

#endif
