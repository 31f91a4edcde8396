// The reference a listing checks against, as one value: the versification,
// what it is called, why it was taken, the shipped omitted verses in it, and
// the books the texts are to hold.
#ifndef VERSECHECK_SCHEMES_REFERENCE_H
#define VERSECHECK_SCHEMES_REFERENCE_H

#include "schemes/acceptlist.h"
#include "schemes/omitted.h"
#include "schemes/versification.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The books the texts are to hold: every book of the scheme (one that no
// text holds is missing), or only those the texts hold (a project's, or
// with --only-present: the scheme's others are not missing).
class Canon {
public:
    Canon() = default;  // every book of the scheme
    static Canon scheme() { return Canon(Of::scheme); }
    static Canon held() { return Canon(Of::held); }

    // Only the books the texts hold are due: the checker's
    // CheckOptions::onlypresent.
    bool onlypresent() const { return of_ == Of::held; }

    friend bool operator==(const Canon&, const Canon&) = default;

private:
    enum class Of : uint8_t { scheme, held };
    explicit Canon(Of of) : of_(of) {}
    Of of_ = Of::scheme;
};

class Reference {
public:
    Reference() = default;  // none yet: no book
    // The omitted verses are found in v once, here, for every run and the
    // checker to point at.
    Reference(Versification v, std::string name, std::string why = {}, Canon canon = {})
        : v_(std::move(v)), name_(std::move(name)), why_(std::move(why)), omitted_(omittedverses(v_)), canon_(canon)
    {
    }

    const Versification& versification() const { return v_; }
    // What it is called: the --reference argument, the shipped scheme's
    // name, the page's name for the file ("kjva", "BibVerNums.txt", "eng").
    const std::string& name() const { return name_; }
    // Why it was taken, as the summary says it: "eng, from Settings.xml",
    // "eng amended by custom.vrs", "kjv, the best guess"; "" when the user
    // named it, or it is the default reference file.
    const std::string& why() const { return why_; }
    // The shipped list's verses in it, sorted (omittedverses).
    const std::vector<Verseref>& omitted() const { return omitted_; }
    const Canon& canon() const { return canon_; }

private:
    Versification v_;
    std::string name_;
    std::string why_;
    std::vector<Verseref> omitted_;
    Canon canon_;
};

#endif
