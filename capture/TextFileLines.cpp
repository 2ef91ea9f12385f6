#include "capture/TextFileLines.h"

#include <string>

void ReadTextFileLines(std::string_view content, const std::function<void(std::string&&)>& onLine)
{
    constexpr char endOfFile = 0x1A;
    const auto nextSpecial = [content](std::size_t from) {
        while (from < content.size() && content[from] != '\n' && content[from] != '\r' &&
               content[from] != endOfFile) {
            ++from;
        }
        return from < content.size() ? from : std::string_view::npos;
    };
    std::size_t pos = 0;
    while (pos < content.size() && content[pos] != endOfFile) {
        std::string line;
        for (;;) {
            const auto stop = nextSpecial(pos);
            if (stop == std::string_view::npos) {
                line.append(content.substr(pos));
                pos = content.size();
                break;
            }
            line.append(content.substr(pos, stop - pos));
            pos = stop + 1;
            const char c = content[stop];
            if (c == '\n') {
                break;
            }
            if (c == '\r') {
                if (pos < content.size() && content[pos] == '\n') {
                    ++pos;
                    break;
                }
                continue; // a lone CR is dropped
            }
            const auto lf = content.find('\n', pos); // 0x1A inside a line
            pos = lf == std::string_view::npos ? content.size() : lf + 1;
            break;
        }
        onLine(std::move(line));
    }
}
