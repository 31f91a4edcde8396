// Baselines: the JSON Lines of an earlier listing (--all --json), read for
// the faults they hold, each kept by what it is about and not by where its
// line stood, so that a fault is known again after the lines before it
// have moved.
#ifndef VERSECHECK_PRINT_BASELINEFILE_H
#define VERSECHECK_PRINT_BASELINEFILE_H

#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

// What makes two faults the same fault: the JSON fields "kind", "code" (or
// "book" where "code" is null), "chapter" and "verse".
struct Faultkey {
    std::string kind;
    std::string book;                       // "" where both are null
    std::optional<int64_t> chapter, verse;  // none where null

    friend bool operator<(const Faultkey& a, const Faultkey& b)
    {
        return std::tie(a.kind, a.book, a.chapter, a.verse) < std::tie(b.kind, b.book, b.chapter, b.verse);
    }
    friend bool operator==(const Faultkey& a, const Faultkey& b)
    {
        return std::tie(a.kind, a.book, a.chapter, a.verse) == std::tie(b.kind, b.book, b.chapter, b.verse);
    }
};

// The faults of each text a baseline sums up, counted by their keys.
struct Baseline {
    struct Text {
        std::string name;                     // its summary's "file"
        std::map<Faultkey, int64_t> faults;   // each key, and how many faults have it
    };
    std::vector<Text> texts;  // in the order of their summaries; a name given twice is one text
};

// Reads the JSON Lines of a listing into b. False, said on err as
// NAME:LINE:COLUMN: ..., at the first line that is no fault or summary of
// a listing (a line of the guess among them), or at a fault that no
// summary follows.
bool readbaseline(std::istream& in, const std::string& name, Baseline& b, std::ostream& err);

// Reads the baseline file called name ("-": standard input). False, said
// on err, when it can't be read or is no listing's JSON Lines.
bool loadbaseline(const std::string& name, Baseline& b, std::ostream& err);

#endif
