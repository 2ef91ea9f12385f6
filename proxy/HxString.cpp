/*
 * Splits text into numbered elements at a one-character delimiter and cuts substrings by character
 * count. Each routine stands alone and returns its own copy of the piece.
 */
#include "proxy/HxString.h"

#include <algorithm>

std::size_t ElementCount(std::string_view text, char delimiter)
{
    if (text.empty()) {
        return 0;
    }
    // There is one more element than there are delimiters. "a,,b" has two commas, so it has three
    // elements and the middle one is empty. A lone "," has two empty elements.
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), delimiter));
}

std::string ElementAt(std::string_view text, std::size_t n, char delimiter)
{
    if (n == 0) {
        return {};
    }
    std::size_t start = 0;
    // Skips n-1 delimiters. For "a,b,c" with n=3, start moves to 2 and then to 4, so the element
    // is "c".
    for (std::size_t i = 1; i < n; ++i) {
        const auto at = text.find(delimiter, start);
        if (at == std::string_view::npos) {
            return {};
        }
        start = at + 1;
    }
    const auto end = text.find(delimiter, start);
    // When no delimiter follows, the element runs to the end of the text.
    return std::string(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
}

std::string FirstElement(std::string_view text, char delimiter)
{
    return ElementAt(text, 1, delimiter);
}

std::string LastElement(std::string_view text, char delimiter)
{
    const auto at = text.rfind(delimiter);
    // A text without the delimiter is its own last element.
    return std::string(at == std::string_view::npos ? text : text.substr(at + 1));
}

std::string AfterElements(std::string_view text, std::size_t n, char delimiter)
{
    std::size_t start = 0;
    // With n=0, or with fewer than n delimiters, the whole text comes back rather than an empty
    // one: "a,b" with n=2 gives "a,b".
    for (std::size_t i = 0; i < n; ++i) {
        const auto at = text.find(delimiter, start);
        if (at == std::string_view::npos) {
            return std::string(text);
        }
        start = at + 1;
    }
    return std::string(text.substr(start));
}

std::string LeftChars(std::string_view text, std::size_t n)
{
    return std::string(text.substr(0, n));
}

std::string RightChars(std::string_view text, std::size_t n)
{
    // An n at or past the size gives the whole text.
    return std::string(text.size() <= n ? text : text.substr(text.size() - n));
}

std::string AfterChars(std::string_view text, std::size_t n)
{
    return text.size() <= n ? std::string() : std::string(text.substr(n));
}
