/*
 * Scans the SQL once, copying quoted strings, quoted identifiers and comments through unchanged,
 * and replaces each :NAME outside them with a ? marker while recording the name in upper case.
 */
#include "store/NamedParams.h"

#include <cctype>

namespace {

bool IsNameChar(char c)
{
    // Letters, digits, underscore and dollar may follow the colon; the cast keeps isalnum defined
    // for bytes above 127.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

} // namespace

NamedParams ParseNamedParams(std::string_view sql)
{
    NamedParams result;
    result.Sql.reserve(sql.size());
    std::size_t i = 0;
    const auto copyUntil = [&](std::size_t end) {
        result.Sql.append(sql.substr(i, end - i));
        i = end;
    };
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            // A quote inside is written twice, which this loop reads as closing and reopening.
            const auto close = sql.find(c, i + 1);
            // An unclosed quote copies the rest of the statement as it is.
            copyUntil(close == std::string_view::npos ? sql.size() : close + 1);
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            const auto end = sql.find('\n', i);
            copyUntil(end == std::string_view::npos ? sql.size() : end + 1);
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            const auto end = sql.find("*/", i + 2);
            copyUntil(end == std::string_view::npos ? sql.size() : end + 2);
        } else if (c == ':' && i + 1 < sql.size() && IsNameChar(sql[i + 1])) {
            std::size_t end = i + 1;
            while (end < sql.size() && IsNameChar(sql[end])) {
                ++end;
            }
            // For example ':kayNo)' records KAYNO, appends ?, and resumes scanning at the ')'.
            std::string name(sql.substr(i + 1, end - i - 1));
            for (char& n : name) {
                n = static_cast<char>(std::toupper(static_cast<unsigned char>(n)));
            }
            result.Names.push_back(std::move(name));
            result.Sql.push_back('?');
            i = end;
        } else {
            result.Sql.push_back(c);
            ++i;
        }
    }
    return result;
}
