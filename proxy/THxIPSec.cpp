/*
 * Turns allow-list entries into address and mask pairs and checks client addresses against them.
 * AssignList stores the entries and Rebuild clears the masks. AddEntries then turns each entry
 * into a mask through AddMask, which resolves the address with AddressToNumber and checks the mask
 * with MaskToNumber; entries that fail are removed. IsAllowed resolves the client address the same
 * way and asks the mask list.
 */
#include "proxy/THxIPSec.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>

bool THxIPMaskList::Matches(std::uint32_t address) const
{
    // An empty list admits every address, so this also holds when every entry was dropped.
    if (masks_.empty()) {
        return true;
    }
    for (const THxIPMask& mask : masks_) {
        if (mask.Matches(address)) {
            return true;
        }
    }
    return false;
}

std::optional<std::uint32_t> ParseDottedIPv4(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i) == QLatin1Char(' ')) {
        ++i;
    }
    std::uint32_t value = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (i >= n || text.at(i) != QLatin1Char('.')) {
                return std::nullopt;
            }
            ++i;
        }
        const qsizetype start = i;
        unsigned number = 0;
        // Up to four ASCII digits are read, so the length check below rejects a part like "0001"
        // before number can grow large.
        while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 0x80 && i - start < 4) {
            number = number * 10 + static_cast<unsigned>(text.at(i).unicode() - '0');
            ++i;
        }
        if (i == start || i - start > 3 || number > 255) {
            return std::nullopt;
        }
        value = (value << 8) | number;
    }
    while (i < n && text.at(i) == QLatin1Char(' ')) {
        ++i;
    }
    if (i != n) {
        return std::nullopt;
    }
    return value;
}

bool THxIPSec::IsContiguousMask(std::uint32_t mask)
{
    // Ones from the top, then only zeros: the inverted mask plus one is a power of two.
    const std::uint32_t inverted = ~mask;
    return (inverted & (inverted + 1)) == 0;
}

std::optional<std::uint32_t> THxIPSec::AddressToNumber(const QString& text)
{
    // Texts over 256 characters are refused before any name lookup.
    if (text.isEmpty() || text.size() > 256) {
        return std::nullopt;
    }
    const QString trimmed = text.trimmed();
    if (const auto dotted = ParseDottedIPv4(trimmed)) {
        return dotted;
    }
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    // Text that is not dotted is looked up as a host name, and only the first IPv4 result counts.
    const QHostInfo info = QHostInfo::fromName(trimmed);
    for (const QHostAddress& address : info.addresses()) {
        bool ok = false;
        const quint32 ipv4 = address.toIPv4Address(&ok);
        if (ok) {
            return ipv4;
        }
    }
    return std::nullopt;
}

std::uint32_t THxIPSec::MaskToNumber(const QString& text)
{
    // Only dotted text can be a mask, so a host name never reaches the resolver here.
    if (!ParseDottedIPv4(text)) {
        return 0;
    }
    const auto number = AddressToNumber(text);
    return number && IsContiguousMask(*number) ? *number : 0;
}

QStringList THxIPSec::LocalAddresses()
{
    QStringList addresses;
    const auto add = [&addresses](const QHostAddress& address) {
        bool ok = false;
        address.toIPv4Address(&ok);
        if (ok && !addresses.contains(address.toString())) {
            addresses << address.toString();
        }
    };
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        add(address);
    }
    for (const QHostAddress& address : QHostInfo::fromName(QHostInfo::localHostName()).addresses()) {
        add(address);
    }
    return addresses;
}

void THxIPSec::AssignList(const QStringList& list)
{
    allowed_ = list;
    Rebuild();
}

void THxIPSec::Rebuild()
{
    masks_.Clear();
    AddEntries(allowed_, true);
}

void THxIPSec::AddEntries(QStringList& list, bool expandLocalhost)
{
    // i advances only when an entry is kept; removing an entry moves the next one into position i.
    for (qsizetype i = 0; i < list.size();) {
        const QString entry = list.at(i);
        bool ok = false;
        if (expandLocalhost && entry.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
            QStringList local = LocalAddresses();
            AddEntries(local, false);
            ok = AddMask(QStringLiteral("127.0.0.1"), QStringLiteral("255.255.255.255"));
        } else if (!entry.contains(QLatin1Char('/'))) {
            ok = AddMask(entry, QStringLiteral("255.255.255.255"));
        } else if (entry.count(QLatin1Char('/')) == 1) {
            // An entry with more than one slash matches no branch, so ok stays false and the entry
            // is removed.
            ok = AddMask(entry.section(QLatin1Char('/'), 0, 0), entry.section(QLatin1Char('/'), 1, 1));
        }
        if (ok) {
            ++i;
        } else {
            list.removeAt(i);
        }
    }
}

bool THxIPSec::AddMask(const QString& address, const QString& mask)
{
    const auto a = AddressToNumber(address);
    const std::uint32_t m = MaskToNumber(mask);
    if (!a || m == 0) {
        return false;
    }
    masks_.Add(*a, m);
    return true;
}

bool THxIPSec::IsAllowed(const QString& address) const
{
    const auto number = AddressToNumber(address);
    return number && masks_.Matches(*number);
}
