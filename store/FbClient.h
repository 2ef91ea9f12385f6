#pragma once

#include "store/DatabaseError.h"

#include <csignal>
#include <firebird/Interface.h>
#include <utility>

// The thin layer over the Firebird client's object interface: the master and utility
// interfaces, one status wrapper that turns an engine error into DatabaseError, and an owning
// handle that releases an interface exactly once.
namespace fb {

Firebird::IMaster* Master();
Firebird::IUtil* Util();

// Keeps the process's handling of SIGINT and SIGTERM as it was before the scope. The client
// library installs its own handlers when it first attaches or creates a database; they shut
// every connection down from a thread of their own while the program may still be using them.
// The program decides how a signal ends it and closes its connections itself.
class KeepSignalHandling
{
public:
    KeepSignalHandling();
    ~KeepSignalHandling();
    KeepSignalHandling(const KeepSignalHandling&) = delete;
    KeepSignalHandling& operator=(const KeepSignalHandling&) = delete;

private:
#ifndef _WIN32
    struct sigaction interrupt_ {};
    struct sigaction terminate_ {};
#endif
};

class Status
{
public:
    Status();
    ~Status();
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    Firebird::CheckStatusWrapper* operator&() { return &wrapper_; }
    Firebird::CheckStatusWrapper* Get() { return &wrapper_; }

    bool Failed() const;
    // Throws the error of the last call, if it failed; clears the status either way.
    void Check();
    DatabaseError Error();

private:
    Firebird::IStatus* status_;
    Firebird::CheckStatusWrapper wrapper_;
};

// Owns one reference to a reference-counted interface. Calls that free the object themselves on
// success (commit, detach, close, free) are followed by Forget.
template <typename T>
class Ref
{
public:
    Ref() = default;
    explicit Ref(T* p) : p_(p) {}
    ~Ref() { Reset(); }
    Ref(Ref&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    Ref& operator=(Ref&& other) noexcept
    {
        if (this != &other) {
            Reset();
            p_ = std::exchange(other.p_, nullptr);
        }
        return *this;
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

    void Reset(T* p = nullptr)
    {
        if (p_) {
            p_->release();
        }
        p_ = p;
    }
    void Forget() { p_ = nullptr; }

private:
    T* p_ = nullptr;
};

// A parameter block (DPB, TPB) built with the client's own builder.
class ParameterBlock
{
public:
    explicit ParameterBlock(unsigned kind);
    ~ParameterBlock();
    ParameterBlock(const ParameterBlock&) = delete;
    ParameterBlock& operator=(const ParameterBlock&) = delete;

    ParameterBlock& Tag(unsigned char tag);
    ParameterBlock& Int(unsigned char tag, int value);
    ParameterBlock& String(unsigned char tag, const std::string& value);

    const unsigned char* Buffer();
    unsigned Length();

private:
    Status status_;
    Firebird::IXpbBuilder* builder_;
};

} // namespace fb
