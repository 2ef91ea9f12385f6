#include "common/TextOps.h"

#include <algorithm>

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
