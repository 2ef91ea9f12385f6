#pragma once

#include <QString>
#include <string>
#include <string_view>

// Reading a Windows profile (INI) file of Windows-1254 text: section and key names match
// without regard to letter case, the value is trimmed of spaces and tabs and loses one pair of
// enclosing quotes. A missing file, section or key gives defaultValue.
std::string ReadProfileString(const QString& fileName, std::string_view section,
                              std::string_view key, std::string_view defaultValue);

// Writes key=value into section of the file, creating the file, the section or the key when
// missing; every other line (other sections, keys, comments) stays as it was. False when the
// file cannot be written.
bool WriteProfileString(const QString& fileName, std::string_view section, std::string_view key,
                        std::string_view value);
