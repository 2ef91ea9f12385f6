#include "common/TextOps.h"

#include <algorithm>
#include <cctype>

std::string CopyText(std::string_view text, std::ptrdiff_t start, std::ptrdiff_t count)
{
    const auto size = static_cast<std::ptrdiff_t>(text.size());
    start = std::max<std::ptrdiff_t>(start, 1);
    if (count <= 0 || start > size) {
        return {};
    }
    const auto available = size - start + 1;
    return std::string(text.substr(static_cast<std::size_t>(start - 1),
                                   static_cast<std::size_t>(std::min(count, available))));
}

void DeleteText(std::string& text, std::ptrdiff_t start, std::ptrdiff_t count)
{
    const auto size = static_cast<std::ptrdiff_t>(text.size());
    if (count <= 0 || start < 1 || start > size) {
        return;
    }
    const auto available = size - start + 1;
    text.erase(static_cast<std::size_t>(start - 1),
               static_cast<std::size_t>(std::min(count, available)));
}

std::size_t PosText(std::string_view what, std::string_view text)
{
    const auto at = text.find(what);
    return at == std::string_view::npos ? 0 : at + 1;
}

std::string_view TrimText(std::string_view text)
{
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string UpperAscii(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return upper;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool SameTextNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && StartsWithNoCase(a, b);
}

bool ContainsNoCase(std::string_view text, std::string_view word)
{
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
        if (StartsWithNoCase(text.substr(i), word)) {
            return true;
        }
    }
    return false;
}

QString TrimBlanksAndControls(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= 0x20) {
        ++first;
    }
    while (last > first && text.at(last - 1).unicode() <= 0x20) {
        --last;
    }
    return text.mid(first, last - first);
}
