/*
 * Runs one SQL text at a time through the shared transaction, preparing it on first use and
 * holding the current row of an open cursor for reading by column name.
 */
#include "store/TIBQuery.h"

#include "common/TextOps.h"

#include "store/TIBDatabase.h"
#include "store/TIBTransaction.h"

#include <stdexcept>

TIBQuery::~TIBQuery()
{
    Close();
    Unprepare();
}

void TIBQuery::SetSQL(std::string sql)
{
    // New SQL closes the cursor, frees the prepared statement and forgets all parameters, so
    // SetParam must come after SetSQL.
    Close();
    Unprepare();
    sql_ = std::move(sql);
    params_.clear();
}

void TIBQuery::SetParam(std::string_view name, FbValue value)
{
    params_[UpperAscii(name)] = std::move(value);
}

void TIBQuery::PrepareIfNeeded()
{
    StartTransactionIfInactive();
    if (!statement_.Prepared()) {
        statement_.Prepare(Database().Attachment(), Transaction().Handle(), sql_);
    }
}

void TIBQuery::Open()
{
    Close();
    PrepareIfNeeded();
    cursor_ = statement_.OpenCursor(Transaction().Handle(), params_);
    active_ = true;
    // Fetches the first row at once, so fields are readable right after Open.
    Next();
}

void TIBQuery::ExecSQL()
{
    Close();
    PrepareIfNeeded();
    statement_.Execute(Transaction().Handle(), params_);
}

void TIBQuery::Next()
{
    if (!active_ || !cursor_) {
        eof_ = true;
        return;
    }
    eof_ = !fb::FetchRow(cursor_.get(), statement_.Output(), buffer_, row_);
    if (eof_) {
        // At the end the row is emptied, so every field then reads as null.
        row_.clear();
    }
}

void TIBQuery::Close() noexcept
{
    fb::CloseCursor(cursor_);
    row_.clear();
    active_ = false;
    eof_ = true;
}

void TIBQuery::Unprepare() noexcept
{
    statement_.Free();
}

FbValue TIBQuery::FieldByName(std::string_view name) const
{
    const std::string wanted = UpperAscii(name);
    const auto& names = statement_.ColumnNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Names compare exactly after upper-casing, because the statement stores its column names
        // in upper case.
        if (names[i] == wanted) {
            return Field(i);
        }
    }
    throw std::logic_error("TIBQuery: no column " + wanted);
}

FbValue TIBQuery::Field(std::size_t index) const
{
    return index < row_.size() ? row_[index] : FbValue();
}
