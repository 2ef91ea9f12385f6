#include "common/LocaleSettings.h"

#include <QLocale>

char DecimalSeparator()
{
    static const char separator = [] {
        const QString point = QLocale::system().decimalPoint();
        if (point.size() == 1 && point.at(0).unicode() > 0x20 && point.at(0).unicode() < 0x7F) {
            return static_cast<char>(point.at(0).unicode());
        }
        return '.';
    }();
    return separator;
}
