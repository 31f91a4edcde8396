// The end of the text: what is said once its last chapter is closed.
#include "check/end.h"

// Chooses what to say about how the text ended, by cases that each return: no chapter read, a text
// past the reference, a run over only the books present, then a text held to the reference's last
// chapter. It only reads what runspast(), headingbeyond() and endfile() left, so the whole text
// must be read first. Faults come back in the order they are to be given.
std::vector<Fault> TextEnd::faults(Chapter at, const UsfmBooks& books) const
{
    std::vector<Fault> said;
    const bool usfm = books.bycode();
    const int32_t lastbook = v_.books() - 1, lastchap = v_.chapters(lastbook);
    const auto endsearly = [&](int32_t duebook, int32_t duechapter) {
        Fault f = newfault(Faultkind::textendsearly, last_, at.first, at.second);
        f.duebook = duebook;
        f.duechapter = duechapter;
        said.push_back(f);
    };
    if (at.first < 0) {
        // Chapters of no book were said as such: they were there.
        const bool chaptersofnobook = usfm && books.chaptersofnobook();
        if ((!usfm || books.book() != UsfmBooks::skipped) && !chaptersofnobook) {
            Fault f = newfault(usfm ? Faultkind::nochaptermarker : Faultkind::noheading, last_, 0, 1);
            f.duebook = usfm && books.book() >= 0 ? books.book() : 0;
            f.duechapter = 1;
            said.push_back(f);
        }
        if (usfm)
            for (const Fault& f : books.missingatend(last_))
                said.push_back(f);
        return said;
    }
    if (pastend_) {
        Fault f = newfault(Faultkind::textrunspast, pastat_, at.first, at.second);
        f.duebook = lastbook;
        f.duechapter = lastchap;
        // The heading at pastat_ is not in beyond_, so one is added: two calls of headingbeyond()
        // after it give 3.
        f.headingsafter = beyond_ + 1;
        said.push_back(f);
        return said;
    }
    bool bookdone = at.second >= v_.chapters(at.first);
    if (onlypresent_) {
        if (!bookdone)
            endsearly(at.first, v_.chapters(at.first));
        return said;
    }
    // The reference's last book is left out, since stopping short in it is the text ending early,
    // said below. Where endedshort() gives no fault, bookdone stays false and that same fault is
    // given.
    if (usfm && !bookdone && at.first != lastbook) {
        if (const std::optional<Fault> f = books.endedshort(at)) {
            said.push_back(*f);  // the last book ended short; the books after it are missing
            bookdone = true;
        }
    }
    if (usfm && bookdone) {
        for (const Fault& f : books.missingatend(last_))
            said.push_back(f);
        return said;
    }
    if (at.first != lastbook || at.second != lastchap)
        endsearly(lastbook, lastchap);
    return said;
}
