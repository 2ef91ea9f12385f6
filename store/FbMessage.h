#pragma once

#include "store/FbClient.h"
#include "store/FbValue.h"

#include <vector>

namespace fb {

// The layout of a statement's input message for one set of value types; a statement keeps the
// last one and builds a new one only when the values need other types or longer texts.
struct InputLayout
{
    std::vector<std::pair<std::size_t, unsigned>> Signature; // value kind and length
    Ref<Firebird::IMessageMetadata> Metadata;
};

// An input message for a prepared statement: the statement's own parameter description with
// each parameter's type taken from the value sent (the engine converts to the column's type),
// and the buffer laid out by it.
class InputMessage
{
public:
    InputMessage(Firebird::IMessageMetadata* described, const std::vector<FbValue>& values,
                 InputLayout& layout);

    Firebird::IMessageMetadata* Metadata() const { return metadata_; }
    unsigned char* Buffer() { return buffer_.empty() ? nullptr : buffer_.data(); }

private:
    Firebird::IMessageMetadata* metadata_ = nullptr;
    std::vector<unsigned char> buffer_;
};

// The values of one fetched row, column by column, as the statement's output metadata lays it.
std::vector<FbValue> ReadRow(Firebird::IMessageMetadata* metadata, const unsigned char* buffer);

// Date conversions between the engine's timestamp and a day count from 30 December 1899.
ISC_TIMESTAMP ToTimestamp(const FbDateTime& value);
FbDateTime FromTimestamp(const ISC_TIMESTAMP& value);

} // namespace fb
