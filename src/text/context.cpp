// The lines around a place: the decoder is told the file's encoding by its
// byte-order mark, put before the bytes, wherever in the file they start.
#include "text/context.h"

#include "text/digits.h"

#include <algorithm>

class ContextFinder::Lines : public Utf8Sink {
public:
    Lines(Encoding e, int64_t offset, int64_t line, int64_t first, int64_t last)
        : enc_(e), offset_(offset), line_(line), first_(first), last_(last), lastcheckpoint_(offset)
    {
    }

    bool wanted() const { return !done_; }

    void encoding(Encoding, bool) override {}

    void text(const char* p, const char* e) override
    {
        for (; p < e && !done_; ++p) {
            const auto c = static_cast<unsigned char>(*p);
            // The file's bytes this one stands for: in UTF-16 a character's
            // lead byte stands for its unit (two for one past U+FFFF).
            const int64_t width = !utf16()            ? 1
                                  : (c & 0xC0) == 0x80 ? 0
                                  : c >= 0xF0          ? 4
                                                       : 2;
            if (aftercr_) {
                aftercr_ = false;
                if (c == '\n') {
                    offset_ += width;
                    linestart();
                    continue;
                }
                linestart();
            }
            offset_ += width;
            if (c == '\n' || c == '\r') {
                endline();
                if (c == '\r')
                    aftercr_ = true;  // its LF, if one follows, ends the same line
                else
                    linestart();
                continue;
            }
            if (line_ >= first_)
                cur_ += static_cast<char>(c);
        }
    }

    // The bytes ended: the last line, cut off by the end of the file.
    void end()
    {
        if (!done_ && line_ >= first_ && line_ <= last_ && !cur_.empty())
            found_.emplace_back(line_, std::move(cur_));
        done_ = true;
    }

    Context found(int64_t markline, int64_t column) const
    {
        Context c;
        for (const auto& [n, bytes] : found_) {
            const bool utf8 = wellformed(bytes);
            c.eightbit = c.eightbit || !utf8;
            ContextLine l;
            l.n = n;
            l.bytes = !utf8;
            if (n != markline) {
                l.text = shown(bytes, utf8);
            } else {
                const std::size_t from = byteofcolumn(bytes, column);
                const std::size_t to = markedend(bytes, from, utf8);
                l.marked = true;
                l.before = shown(bytes.substr(0, from), utf8);
                l.mark = shown(bytes.substr(from, to - from), utf8);
                l.after = shown(bytes.substr(to), utf8);
            }
            c.lines.push_back(std::move(l));
        }
        c.checkpoints = checkpoints_;
        return c;
    }

private:
    bool utf16() const { return enc_ == Encoding::utf16le || enc_ == Encoding::utf16be; }

    void endline()
    {
        if (line_ >= first_ && line_ <= last_)
            found_.emplace_back(line_, std::move(cur_));
        cur_.clear();
        if (line_ >= last_)
            done_ = true;
        ++line_;
    }

    void linestart()
    {
        if (offset_ - lastcheckpoint_ >= checkpointevery) {
            checkpoints_.emplace_back(offset_, line_);
            lastcheckpoint_ = offset_;
        }
    }

    static bool wellformed(const std::string& b)
    {
        const char* p = b.data();
        const char* e = p + b.size();
        while (p < e) {
            char32_t cp = 0;
            const std::size_t n = decodeutf8(p, e, cp);
            if (n == 0)
                return false;
            p += n;
        }
        return true;
    }

    // The bytes of an 8-bit line as the characters U+0000 to U+00FF.
    static std::string shown(const std::string& b, bool utf8)
    {
        if (utf8)
            return b;
        std::string out;
        for (const char c : b) {
            char form[4];
            out.append(form, encodeutf8(static_cast<unsigned char>(c), form));
        }
        return out;
    }

    // Where the checker's column falls in a line: it counts bytes, or in a
    // UTF-16 text characters.
    std::size_t byteofcolumn(const std::string& b, int64_t column) const
    {
        const int64_t col = column < 1 ? 1 : column;
        if (!utf16())
            return static_cast<std::size_t>(std::min<int64_t>(col - 1, static_cast<int64_t>(b.size())));
        std::size_t at = 0;
        for (int64_t counted = 1; at < b.size() && counted < col; ++counted) {
            ++at;
            while (at < b.size() && (static_cast<unsigned char>(b[at]) & 0xC0) == 0x80)
                ++at;
        }
        return at;
    }

    // The end of what the mark covers from from: the whole number there, in
    // any script's digits, else the one character.
    static std::size_t markedend(const std::string& b, std::size_t from, bool utf8)
    {
        const char* p = b.data() + from;
        const char* e = b.data() + b.size();
        int value = 0;
        char32_t zero = 0;
        std::size_t at = from;
        while (const std::size_t n = utf8digit(b.data() + at, e, value, zero))
            at += n;
        if (at > from || p == e)
            return at;
        if (!utf8)
            return from + 1;
        char32_t cp = 0;
        const std::size_t n = decodeutf8(p, e, cp);
        return from + (n ? n : 1);
    }

    Encoding enc_;
    int64_t offset_;  // of the file's byte after the last one taken
    int64_t line_;    // the line being read
    int64_t first_, last_;
    int64_t lastcheckpoint_;
    bool aftercr_ = false;
    bool done_ = false;
    std::string cur_;  // the line being read, when wanted
    std::vector<std::pair<int64_t, std::string>> found_;
    std::vector<std::pair<int64_t, int64_t>> checkpoints_;
};

ContextFinder::ContextFinder(Encoding e, int64_t offset, int64_t line, int64_t first, int64_t last)
    : lines_(std::make_unique<Lines>(e, offset, line, first, last)), decoder_(std::make_unique<Decoder>(*lines_))
{
    const bool utf16 = e == Encoding::utf16le || e == Encoding::utf16be;
    decoder_->bytes(e == Encoding::utf16le ? "\xFF\xFE" : e == Encoding::utf16be ? "\xFE\xFF" : "\xEF\xBB\xBF",
                    utf16 ? 2 : 3);
}

ContextFinder::~ContextFinder() = default;

bool ContextFinder::feed(const char* p, std::size_t n)
{
    if (lines_->wanted())
        decoder_->bytes(p, n);
    return lines_->wanted();
}

Context ContextFinder::end(int64_t markline, int64_t column)
{
    decoder_->end();
    lines_->end();
    return lines_->found(markline, column);
}
