// The book a heading's name gives.
#include "check/headingnames.h"

#include <algorithm>

int32_t HeadingNames::book(std::string_view key, std::string_view words)
{
    if (key.empty())
        return -1;
    if (key == lastkey_)
        return lastbook_;
    lastkey_ = key;
    lastbook_ = keys_.find(key);
    if (lastbook_ < 0 && words.find(' ') != std::string_view::npos) {
        // A heading of more words than a book's name ("Philemon Chapter 1",
        // "The Epistle of Paul to Philemon 1"): the longest name that whole
        // words of it spell ("Song of Solomon" as "songofsolomon").
        std::size_t longest = 0;
        for (std::size_t from = 0; from < words.size(); from = words.find(' ', from) + 1) {
            std::string spelt;
            for (std::size_t at = from; at < words.size();) {
                const std::size_t end = std::min(words.find(' ', at), words.size());
                spelt += words.substr(at, end - at);
                at = end + 1;
                const int32_t b = keys_.find(spelt);
                if (b >= 0 && spelt.size() > longest) {
                    longest = spelt.size();
                    lastbook_ = b;
                }
            }
            if (words.find(' ', from) == std::string_view::npos)
                break;
        }
    }
    return lastbook_;
}
