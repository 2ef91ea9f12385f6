#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// An error the database engine reported: its own message, as the client library formats it,
// and the codes of its status vector (isc_lock_conflict, isc_unique_key_violation, ...).
class DatabaseError : public std::runtime_error
{
public:
    DatabaseError(const std::string& message, std::vector<std::intptr_t> codes)
        : std::runtime_error(message), codes_(std::move(codes))
    {
    }

    bool Has(std::intptr_t code) const
    {
        for (const auto c : codes_) {
            if (c == code) {
                return true;
            }
        }
        return false;
    }

private:
    std::vector<std::intptr_t> codes_;
};
