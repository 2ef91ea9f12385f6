/*
 * Converts between the buffer's list of lines and one text, joining with CR LF and splitting at CR
 * LF, LF or CR.
 */
#include "capture/CaptureBuffer.h"

std::string CaptureBuffer::Text() const
{
    // A single line is returned as it is, with no joining.
    if (lines_.size() == 1) {
        return lines_.front();
    }
    std::string text;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i > 0) {
            text += "\r\n";
        }
        text += lines_[i];
    }
    return text;
}

void CaptureBuffer::SetText(std::string_view text)
{
    lines_.clear();
    std::size_t start = 0;
    while (start < text.size()) {
        // A plain scan: find_first_of would search the two-character set at every position.
        std::size_t end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') {
            ++end;
        }
        if (end == text.size()) {
            lines_.emplace_back(text.substr(start));
            break;
        }
        lines_.emplace_back(text.substr(start, end - start));
        start = end + 1;
        // A CR followed by LF counts as one break, so "A\r\nB\r" gives "A" and "B", while "A\r\rB"
        // gives "A", "" and "B".
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') {
            ++start;
        }
    }
}
