#pragma once

#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

// One admitted network: (address AND Mask) = Network.
class THxIPMask
{
public:
    THxIPMask(std::uint32_t address, std::uint32_t mask) : Network(address & mask), Mask(mask) {}
    bool Matches(std::uint32_t address) const { return (address & Mask) == Network; }

    std::uint32_t Network;
    std::uint32_t Mask;
};

// Admits an address when the list is empty or any entry matches.
class THxIPMaskList
{
public:
    void Add(std::uint32_t address, std::uint32_t mask) { masks_.emplace_back(address, mask); }
    void Clear() { masks_.clear(); }
    std::size_t Count() const { return masks_.size(); }
    const THxIPMask& Item(std::size_t index) const { return masks_.at(index); }
    bool Matches(std::uint32_t address) const;

private:
    std::vector<THxIPMask> masks_;
};

// The client address filter. Entries: "localhost" (any case: the machine's own IPv4 addresses
// and 127.0.0.1), a dotted IPv4 address or host name (one address), or address "/" dotted mask
// (a network; the mask contiguous and not 0.0.0.0). Entries that cannot be parsed or resolved
// are dropped from the list. Addresses are IPv4 numbers in host byte order.
class THxIPSec
{
public:
    // Copies the lines, rebuilds the masks and drops the unusable lines.
    void AssignList(const QStringList& list);
    const QStringList& AllowedIPList() const { return allowed_; }
    const THxIPMaskList& MaskList() const { return masks_; }

    bool IsAllowed(const QString& address) const;

    static bool IsContiguousMask(std::uint32_t mask);
    static std::uint32_t MaskToNumber(const QString& text); // 0 when not a usable mask
    // A dotted address as it stands, else the first IPv4 address of a host name (blocking).
    static std::optional<std::uint32_t> AddressToNumber(const QString& text);
    static bool MatchesNetwork(std::uint32_t address, std::uint32_t network, std::uint32_t mask)
    {
        return (address & mask) == (network & mask);
    }
    // The machine's own IPv4 addresses: its interfaces and what its host name resolves to.
    static QStringList LocalAddresses();

private:
    void Rebuild();
    void AddEntries(QStringList& list, bool expandLocalhost);
    bool AddMask(const QString& address, const QString& mask);

    QStringList allowed_;
    THxIPMaskList masks_;
};

// A dotted IPv4 address: optional leading spaces, four decimal parts of at most 255 separated by
// single dots, optional trailing spaces.
std::optional<std::uint32_t> ParseDottedIPv4(const QString& text);
