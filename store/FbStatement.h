#pragma once

#include "store/FbClient.h"
#include "store/FbMessage.h"
#include "store/FbValue.h"

#include <map>
#include <string>
#include <vector>

namespace fb {

// Parameter values by upper-case name.
using ParamValues = std::map<std::string, FbValue, std::less<>>;

// One prepared statement of SQL dialect 1 with :NAME parameters.
class Statement
{
public:
    void Prepare(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
                 std::string_view sql);
    bool Prepared() const { return static_cast<bool>(statement_); }
    // Frees the statement on the server when it can; always drops it here.
    void Free() noexcept;

    const std::vector<std::string>& ParamNames() const { return paramNames_; }
    // The upper-case names (aliases) of the result's columns.
    const std::vector<std::string>& ColumnNames() const { return columnNames_; }
    Firebird::IMessageMetadata* Output() const { return output_.get(); }

    // Runs a select; the cursor is open on its first row's position.
    Ref<Firebird::IResultSet> OpenCursor(Firebird::ITransaction* transaction,
                                         const ParamValues& params);
    // Runs any other statement, or a select of one row, whose values it returns (the first row
    // of a select; none when it found nothing).
    std::vector<FbValue> Execute(Firebird::ITransaction* transaction, const ParamValues& params);
    // The same with one value for each parameter marker, in the order of ParamNames().
    std::vector<FbValue> ExecuteInOrder(Firebird::ITransaction* transaction,
                                        const std::vector<FbValue>& values);

private:
    std::vector<FbValue> Bind(const ParamValues& params) const;

    Ref<Firebird::IStatement> statement_;
    Ref<Firebird::IMessageMetadata> input_;
    InputLayout layout_;
    Ref<Firebird::IMessageMetadata> output_;
    std::vector<std::string> paramNames_;
    std::vector<std::string> columnNames_;
    bool isSelect_ = false;
};

// Reads the next row of a cursor; false at the end.
bool FetchRow(Firebird::IResultSet* cursor, Firebird::IMessageMetadata* output,
              std::vector<unsigned char>& buffer, std::vector<FbValue>& row);

// Closes a cursor, also when its connection is gone.
void CloseCursor(Ref<Firebird::IResultSet>& cursor) noexcept;

} // namespace fb
