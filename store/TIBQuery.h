#pragma once

#include "store/FbStatement.h"
#include "store/TIBDataSet.h"

#include <string>
#include <vector>

// A statement with :NAME parameters: a select read row by row, or any other statement executed.
class TIBQuery : public TIBDataSet
{
public:
    using TIBDataSet::TIBDataSet;
    ~TIBQuery() override;

    // A new statement closes the query and forgets its parameters.
    void SetSQL(std::string sql);
    const std::string& SQL() const { return sql_; }
    void SetParam(std::string_view name, FbValue value);

    void Open();    // runs the select and makes its first row current
    void ExecSQL(); // runs a statement that returns no rows
    void Next();
    bool Active() const override { return active_; }
    bool Eof() const { return eof_; }
    void Close() noexcept override;

    // A column of the current row; null when there is none.
    FbValue FieldByName(std::string_view name) const;
    FbValue Field(std::size_t index) const;
    std::size_t FieldCount() const { return statement_.ColumnNames().size(); }
    const std::vector<std::string>& ColumnNames() const { return statement_.ColumnNames(); }

protected:
    void Unprepare() noexcept override;

private:
    void PrepareIfNeeded();

    std::string sql_;
    fb::ParamValues params_;
    fb::Statement statement_;
    fb::Ref<Firebird::IResultSet> cursor_;
    std::vector<unsigned char> buffer_;
    std::vector<FbValue> row_;
    bool active_ = false;
    bool eof_ = true;
};
