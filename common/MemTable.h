#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A small in-memory table: an ordered list of rows with a current row, rows numbered from 1 in
// their present order. A field that was never set is null and reads as 0 or as an empty text.
//
// New rows and changes are made on a pending copy of the row (Append or Edit) and take effect
// with Post, as in a data set. Naming a field the table does not have, writing a field outside
// Append or Edit, or reading a field with the wrong type is a programming error and throws
// std::logic_error.
class MemTable
{
public:
    enum class FieldType { Text, Float };

    struct FieldDef
    {
        std::string Name;
        FieldType Type = FieldType::Text;
        std::size_t Size = 0; // longest text a Text field keeps; longer values are cut
    };

    explicit MemTable(std::vector<FieldDef> fields);

    void EmptyTable();

    void Append(); // starts a new row that Post adds at the end
    void Edit();   // starts changing the current row
    void Post();
    void Cancel();

    void First();
    void Next();
    void MoveBy(int rows); // forward stops at the last row (and sets Eof when it runs past it)
    void Delete();         // removes the current row; the following row becomes current

    bool Eof() const { return eof_; }
    int RecNo() const;     // the current row's number, 0 when the table is empty
    int RecordCount() const { return static_cast<int>(rows_.size()); }

    bool IsNull(std::string_view field) const;
    std::string AsString(std::string_view field) const;
    double AsFloat(std::string_view field) const;
    void SetString(std::string_view field, std::string_view value);
    void SetFloat(std::string_view field, double value);

private:
    using Cell = std::variant<std::monostate, std::string, double>;
    using Row = std::vector<Cell>;
    enum class State { Browse, Insert, Edit };

    std::size_t FieldIndex(std::string_view field, FieldType expected) const;
    const Row& ActiveRow() const;
    Row& PendingRow(std::string_view field);

    std::vector<FieldDef> fields_;
    std::vector<Row> rows_;
    std::optional<Row> pending_;
    State state_ = State::Browse;
    std::ptrdiff_t current_ = -1;
    bool eof_ = true;
};
