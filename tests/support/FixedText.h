#pragma once

#include <string>
#include <string_view>

// Lays values out at their 1-based positions in a text filled with spaces, so that a test names
// its fields instead of counting characters in a long literal.
class FixedText
{
public:
    explicit FixedText(std::size_t length = 0, char fill = ' ') : text_(length, fill) {}

    // Writes value from position on, growing the text when needed.
    FixedText& Put(std::size_t position, std::string_view value);
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};
