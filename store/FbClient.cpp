/*
 * Wraps the Firebird client's object interface. Master is fetched once and is the source of the
 * utility interface and of each Status. Each Status owns an engine status object behind a
 * CheckStatusWrapper, and Check turns a failed call into DatabaseError. ParameterBlock drives the
 * client's builder and checks its status after every call.
 */
#include "store/FbClient.h"

#include <array>

namespace fb {

Firebird::IMaster* Master()
{
    // A function-local static, so the interface is fetched on the first call only and the pointer
    // is reused afterwards.
    static Firebird::IMaster* master = Firebird::fb_get_master_interface();
    return master;
}

Firebird::IUtil* Util()
{
    return Master()->getUtilInterface();
}

// Only the handlers are saved here; the destructor puts them back after the client may have
// replaced them.
KeepSignalHandling::KeepSignalHandling()
{
#ifndef _WIN32
    ::sigaction(SIGINT, nullptr, &interrupt_);
    ::sigaction(SIGTERM, nullptr, &terminate_);
#endif
}

KeepSignalHandling::~KeepSignalHandling()
{
#ifndef _WIN32
    ::sigaction(SIGINT, &interrupt_, nullptr);
    ::sigaction(SIGTERM, &terminate_, nullptr);
#endif
}

Status::Status() : status_(Master()->getStatus()), wrapper_(status_) {}

Status::~Status()
{
    status_->dispose();
}

bool Status::Failed() const
{
    // Only the error bits count, so a call that left just warnings has not failed.
    return (wrapper_.getState() & Firebird::IStatus::STATE_ERRORS) != 0;
}

DatabaseError Status::Error()
{
    std::array<char, 2048> text{};
    // The formatted text is cut to fit the 2048-byte buffer; the buffer is zero-filled, so it
    // stays terminated.
    Util()->formatStatus(text.data(), static_cast<unsigned>(text.size()), &wrapper_);
    std::vector<std::intptr_t> codes;
    // The vector holds pairs of kind and value that end at isc_arg_end. For example {isc_arg_gds,
    // A, isc_arg_string, p, isc_arg_gds, B, isc_arg_end} yields the codes [A, B].
    for (const ISC_STATUS* s = wrapper_.getErrors(); s && *s != isc_arg_end; s += 2) {
        if (s[0] == isc_arg_gds) {
            codes.push_back(s[1]);
        }
        if (s[0] == isc_arg_cstring) {
            // A cstring takes three slots, so one extra step is needed to stay aligned on the next
            // kind.
            s += 1; // cstring carries a length and a pointer
        }
    }
    return DatabaseError(text.data(), std::move(codes));
}

void Status::Check()
{
    if (Failed()) {
        // The error is built before init, since init clears the vector that Error reads.
        DatabaseError error = Error();
        wrapper_.init();
        throw error;
    }
    wrapper_.init();
}

ParameterBlock::ParameterBlock(unsigned kind)
    : builder_(Util()->getXpbBuilder(status_.Get(), kind, nullptr, 0))
{
    status_.Check();
}

ParameterBlock::~ParameterBlock()
{
    builder_->dispose();
}

ParameterBlock& ParameterBlock::Tag(unsigned char tag)
{
    builder_->insertTag(status_.Get(), tag);
    status_.Check();
    return *this;
}

ParameterBlock& ParameterBlock::Int(unsigned char tag, int value)
{
    builder_->insertInt(status_.Get(), tag, value);
    status_.Check();
    return *this;
}

ParameterBlock& ParameterBlock::String(unsigned char tag, const std::string& value)
{
    builder_->insertString(status_.Get(), tag, value.c_str());
    status_.Check();
    return *this;
}

const unsigned char* ParameterBlock::Buffer()
{
    const unsigned char* buffer = builder_->getBuffer(status_.Get());
    status_.Check();
    return buffer;
}

unsigned ParameterBlock::Length()
{
    const unsigned length = builder_->getBufferLength(status_.Get());
    status_.Check();
    return length;
}

} // namespace fb
