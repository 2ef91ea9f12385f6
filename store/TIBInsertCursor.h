#pragma once

#include "store/FbStatement.h"
#include "store/TIBDataSet.h"

#include <string>
#include <vector>

// A cursor that only ever inserts: its select, whose key parameter stays null, reads no rows
// and serves to describe the columns of the one-row buffer. A row is begun with Append (all
// columns null), filled by name and written by Post through the insert statement, which binds
// each :NAME to the column of that name. When a key field and generator are named, a post whose
// key is null first takes the generator's next value, in the cursor's transaction; the value is
// used up even when the insert fails. After a post the buffer keeps the row as written.
class TIBInsertCursor : public TIBDataSet
{
public:
    struct Statements
    {
        std::string SelectSQL;
        std::string InsertSQL;
        std::string KeyField;  // may be empty
        std::string Generator; // may be empty
    };

    enum class State { Inactive, Browse, Insert };

    TIBInsertCursor(TIBDatabase& database, TIBTransaction& transaction, Statements statements);
    ~TIBInsertCursor() override;

    void Open();
    void Close() noexcept override;
    bool Active() const override { return state_ != State::Inactive; }
    State GetState() const { return state_; }

    void Append();
    void SetField(std::string_view name, FbValue value);
    FbValue FieldByName(std::string_view name) const;
    void Post();
    void Cancel();

    const Statements& Sql() const { return sql_; }

protected:
    void Unprepare() noexcept override;

private:
    std::size_t ColumnIndex(std::string_view name) const;

    Statements sql_;
    fb::Statement select_;
    fb::Statement insert_;
    fb::Statement generator_;
    std::vector<std::string> columns_;
    std::vector<std::size_t> insertColumns_; // the column of each insert parameter
    std::vector<FbValue> row_;
    State state_ = State::Inactive;
};
