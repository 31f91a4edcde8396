// Keeping back the faults a baseline holds, and counting those it holds
// that are gone.
#include "print/baseline.h"

#include "check/kinds.h"
#include "print/jsonline.h"

#include <algorithm>
#include <utility>

namespace {

// A number as the JSON Lines give it: none (null) where it has more digits
// than are held.
std::optional<int64_t> number(int32_t n, int32_t digits)
{
    return digits > 0 || n == INT32_MAX ? std::nullopt : std::optional<int64_t>(n);
}

}  // namespace

Faultkey keyof(const Fault& f, const Versification& v)
{
    const Kind& k = kindof(f.kind);
    Faultkey key;
    key.kind = k.name;
    const auto b = static_cast<std::size_t>(f.book);
    if (k.codewritten)
        key.book = std::string(f.written);
    else if (f.book >= 0 && b < v.codes.size() && !v.codes[b].empty())
        key.book = v.codes[b];
    else if (f.book >= 0 && b < v.names.size())
        key.book = v.names[b];
    if (k.chapter != Chaptercolumn::null && !(k.chapter == Chaptercolumn::known && f.chapter <= 0))
        key.chapter = number(f.chapter, f.chapterdigits);
    switch (k.numbers) {
    case Numbers::verse:
    case Numbers::versedue:
        key.verse = number(f.verse, f.versedigits);
        break;
    case Numbers::verseonly:
        key.verse = f.verse;
        break;
    case Numbers::heading:
        key.verse = 1;
        break;
    case Numbers::none:
    case Numbers::count:
    case Numbers::chapterdue:
    case Numbers::due:
        break;
    }
    return key;
}

BaselinePrinter::BaselinePrinter(Printer& next, Baseline b) : next_(next), b_(std::move(b)) {}

void BaselinePrinter::begin(const std::string& name, bool alone)
{
    // Names compared as the JSON Lines wrote the baseline's: bytes that
    // are no UTF-8 as U+FFFD.
    const std::string written = jsontext(name);
    left_ = nullptr;
    for (Baseline::Text& t : b_.texts)
        if (jsontext(t.name) == written || (alone && b_.texts.size() == 1))
            left_ = &t.faults;
    known_ = 0;
}

void BaselinePrinter::fault(const Fault& f, const Versification& v)
{
    if (left_) {
        const auto it = left_->find(keyof(f, v));
        if (it != left_->end()) {
            if (--it->second == 0)
                left_->erase(it);
            ++known_;
            return;
        }
    }
    next_.fault(f, v);
}

void BaselinePrinter::summary(const Tally& t, const std::string& name)
{
    last_ = t;
    last_.faults = std::max<int64_t>(0, t.faults - known_);
    last_.baselined = true;
    last_.known = std::min(known_, t.faults);
    last_.fresh = last_.faults;
    last_.gone = 0;
    if (left_)
        for (const auto& [key, n] : *left_)
            last_.gone += n;
    known_ = 0;
    next_.summary(last_, name);
}
