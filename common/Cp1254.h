#pragma once

#include <QString>
#include <string>
#include <string_view>

// Windows-1254 (Turkish), the code page of the messages, the database and the settings file.
// Text stays in it as bytes; only the user interface turns it into QString.
QString FromCp1254(std::string_view bytes);

// Characters that Windows-1254 lacks become '?'.
std::string ToCp1254(const QString& text);
