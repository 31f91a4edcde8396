// The guess in lines and in JSON Lines.
#include "print/guess.h"

#include "print/jsonline.h"
#include "text/ascii.h"

#include <ostream>

namespace {

using json = nlohmann::ordered_json;

// The books of a group as a line says them: three or more that follow one
// another in the text as "Genesis to Malachi".
std::string booklist(const BookGroup& g)
{
    std::string said;
    // Each pass takes one run of books whose index goes up by one: i is its first, j its last.
    // With indices 0, 1, 2, 5, 7, 8 the runs are 0 to 2, 5 alone, and 7 with 8, which gives "A to
    // C, F, H, I".
    for (std::size_t i = 0; i < g.books.size();) {
        std::size_t j = i;
        while (j + 1 < g.books.size() && g.index[j + 1] == g.index[j] + 1)
            ++j;
        said += (said.empty() ? "" : ", ") + g.books[i];
        // A run of two is only listed with a comma, since "to" would suggest books between them; a
        // run of one has been written in full already.
        if (j >= i + 2)
            said += " to " + g.books[j];
        else if (j == i + 1)
            said += ", " + g.books[j];
        i = j + 1;
    }
    return said;
}

}  // namespace

// The count that disagrees is said even at 0, while the other parts appear only when they have
// something to tell. Both guesstext and guesssentence take their words from here, so a change
// shows in the console's lines and on the page.
std::string rankwords(const Rank& k)
{
    std::string s = std::to_string(k.disagree) + (k.disagree == 1 ? " chapter disagrees" : " chapters disagree");
    if (k.omitted > 0)
        s += ", " + plural(k.omitted, "omitted verse", "omitted verses") + " missing";
    if (k.unordered > 0)
        s += ", " + plural(k.unordered, "heading", "headings") + " out of its order";
    if (k.covered < k.chapters)
        s += ", the text covers " + std::to_string(k.covered) + " of its " + std::to_string(k.chapters) + " chapters";
    // Nothing is put before firsts, so it has to bring its own separator.
    return s + k.firsts;
}

void guesstext(std::ostream& out, const std::string& run, bool headed, const std::vector<Rank>& ranks,
               const std::vector<BookGroup>& groups)
{
    if (headed)
        out << run << ":\n";
    for (const Rank& k : ranks)
        out << k.name << ": " << rankwords(k) << '\n';
    if (groups.empty())
        return;
    out << "by book: ";
    // A group with an empty scheme puts its words before the books ("no scheme fits Ruth");
    // otherwise the scheme follows them ("Ruth: kjv").
    for (std::size_t i = 0; i < groups.size(); ++i)
        out << (i ? "; " : "") << (groups[i].scheme.empty() ? "no scheme fits " + booklist(groups[i])
                                                            : booklist(groups[i]) + ": " + groups[i].scheme);
    out << '\n';
}

void guessjson(std::ostream& out, const std::string& run, const std::vector<Rank>& ranks,
               const std::vector<BookGroup>& groups)
{
    for (const Rank& k : ranks) {
        json j;
        j["type"] = "scheme";
        j["file"] = run;
        j["name"] = k.name;
        j["disagree"] = k.disagree;
        j["omitted"] = k.omitted;
        j["unordered"] = k.unordered;
        j["covered"] = k.covered;
        j["chapters"] = k.chapters;
        jsonline(out, j);
    }
    for (const BookGroup& g : groups) {
        json j;
        j["type"] = "books";
        j["file"] = run;
        // A group that no scheme fits gets a JSON null as its name, so a reader of the data need
        // not treat an empty string as a special case.
        j["name"] = g.scheme.empty() ? json() : json(g.scheme);
        j["books"] = g.books;
        jsonline(out, j);
    }
}

std::string guesssentence(const std::vector<Rank>& ranks)
{
    if (ranks.empty())
        return "";
    std::string next;
    // Starts at 1 because the sentence names the first rank by itself, and stops before 3, so at
    // most two more follow. A single rank leaves next empty and the sentence ends without ";
    // next:".
    for (std::size_t i = 1; i < ranks.size() && i < 3; ++i)
        next += (i > 1 ? ", " : "") + ranks[i].name + " (" + std::to_string(ranks[i].disagree) + ")";
    return "Guessed versification: " + ranks.front().name + ", " + rankwords(ranks.front()) +
           (next.empty() ? "." : "; next: " + next + ".");
}

std::string guessedreference(const std::string& scheme) { return scheme + ", the best guess"; }

std::string nothingtoguess(bool usfm)
{
    return usfm ? "no chapter (\\c) found: nothing to guess from"
                : "no chapter heading (a line that starts with __) found: nothing to guess from";
}
