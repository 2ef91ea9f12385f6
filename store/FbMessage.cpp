/*
 * Converts between the program's FbValue rows and the engine's binary messages. For input,
 * Signature records each value's kind and text length, and BuildLayout derives message metadata
 * from the statement's own description whenever that signature changes. InputMessage then fills a
 * buffer laid out by that metadata. ReadRow goes the other way, decoding each column of a fetched
 * buffer by its type, scale and null flag. Dates are day counts with 30 December 1899 as day 0.
 */
#include "store/FbMessage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ibase.h>

namespace fb {

namespace {

// ISC_DATE counts days from 17 November 1858; 30 December 1899 is its day 15018.
constexpr int DayZeroAsIscDate = 15018;
// ISC_TIME counts ten-thousandths of a second, so there are 86400 × 10000 = 864,000,000 ticks in a
// day.
constexpr double TicksPerDay = 86400.0 * ISC_TIME_SECONDS_PRECISION;

template <typename T>
void Store(unsigned char* at, T value)
{
    // memcpy writes at any offset without depending on alignment or type aliasing.
    std::memcpy(at, &value, sizeof value);
}

template <typename T>
T Load(const unsigned char* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The wire type and length for a value that is not null. A text is sent as VARYING at least as
// long as the parameter was described, so that the layout stays the same from row to row; a
// longer text goes as it is and the engine decides whether it fits.
void DescribeValue(Firebird::IMetadataBuilder* builder, Status& status, unsigned index,
                   const FbValue& value, unsigned length)
{
    if (std::holds_alternative<std::int64_t>(value)) {
        // Adding 1 to a wire type marks it nullable, so the same layout can also carry a null in
        // that slot.
        builder->setType(status.Get(), index, SQL_INT64 + 1);
        builder->setLength(status.Get(), index, sizeof(ISC_INT64));
    } else if (std::holds_alternative<double>(value)) {
        builder->setType(status.Get(), index, SQL_DOUBLE + 1);
        builder->setLength(status.Get(), index, sizeof(double));
    } else if (std::holds_alternative<std::string>(value)) {
        builder->setType(status.Get(), index, SQL_VARYING + 1);
        builder->setLength(status.Get(), index, length);
    } else if (std::holds_alternative<FbDateTime>(value)) {
        builder->setType(status.Get(), index, SQL_TIMESTAMP + 1);
        builder->setLength(status.Get(), index, sizeof(ISC_TIMESTAMP));
    }
    // With scale 0, integers are sent as exact whole values and the engine does the conversion to
    // the column's type.
    builder->setScale(status.Get(), index, 0);
    status.Check();
}

std::vector<std::pair<std::size_t, unsigned>> Signature(Firebird::IMessageMetadata* described,
                                                         const std::vector<FbValue>& values,
                                                         Status& status)
{
    std::vector<std::pair<std::size_t, unsigned>> signature;
    signature.reserve(values.size());
    for (unsigned i = 0; i < values.size(); ++i) {
        unsigned length = 0;
        if (const auto* text = std::get_if<std::string>(&values[i])) {
            const unsigned declared = described->getLength(status.Get(), i);
            status.Check();
            // For example, a VARCHAR(20) parameter holding "ABC" gets length 20, and a
            // 25-character text gets 25. The 1 keeps an empty text from getting length 0 when the
            // declared length is 0.
            length = std::max({declared, static_cast<unsigned>(text->size()), 1u});
        }
        // Values that are not text carry length 0, so only a change of kind or of text length
        // produces a new signature.
        signature.emplace_back(values[i].index(), length);
    }
    return signature;
}

void BuildLayout(Firebird::IMessageMetadata* described, const std::vector<FbValue>& values,
                 InputLayout& layout, Status& status)
{
    Ref<Firebird::IMetadataBuilder> builder(described->getBuilder(status.Get()));
    status.Check();
    for (unsigned i = 0; i < values.size(); ++i) {
        if (IsNull(values[i])) {
            // Keep the described type, made nullable.
            const unsigned type = described->getType(status.Get(), i);
            // The described type, with its nullable bit set, keeps the slot valid while the null
            // indicator carries the null.
            builder->setType(status.Get(), i, type | 1);
            status.Check();
        } else {
            // This reads layout.Signature, so the caller must store the new signature before
            // building.
            DescribeValue(builder.get(), status, i, values[i], layout.Signature[i].second);
        }
    }
    layout.Metadata.Reset(builder->getMetadata(status.Get()));
    status.Check();
}

} // namespace

ISC_TIMESTAMP ToTimestamp(const FbDateTime& value)
{
    // floor keeps the time part positive for dates before day 0. For example, -0.25 gives date
    // 15017 with a time of 0.75 of a day.
    const double whole = std::floor(value.Days);
    ISC_TIMESTAMP timestamp{};
    timestamp.timestamp_date = static_cast<ISC_DATE>(whole) + DayZeroAsIscDate;
    // For example, 1.5 gives date 15019 and time 0.5 × 864,000,000 = 432,000,000.
    timestamp.timestamp_time = static_cast<ISC_TIME>(std::llround((value.Days - whole) * TicksPerDay));
    return timestamp;
}

FbDateTime FromTimestamp(const ISC_TIMESTAMP& value)
{
    // This is the inverse of ToTimestamp: date 15019 with time 432,000,000 gives back 1.5.
    return {static_cast<double>(value.timestamp_date - DayZeroAsIscDate) +
            static_cast<double>(value.timestamp_time) / TicksPerDay};
}

InputMessage::InputMessage(Firebird::IMessageMetadata* described,
                           const std::vector<FbValue>& values, InputLayout& layout)
{
    Status status;
    const unsigned count = described->getCount(status.Get());
    status.Check();
    // Values are matched to parameters by position, so a different count is refused before any
    // buffer is built.
    if (count != values.size()) {
        throw DatabaseError("parameter count mismatch", {});
    }
    auto signature = Signature(described, values, status);
    // A later row whose kinds match and whose texts fit the same lengths reuses the stored
    // metadata without rebuilding it.
    if (!layout.Metadata || signature != layout.Signature) {
        layout.Signature = std::move(signature);
        BuildLayout(described, values, layout, status);
    }
    metadata_ = layout.Metadata.get();

    // The buffer is zero-filled, so the data area of a null value stays zero.
    buffer_.assign(metadata_->getMessageLength(status.Get()), 0);
    status.Check();
    for (unsigned i = 0; i < count; ++i) {
        unsigned char* data = buffer_.data() + metadata_->getOffset(status.Get(), i);
        unsigned char* null = buffer_.data() + metadata_->getNullOffset(status.Get(), i);
        status.Check();
        const FbValue& value = values[i];
        // An indicator of -1 tells the engine that the value is null, whatever the data area
        // holds.
        Store<short>(null, IsNull(value) ? -1 : 0);
        if (const auto* integer = std::get_if<std::int64_t>(&value)) {
            Store<ISC_INT64>(data, *integer);
        } else if (const auto* number = std::get_if<double>(&value)) {
            Store<double>(data, *number);
        } else if (const auto* text = std::get_if<std::string>(&value)) {
            // VARYING data is a 2-byte length followed by the bytes. The slot was sized from a
            // length at least as large as the text, so the copy fits.
            Store<ISC_USHORT>(data, static_cast<ISC_USHORT>(text->size()));
            std::memcpy(data + sizeof(ISC_USHORT), text->data(), text->size());
        } else if (const auto* date = std::get_if<FbDateTime>(&value)) {
            Store<ISC_TIMESTAMP>(data, ToTimestamp(*date));
        }
    }
}

std::vector<FbValue> ReadRow(Firebird::IMessageMetadata* metadata, const unsigned char* buffer)
{
    Status status;
    const unsigned count = metadata->getCount(status.Get());
    status.Check();
    std::vector<FbValue> row;
    row.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        const unsigned char* data = buffer + metadata->getOffset(status.Get(), i);
        const unsigned char* null = buffer + metadata->getNullOffset(status.Get(), i);
        // The nullable bit is cleared so that each type matches a single case below.
        const unsigned type = metadata->getType(status.Get(), i) & ~1u;
        const unsigned length = metadata->getLength(status.Get(), i);
        const int scale = metadata->getScale(status.Get(), i);
        status.Check();
        // A nonzero null indicator adds a default-constructed value and skips decoding.
        if (Load<short>(null) != 0) {
            row.emplace_back();
            continue;
        }
        const auto scaled = [scale](ISC_INT64 raw) -> FbValue {
            if (scale == 0) {
                return raw;
            }
            // For example, NUMERIC(15,2) raw 12345 with scale -2 becomes 123.45 as a double, while
            // a scale of 0 keeps an exact integer.
            return static_cast<double>(raw) * std::pow(10.0, scale);
        };
        switch (type) {
        case SQL_TEXT:
            // CHAR is returned at its full described length, padding included.
            row.emplace_back(std::string(reinterpret_cast<const char*>(data), length));
            break;
        case SQL_VARYING:
            row.emplace_back(std::string(reinterpret_cast<const char*>(data) + sizeof(ISC_USHORT),
                                         Load<ISC_USHORT>(data)));
            break;
        case SQL_SHORT:
            row.push_back(scaled(Load<ISC_SHORT>(data)));
            break;
        case SQL_LONG:
            row.push_back(scaled(Load<ISC_LONG>(data)));
            break;
        case SQL_INT64:
            row.push_back(scaled(Load<ISC_INT64>(data)));
            break;
        case SQL_FLOAT:
            row.emplace_back(static_cast<double>(Load<float>(data)));
            break;
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            row.emplace_back(Load<double>(data));
            break;
        case SQL_TIMESTAMP:
            row.emplace_back(FromTimestamp(Load<ISC_TIMESTAMP>(data)));
            break;
        case SQL_TYPE_DATE:
            // A DATE has no time part, so it converts as midnight.
            row.emplace_back(FromTimestamp({Load<ISC_DATE>(data), 0}));
            break;
        case SQL_TYPE_TIME:
            // A TIME becomes a fraction of a day with no date part; for example, 432,000,000 ticks
            // gives 0.5.
            row.emplace_back(FbDateTime{Load<ISC_TIME>(data) / TicksPerDay});
            break;
        case SQL_BOOLEAN:
            // Booleans come back as the integers 0 or 1.
            row.emplace_back(static_cast<std::int64_t>(*data != 0));
            break;
        default:
            // Any other type, BLOB for example, ends the read with an error.
            throw DatabaseError("unsupported column type " + std::to_string(type), {});
        }
    }
    return row;
}

} // namespace fb
