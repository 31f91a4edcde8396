// Lines of decoded text, as every reader of a file takes them: a CR, an LF
// or a CR LF ends one line. The line and column of a place in text fed in
// pieces; the lines of a whole text. Columns count bytes, as editors take
// them in a UTF-8 file; in a file that was UTF-16 they count characters, so
// continuation bytes are left out, counted once each and only when a column
// is asked for.
#ifndef VERSECHECK_TEXT_LINES_H
#define VERSECHECK_TEXT_LINES_H

#include <cstdint>
#include <string_view>

// A byte that breaks a line: CR or LF.
inline bool linebreak(char c) { return c == '\r' || c == '\n'; }

class Lines {
public:
    void characters(bool on) { chars_ = on; }

    // A piece of text begins at p; it ends at e.
    void begin(const char* p) { chunk_ = p; }
    void finish(const char* e)
    {
        if (chars_)
            countto(e);
        off_ += e - chunk_;
    }

    // Whether the line break at p (a CR or LF) ends a line: all do but the
    // LF of a CR LF, which is part of the CR's.
    bool endsline(const char* p) const { return *p != '\n' || where(p) != crend_; }
    // A line break (CR or LF) at p: the next line starts after it.
    void newline(const char* p)
    {
        line_ += endsline(p);
        crend_ = *p == '\r' ? where(p) + 1 : -1;
        restart(p);
    }
    // The current line starts after p after all (a byte-order mark pasted
    // in with a file).
    void restart(const char* p)
    {
        linestart_ = scanned_ = where(p) + 1;
        conts_ = 0;
    }

    int64_t line() const { return line_; }
    int64_t column(const char* p)
    {
        if (chars_)
            countto(p);
        return where(p) - linestart_ - conts_ + 1;
    }
    // The column after the last of the text, once all of it is fed.
    int64_t endcolumn() const { return off_ - linestart_ - conts_ + 1; }
    // The last line that holds anything, at the end of the text.
    int64_t lastline() const { return off_ == linestart_ && line_ > 1 ? line_ - 1 : line_; }

private:
    int64_t where(const char* p) const { return off_ + (p - chunk_); }
    void countto(const char* p)
    {
        const int64_t from = scanned_ - off_;
        for (const char* s = from > 0 ? chunk_ + from : chunk_; s < p; ++s)
            conts_ += (static_cast<unsigned char>(*s) & 0xC0) == 0x80;
        if (where(p) > scanned_)
            scanned_ = where(p);
    }

    bool chars_ = false;
    const char* chunk_ = nullptr;  // the piece being read
    int64_t off_ = 0;              // bytes before it
    int64_t line_ = 1;             // the current line
    int64_t linestart_ = 0;        // the offset at which it starts
    int64_t scanned_ = 0;          // continuation bytes are counted up to here
    int64_t conts_ = 0;            // continuation bytes on the line before it
    int64_t crend_ = -1;           // the offset just after the last CR that broke a line
};

// Each line of a whole text to f, as a string_view without its line break;
// the last one too when no line break ends it.
template <typename F>
void eachline(std::string_view text, F f)
{
    Lines lines;
    const char* const e = text.data() + text.size();
    const char* start = text.data();
    lines.begin(start);
    for (const char* p = start; p != e; ++p) {
        if (!linebreak(*p))
            continue;
        if (lines.endsline(p))
            f(std::string_view(start, static_cast<std::size_t>(p - start)));
        lines.newline(p);
        start = p + 1;
    }
    if (start != e)
        f(std::string_view(start, static_cast<std::size_t>(e - start)));
}

#endif
