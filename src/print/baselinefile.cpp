// Reading a baseline: JSON Lines decoded as a text is (UTF-8 or UTF-16, by
// its mark or its NULs), a line at a time, each parsed for the few fields
// of its object that a fault's key takes; nothing else of it is kept.
#include "print/baselinefile.h"

#include "check/kinds.h"
#include "system/files.h"
#include "system/linefile.h"
#include "text/ascii.h"
#include "text/decode.h"
#include "text/lines.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdint>
#include <istream>
#include <set>
#include <string_view>

namespace {

// Far longer than any line of a listing (a fault names its file, of a few
// KiB at most): a longer one is no listing's, and must not take all memory.
constexpr std::size_t longestline = 1 << 20;

const std::string notlisting = "not a line of versecheck --all --json";

// A field of a line's object, as far as a key needs it.
struct Field {
    enum Shape : uint8_t { absent, null, text, integer, other } shape = absent;
    std::string s;
    int64_t n = 0;
};

// The fields a baseline reads of a line's object, at its top level.
struct Fields {
    Field type, file, kind, code, book, chapter, verse;
};

// The SAX events of one line: the fields of its object are kept, whatever
// else it holds is passed over as it is parsed.
class LineObject : public nlohmann::json_sax<nlohmann::json> {
public:
    bool null() override { return put(Field::null); }
    bool boolean(bool) override { return put(Field::other); }
    bool number_integer(number_integer_t n) override { return put(Field::integer, n); }
    bool number_unsigned(number_unsigned_t n) override
    {
        return n <= static_cast<number_unsigned_t>(INT64_MAX) ? put(Field::integer, static_cast<int64_t>(n))
                                                              : put(Field::other);
    }
    bool number_float(number_float_t, const string_t&) override { return put(Field::other); }
    bool string(string_t& s) override
    {
        if (depth_ == 1 && field_)
            field_->s = s;
        return put(Field::text);
    }
    bool binary(binary_t&) override { return put(Field::other); }
    bool start_object(std::size_t) override { return open(); }
    bool key(string_t& k) override
    {
        if (depth_ == 1)
            field_ = fieldnamed(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return depth_ > 0 && open(); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t pos, const std::string&, const nlohmann::detail::exception& e) override
    {
        // The parser's own words, without its prefix and its place.
        std::string why = e.what();
        const std::size_t colon = why.find(": ", why.find("column"));
        error = colon == std::string::npos ? why : why.substr(colon + 2);
        errorat = pos;
        return false;
    }

    Fields fields;
    std::string error;        // what is wrong with the JSON, or ""
    std::size_t errorat = 0;  // the characters read when it went wrong

private:
    Field* fieldnamed(std::string_view k)
    {
        for (auto [name, f] : {std::pair{"type", &fields.type}, {"file", &fields.file}, {"kind", &fields.kind},
                               {"code", &fields.code}, {"book", &fields.book}, {"chapter", &fields.chapter},
                               {"verse", &fields.verse}})
            if (k == name)
                return f;
        return nullptr;
    }
    // A value: a field's, at the top level of the object. The line's value
    // itself must be an object.
    bool put(Field::Shape shape, int64_t n = 0)
    {
        if (depth_ == 1 && field_) {
            field_->shape = shape;
            field_->n = n;
            field_ = nullptr;
        }
        return depth_ > 0;
    }
    bool open()
    {
        if (depth_ > 0)
            put(Field::other);
        ++depth_;
        return true;
    }
    bool close()
    {
        --depth_;
        return true;
    }

    int64_t depth_ = 0;
    Field* field_ = nullptr;  // the field whose value comes next, if any
};

// The decoded baseline, taken a line at a time as each ends (at CR, LF or
// CR LF), each line's fault counted for the text whose summary follows it.
class BaselineLines : public Utf8Sink {
public:
    BaselineLines(const std::string& name, Baseline& b, std::ostream& err) : name_(name), b_(b), err_(err)
    {
        for (int k = 0; k < faultkinds; ++k)
            kinds_.insert(kindof(static_cast<Faultkind>(k)).name);
    }
    void encoding(Encoding e, bool) override { utf16_ = e == Encoding::utf16le || e == Encoding::utf16be; }
    void text(const char* p, const char* e) override
    {
        place_.begin(p);
        for (; p < e && ok_; ++p) {
            if (linebreak(*p)) {
                if (place_.endsline(p))
                    endline();
                place_.newline(p);
            } else if (line_.size() == longestline) {
                say(place_.line(), 1, "a line of more than 1048576 bytes: " + notlisting);
            } else {
                line_ += *p;
            }
        }
        place_.finish(e);
    }
    // The last line, if no line break ends it; then the faults must have
    // had their summary.
    void finish()
    {
        if (ok_ && !line_.empty())
            endline();
        if (ok_ && pendingline_ > 0)
            say(pendingline_, 1, "a fault that no summary follows: the baseline is cut short");
    }
    bool ok() const { return ok_; }

private:
    void say(int64_t line, int64_t col, const std::string& what)
    {
        complainat(err_, name_, line, col, what);
        ok_ = false;
    }
    // The column of the character after the first n bytes of the line: in
    // a file that was UTF-16, characters are counted.
    int64_t column(std::size_t n) const
    {
        int64_t col = 1;
        for (std::size_t i = 0; i < n && i < line_.size(); ++i)
            col += !utf16_ || (static_cast<unsigned char>(line_[i]) & 0xC0) != 0x80;
        return col;
    }
    void endline()
    {
        int64_t col = 1;
        const std::string wrong = take(place_.line(), col);
        line_.clear();
        if (!wrong.empty())
            say(place_.line(), col, wrong);
    }
    // The line's object taken into the baseline; what is wrong with it,
    // with col where, or "".
    std::string take(int64_t line, int64_t& col)
    {
        if (line_.find_first_not_of(" \t") == std::string::npos)
            return "an empty line: " + notlisting;
        LineObject o;
        if (!nlohmann::json::sax_parse(line_.begin(), line_.end(), &o)) {
            if (o.error.empty())
                return "not a JSON object: " + notlisting;
            // The parser counts the character it stopped at; a word cut
            // short ("tru") is pointed at from its start.
            std::size_t at = o.errorat > 0 ? o.errorat - 1 : 0;
            if (at >= line_.size() || !asciiletter(line_[at]))
                while (at > 0 && at <= line_.size() && asciiletter(line_[at - 1]))
                    --at;
            col = column(at);
            return "not JSON: " + o.error;
        }
        const Fields& f = o.fields;
        if (f.type.shape != Field::text)
            return "an object without a \"type\": " + notlisting;
        if (f.type.s == "summary") {
            if (f.file.shape != Field::text)
                return "a summary without the name of its text (\"file\"): " + notlisting;
            summed(f.file.s);
            return "";
        }
        if (f.type.s == "scheme" || f.type.s == "books")
            return "a line of versecheck --guess --json: a baseline is the output of --all --json";
        if (f.type.s != "fault")
            return "an object of the type \"" + f.type.s + "\": " + notlisting;
        // The fields of the key, as every fault has them.
        const auto wrong = [](const char* field, const Field& v, const char* shape) {
            return "a fault whose \"" + std::string(field) + "\" is " +
                   (v.shape == Field::absent ? std::string("missing") : "not " + std::string(shape));
        };
        if (f.kind.shape != Field::text)
            return wrong("kind", f.kind, "a string");
        if (!kinds_.count(f.kind.s))
            return "\"" + f.kind.s + "\" is no kind of fault versecheck knows";
        for (const auto& [field, v] : {std::pair{"code", &f.code}, {"book", &f.book}})
            if (v->shape != Field::text && v->shape != Field::null)
                return wrong(field, *v, "a string or null");
        for (const auto& [field, v] : {std::pair{"chapter", &f.chapter}, {"verse", &f.verse}})
            if (v->shape != Field::integer && v->shape != Field::null)
                return wrong(field, *v, "a whole number or null");
        const auto number = [](const Field& v) { return v.shape == Field::null ? std::nullopt : std::optional(v.n); };
        const std::string book = f.code.shape == Field::text ? f.code.s : f.book.shape == Field::text ? f.book.s : "";
        ++pending_[{f.kind.s, book, number(f.chapter), number(f.verse)}];
        if (pendingline_ == 0)
            pendingline_ = line;
        return "";
    }
    // A summary: the faults since the last one are its text's.
    void summed(const std::string& text)
    {
        Baseline::Text* t = nullptr;
        for (Baseline::Text& known : b_.texts)
            if (known.name == text)
                t = &known;
        if (!t)
            t = &b_.texts.emplace_back(Baseline::Text{text, {}});
        for (const auto& [key, n] : pending_)
            t->faults[key] += n;
        pending_.clear();
        pendingline_ = 0;
    }

    const std::string& name_;
    Baseline& b_;
    std::ostream& err_;
    std::set<std::string, std::less<>> kinds_;  // the JSON names of the kinds
    std::map<Faultkey, int64_t> pending_;       // the faults read since the last summary
    int64_t pendingline_ = 0;                   // the line of the first of them, 0 when none
    std::string line_;
    Lines place_;  // where the baseline is read to
    bool utf16_ = false;
    bool ok_ = true;
};

}  // namespace

bool readbaseline(std::istream& in, const std::string& name, Baseline& b, std::ostream& err)
{
    BaselineLines lines(name, b, err);
    return readlinefile(in, name, lines, err);
}

bool loadbaseline(const std::string& name, Baseline& b, std::ostream& err)
{
    Source in;
    return in.open(name, err) && readbaseline(in.stream(), name, b, err);
}
