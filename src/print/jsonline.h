// JSON Lines as every printer writes them: one object a line, compact, its
// keys in the order they were set, and bytes that are no UTF-8 (of a file's
// name, a marker's word) written as U+FFFD rather than thrown over.
#ifndef VERSECHECK_PRINT_JSONLINE_H
#define VERSECHECK_PRINT_JSONLINE_H

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>

// The object j as JSON text, without the line's end.
inline std::string jsontext(const nlohmann::ordered_json& j)
{
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The object j as a line on out.
inline void jsonline(std::ostream& out, const nlohmann::ordered_json& j) { out << jsontext(j) << '\n'; }

#endif
