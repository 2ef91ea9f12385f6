/*
 * Statement wraps one prepared statement: Prepare parses named parameters, prepares the positional
 * text, and keeps its input and output metadata, its kind and its upper-cased column aliases. Bind
 * turns a name-to-value map into values in parameter order. OpenCursor and ExecuteInOrder build an
 * InputMessage that reuses the stored layout_, and then either return a cursor or run the
 * statement and return its single row. FetchRow and CloseCursor work on the cursors that
 * OpenCursor returns. Prepare must come first, since every other call uses the stored statement
 * and metadata.
 */
#include "store/FbStatement.h"

#include "common/TextOps.h"

#include "store/FbMessage.h"
#include "store/NamedParams.h"

#include <cctype>
#include <ibase.h>

namespace fb {

namespace {

// Every statement is prepared with this dialect.
constexpr unsigned SqlDialect = 1;

} // namespace

void Statement::Prepare(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
                        std::string_view sql)
{
    // The previous statement and its layout are released before a new one replaces them.
    Free();
    NamedParams parsed = ParseNamedParams(sql);
    Status status;
    statement_.Reset(attachment->prepare(status.Get(), transaction,
                                         static_cast<unsigned>(parsed.Sql.size()),
                                         parsed.Sql.c_str(), SqlDialect,
                                         Firebird::IStatement::PREPARE_PREFETCH_METADATA));
    status.Check();
    input_.Reset(statement_->getInputMetadata(status.Get()));
    status.Check();
    output_.Reset(statement_->getOutputMetadata(status.Get()));
    status.Check();
    paramNames_ = std::move(parsed.Names);
    // The statement's kind decides which path ExecuteInOrder takes.
    isSelect_ = statement_->getType(status.Get()) == isc_info_sql_stmt_select;
    status.Check();

    columnNames_.clear();
    const unsigned count = output_->getCount(status.Get());
    status.Check();
    for (unsigned i = 0; i < count; ++i) {
        const char* alias = output_->getAlias(status.Get(), i);
        status.Check();
        // Column names are stored upper-cased, and a missing alias is stored as an empty name.
        columnNames_.push_back(UpperAscii(alias ? alias : ""));
    }
}

void Statement::Free() noexcept
{
    if (statement_) {
        Status status;
        statement_->free(status.Get());
        if (!status.Failed()) {
            // A successful free releases the object itself, so the reference is dropped without
            // calling release; after a failed free, Reset releases it instead.
            statement_.Forget();
        }
    }
    statement_.Reset();
    input_.Reset();
    // The layout was built from the old input metadata, so it must not be used with the next
    // statement.
    layout_ = {};
    output_.Reset();
}

std::vector<FbValue> Statement::Bind(const ParamValues& params) const
{
    std::vector<FbValue> values;
    values.reserve(paramNames_.size());
    for (const std::string& name : paramNames_) {
        const auto it = params.find(name);
        // A name that is not in the map gets a default-constructed value. A name that appears
        // twice in the text gets the same value at each of its positions.
        values.push_back(it == params.end() ? FbValue() : it->second);
    }
    return values;
}

Ref<Firebird::IResultSet> Statement::OpenCursor(Firebird::ITransaction* transaction,
                                                const ParamValues& params)
{
    InputMessage input(input_.get(), Bind(params), layout_);
    Status status;
    Ref<Firebird::IResultSet> cursor(statement_->openCursor(
        status.Get(), transaction, input.Metadata(), input.Buffer(), output_.get(), 0));
    status.Check();
    return cursor;
}

std::vector<FbValue> Statement::Execute(Firebird::ITransaction* transaction,
                                        const ParamValues& params)
{
    return ExecuteInOrder(transaction, Bind(params));
}

std::vector<FbValue> Statement::ExecuteInOrder(Firebird::ITransaction* transaction,
                                               const std::vector<FbValue>& values)
{
    InputMessage input(input_.get(), values, layout_);
    Status status;
    // A statement without output columns is simply executed and returns an empty row.
    if (columnNames_.empty()) {
        statement_->execute(status.Get(), transaction, input.Metadata(), input.Buffer(), nullptr,
                            nullptr);
        status.Check();
        return {};
    }
    std::vector<unsigned char> output(output_->getMessageLength(status.Get()));
    status.Check();
    if (isSelect_) {
        // Through a cursor: the engine answers a select run as a singleton by raising and
        // catching an exception of its own each time, which costs more than the select.
        Ref<Firebird::IResultSet> cursor(statement_->openCursor(
            status.Get(), transaction, input.Metadata(), input.Buffer(), output_.get(), 0));
        status.Check();
        const int fetched = cursor->fetchNext(status.Get(), output.data());
        CloseCursor(cursor); // on a status of its own: a failed fetch is still reported below
        status.Check();
        // When no row is found, the result is empty, the same as for a statement that has no
        // columns.
        if (fetched != Firebird::IStatus::RESULT_OK) {
            return {};
        }
        return ReadRow(output_.get(), output.data());
    }
    // A statement that is not a select but still has output columns, such as EXECUTE PROCEDURE or
    // INSERT ... RETURNING, returns its single row directly.
    statement_->execute(status.Get(), transaction, input.Metadata(), input.Buffer(),
                        output_.get(), output.data());
    status.Check();
    return ReadRow(output_.get(), output.data());
}

bool FetchRow(Firebird::IResultSet* cursor, Firebird::IMessageMetadata* output,
              std::vector<unsigned char>& buffer, std::vector<FbValue>& row)
{
    Status status;
    const unsigned length = output->getMessageLength(status.Get());
    status.Check();
    // The caller's buffer is reused from fetch to fetch and is resized to the current message
    // length.
    buffer.resize(length);
    const int result = cursor->fetchNext(status.Get(), buffer.data());
    status.Check();
    // At the end of the data the function returns false and leaves row unchanged.
    if (result != Firebird::IStatus::RESULT_OK) {
        return false;
    }
    row = ReadRow(output, buffer.data());
    return true;
}

void CloseCursor(Ref<Firebird::IResultSet>& cursor) noexcept
{
    if (cursor) {
        Status status;
        cursor->close(status.Get());
        // This uses the same rule as Free: a successful close frees the cursor itself, and
        // otherwise Reset releases the reference.
        if (!status.Failed()) {
            cursor.Forget();
        }
    }
    cursor.Reset();
}

} // namespace fb
