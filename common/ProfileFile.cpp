#include "common/ProfileFile.h"

#include "common/TextOps.h"

#include <QFile>
#include <algorithm>
#include <vector>

namespace {

std::string_view TrimBlanks(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

std::string ReadProfileString(const QString& fileName, std::string_view section,
                              std::string_view key, std::string_view defaultValue)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::string(defaultValue);
    }
    const QByteArray content = file.readAll();
    std::string_view rest(content.constData(), static_cast<std::size_t>(content.size()));
    bool inSection = false;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        std::string_view line = TrimBlanks(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            const auto close = line.find(']');
            inSection = close != std::string_view::npos &&
                        SameTextNoCase(TrimBlanks(line.substr(1, close - 1)), section);
            continue;
        }
        const auto equals = line.find('=');
        if (!inSection || equals == std::string_view::npos ||
            !SameTextNoCase(TrimBlanks(line.substr(0, equals)), key)) {
            continue;
        }
        std::string_view value = TrimBlanks(line.substr(equals + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        return std::string(value);
    }
    return std::string(defaultValue);
}

bool WriteProfileString(const QString& fileName, std::string_view section, std::string_view key,
                        std::string_view value)
{
    QByteArray content;
    {
        QFile file(fileName);
        if (file.exists() && !file.open(QIODevice::ReadOnly)) {
            return false;
        }
        content = file.readAll();
    }
    std::vector<std::string> lines;
    std::string_view rest(content.constData(), static_cast<std::size_t>(content.size()));
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.emplace_back(line);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }

    const std::string entry = std::string(key) + "=" + std::string(value);
    bool inSection = false;
    std::ptrdiff_t sectionEnd = -1; // after the section's last non-empty line
    bool written = false;
    for (std::size_t i = 0; i < lines.size() && !written; ++i) {
        const std::string_view line = TrimBlanks(lines[i]);
        if (!line.empty() && line.front() == '[') {
            if (inSection) {
                break;
            }
            const auto close = line.find(']');
            inSection = close != std::string_view::npos &&
                        SameTextNoCase(TrimBlanks(line.substr(1, close - 1)), section);
            if (inSection) {
                sectionEnd = static_cast<std::ptrdiff_t>(i) + 1;
            }
            continue;
        }
        if (!inSection) {
            continue;
        }
        if (!line.empty()) {
            sectionEnd = static_cast<std::ptrdiff_t>(i) + 1;
        }
        const auto equals = line.find('=');
        if (!line.empty() && line.front() != ';' && equals != std::string_view::npos &&
            SameTextNoCase(TrimBlanks(line.substr(0, equals)), key)) {
            lines[i] = entry;
            written = true;
        }
    }
    if (!written) {
        if (sectionEnd >= 0) {
            lines.insert(lines.begin() + sectionEnd, entry);
        } else {
            lines.push_back("[" + std::string(section) + "]");
            lines.push_back(entry);
        }
    }

    QByteArray out;
    for (const std::string& line : lines) {
        out.append(line.data(), static_cast<qsizetype>(line.size()));
        out.append("\r\n");
    }
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(out) == out.size();
}
