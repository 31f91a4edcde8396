// The "__" layout, read by lines whatever their ends (LF, CR LF or a lone
// CR). Each line goes through a few steps: its start (indentation, a
// byte-order mark pasted in with a file), then a heading or other text, in
// which every run of digits is a verse number.
#include "read/underscore.h"

#include "versecheck.h"

#include <string>

namespace {

// Letters of a heading's name kept for the lookup: more than any book name
// has, so that a longer one matches none.
constexpr std::size_t mostletters = 256;

class Underscore : public Reader, Utf8Sink {
public:
    Underscore(Events& out, std::string_view file) : out_(out), decoder_(*this) { at_.file = file; }

    void bytes(const char* p, std::size_t n) override { decoder_.bytes(p, n); }
    void end() override;

private:
    void encoding(Encoding e, bool) override { lines_.characters(e != Encoding::utf8); }
    void text(const char* p, const char* e) override;

    void linebreak(const char* p);
    void headingstart();
    void headingchar(char c);
    void headnumber();
    void headingdone();
    void numberdone();

    enum Step { lstart, lmark1, lmark2, lunder, lhead, ltext, lnum };

    Events& out_;
    Decoder decoder_;
    Lines lines_;
    Place at_;              // the file, and the place of the number or heading
    Step step_ = lstart;    // where in a line
    bool aftercr_ = false;  // the last line ended at a CR: a LF now ends no line

    int32_t number_ = 0;    // the verse number being read
    int32_t digits_ = 0;    // its digits

    std::string name_;      // the heading's letters, lower case
    int32_t hnum_ = 0;      // the heading's number being read
    int32_t hdigits_ = 0;   // its digits
    bool hinnum_ = false;   // a number is being read in the heading
    int32_t hruns_ = 0;     // numbers ended in the heading so far
    int32_t hlast_ = -1;    // its last number, or -1
    int32_t hlastdigits_ = 0;
    int32_t hprefix_ = 0;   // 1-4 before the name ("2 Kings"), or 0
    bool hletter_ = false;  // a letter has been met in the heading
};

int32_t countdigit(int32_t n) { return n < INT32_MAX ? n + 1 : n; }

void Underscore::headingstart()
{
    name_.clear();
    hnum_ = 0;
    hdigits_ = 0;
    hinnum_ = false;
    hruns_ = 0;
    hlast_ = -1;
    hlastdigits_ = 0;
    hprefix_ = 0;
    hletter_ = false;
}

void Underscore::headnumber()
{
    if (!hinnum_)
        return;
    ++hruns_;
    hlast_ = hnum_;
    hlastdigits_ = hdigits_;
    hnum_ = 0;
    hdigits_ = 0;
    hinnum_ = false;
}

void Underscore::headingchar(char c)
{
    if (numeric(c)) {
        hnum_ = multi(hnum_, c);
        hdigits_ = countdigit(hdigits_);
        hinnum_ = true;
        return;
    }
    headnumber();
    if (!alpha(c))
        return;
    // A small number before the first letter belongs to the name.
    if (!hletter_ && hruns_ == 1 && hlast_ >= 1 && hlast_ <= 4) {
        hprefix_ = hlast_;
        hlast_ = -1;
    }
    hletter_ = true;
    if (name_.size() <= mostletters)
        name_ += static_cast<char>(c | 0x20);
}

void Underscore::headingdone()
{
    headnumber();
    static const char* const roman[] = {"", "i", "ii", "iii", "iv"};
    const std::string key = name_.empty() || name_.size() > mostletters ? std::string() : roman[hprefix_] + name_;
    Heading h;
    h.key = key;
    h.number = hlast_;
    h.digits = hlast_ == INT32_MAX ? hlastdigits_ : 0;
    out_.heading(h, at_);
}

void Underscore::numberdone()
{
    Verse v;
    v.first = v.last = number_;
    v.digits = number_ == INT32_MAX ? digits_ : 0;
    out_.verse(v, at_);
}

void Underscore::linebreak(const char* p)
{
    lines_.newline(p);
    aftercr_ = *p == '\r';
    step_ = lstart;
}

void Underscore::text(const char* p, const char* const e)
{
    lines_.begin(p);
    while (p != e) {
        switch (step_) {
        case lstart:
            if (*p == '\n' && aftercr_) {  // the LF of a CR LF
                aftercr_ = false;
                lines_.restart(p++);
                break;
            }
            aftercr_ = false;
            if (*p == '\r' || *p == '\n') {
                linebreak(p++);
            } else if (*p == ' ' || *p == '\t') {
                ++p;  // a heading may be indented
            } else if (*p == '\xEF') {
                step_ = lmark1;  // perhaps a byte-order mark, as in files pasted together
                ++p;
            } else if (*p == '_') {
                at_.line = lines_.line();
                at_.col = lines_.column(p);
                step_ = lunder;
                ++p;
            } else {
                step_ = ltext;
            }
            break;
        case lmark1:
        case lmark2:
            if (*p == (step_ == lmark1 ? '\xBB' : '\xBF')) {
                if (step_ == lmark2)
                    lines_.restart(p);  // columns as if the mark were not there
                step_ = step_ == lmark1 ? lmark2 : lstart;
                ++p;
            } else {
                step_ = ltext;  // other text, which holds no digit so far
            }
            break;
        case lunder:
            if (*p == '_') {
                headingstart();
                step_ = lhead;
                ++p;
            } else {
                step_ = ltext;
            }
            break;
        case lhead:
            for (; p != e && *p != '\r' && *p != '\n'; ++p)
                headingchar(*p);
            if (p != e) {
                at_.col = 1;
                headingdone();
                linebreak(p++);
            }
            break;
        case ltext:
            p = skipto(p, e, '\r', '\n');
            if (p == e)
                break;
            if (numeric(*p)) {
                number_ = multi(0, *p);
                digits_ = 1;
                at_.line = lines_.line();
                at_.col = lines_.column(p);
                step_ = lnum;
                ++p;
            } else {
                linebreak(p++);
            }
            break;
        case lnum:
            for (; p != e && numeric(*p); ++p) {
                number_ = multi(number_, *p);
                digits_ = countdigit(digits_);
            }
            if (p != e) {
                numberdone();
                step_ = ltext;  // what ended the number is looked at again
            }
            break;
        }
    }
    lines_.finish(e);
}

void Underscore::end()
{
    decoder_.end();
    if (step_ == lnum) {
        numberdone();
    } else if (step_ == lhead) {
        at_.col = 1;
        headingdone();
    }
    Place last = at_;
    last.line = lines_.lastline();
    last.col = 1;
    out_.endfile(last);
}

}  // namespace

std::unique_ptr<Reader> underscorereader(Events& out, std::string_view file)
{
    return std::make_unique<Underscore>(out, file);
}
