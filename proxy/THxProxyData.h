#pragma once

#include <functional>
#include <string>

// A next-hop (upstream) proxy: used while Address is not empty. Writing a field with a new value
// raises OnChange; copying another record takes its four values without OnChange.
class THxProxyData
{
public:
    explicit THxProxyData(int port) : port_(port) {}

    const std::string& Address() const { return address_; }
    const std::string& Password() const { return password_; }
    int Port() const { return port_; }
    const std::string& Username() const { return username_; }

    void SetAddress(const std::string& value) { Set(address_, value); }
    void SetPassword(const std::string& value) { Set(password_, value); }
    void SetPort(int value) { Set(port_, value); }
    void SetUsername(const std::string& value) { Set(username_, value); }

    void Assign(const THxProxyData& other)
    {
        address_ = other.address_;
        port_ = other.port_;
        username_ = other.username_;
        password_ = other.password_;
    }

    std::function<void()> OnChange;

private:
    template <typename T>
    void Set(T& field, const T& value)
    {
        if (field != value) {
            field = value;
            if (OnChange) {
                OnChange();
            }
        }
    }

    std::string address_;
    std::string password_;
    int port_;
    std::string username_;
};
