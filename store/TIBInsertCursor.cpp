/*
 * Implements the insert-only cursor: Open prepares the select once to learn the column names,
 * Append clears the one-row buffer, SetField fills it by name, and Post draws a key when needed,
 * maps insert parameters to columns and runs the insert in the shared transaction.
 */
#include "store/TIBInsertCursor.h"

#include "common/TextOps.h"

#include "store/TIBDatabase.h"
#include "store/TIBTransaction.h"

#include <stdexcept>

TIBInsertCursor::TIBInsertCursor(TIBDatabase& database, TIBTransaction& transaction,
                                 Statements statements)
    : TIBDataSet(database, transaction), sql_(std::move(statements))
{
}

TIBInsertCursor::~TIBInsertCursor()
{
    Close();
    Unprepare();
}

void TIBInsertCursor::Open()
{
    if (Active()) {
        return;
    }
    StartTransactionIfInactive();
    // Preparing only once keeps the column list across Close and reopen; only Unprepare forces a
    // new prepare.
    if (!select_.Prepared()) {
        select_.Prepare(Database().Attachment(), Transaction().Handle(), sql_.SelectSQL);
        columns_ = select_.ColumnNames();
    }
    // The select, with its key parameter null, would read nothing: it is prepared for the
    // description of the columns and never needs to run.
    row_.assign(columns_.size(), FbValue());
    state_ = State::Browse;
}

void TIBInsertCursor::Close() noexcept
{
    state_ = State::Inactive;
}

void TIBInsertCursor::Unprepare() noexcept
{
    select_.Free();
    insert_.Free();
    generator_.Free();
}

void TIBInsertCursor::Append()
{
    if (!Active()) {
        Open();
    }
    row_.assign(columns_.size(), FbValue());
    state_ = State::Insert;
}

void TIBInsertCursor::Cancel()
{
    // Outside Insert state this does nothing, so calling it after a completed Post keeps the
    // posted row.
    if (state_ == State::Insert) {
        row_.assign(columns_.size(), FbValue());
        state_ = State::Browse;
    }
}

std::size_t TIBInsertCursor::ColumnIndex(std::string_view name) const
{
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        // Column names match case-insensitively; an unknown name throws logic_error, not
        // DatabaseError.
        if (SameTextNoCase(columns_[i], name)) {
            return i;
        }
    }
    throw std::logic_error("TIBInsertCursor: no column " + UpperAscii(name));
}

void TIBInsertCursor::SetField(std::string_view name, FbValue value)
{
    if (state_ != State::Insert) {
        throw std::logic_error("TIBInsertCursor: " + std::string(name) + " set outside Append");
    }
    row_[ColumnIndex(name)] = std::move(value);
}

FbValue TIBInsertCursor::FieldByName(std::string_view name) const
{
    return row_[ColumnIndex(name)];
}

void TIBInsertCursor::Post()
{
    if (state_ != State::Insert) {
        return;
    }
    StartTransactionIfInactive();
    Firebird::ITransaction* transaction = Transaction().Handle();
    Firebird::IAttachment* attachment = Database().Attachment();

    if (!sql_.KeyField.empty() && IsNull(row_[ColumnIndex(sql_.KeyField)])) {
        if (!generator_.Prepared()) {
            generator_.Prepare(attachment, transaction,
                               "SELECT GEN_ID(" + sql_.Generator + ", 1) FROM RDB$DATABASE");
        }
        const std::vector<FbValue> next = generator_.Execute(transaction, {});
        // If the generator select returns no row, the key stays null.
        row_[ColumnIndex(sql_.KeyField)] = next.empty() ? FbValue() : next.front();
    }

    if (!insert_.Prepared()) {
        insert_.Prepare(attachment, transaction, sql_.InsertSQL);
        insertColumns_.clear();
        // Each parameter marker is mapped to a column index; a name used twice maps to the same
        // column twice.
        for (const std::string& name : insert_.ParamNames()) {
            insertColumns_.push_back(ColumnIndex(name));
        }
    }
    std::vector<FbValue> values;
    values.reserve(insertColumns_.size());
    for (const std::size_t column : insertColumns_) {
        values.push_back(row_[column]);
    }
    insert_.ExecuteInOrder(transaction, values);
    // The row buffer is left as posted, which lets callers read a generated key.
    state_ = State::Browse;
}
