#pragma once

#include <string>
#include <string_view>
#include <vector>

// The capture buffer MMData: a text of lines that is never shown. Its text is its lines joined
// by CR LF; setting the text replaces all lines. After a successful decoding it holds one line
// of single-byte Windows-1254 text, one character per byte.
class CaptureBuffer
{
public:
    const std::vector<std::string>& Lines() const { return lines_; }
    int LineCount() const { return static_cast<int>(lines_.size()); }

    void Clear() { lines_.clear(); }
    void Append(std::string line) { lines_.push_back(std::move(line)); }

    std::string Text() const;
    // Splits text into lines at CR LF, LF or CR; a break at the very end adds no empty line.
    void SetText(std::string_view text);

private:
    std::vector<std::string> lines_;
};
