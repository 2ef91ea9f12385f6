#include "common/MemTable.h"

#include <stdexcept>

MemTable::MemTable(std::vector<FieldDef> fields) : fields_(std::move(fields)) {}

void MemTable::EmptyTable()
{
    rows_.clear();
    pending_.reset();
    state_ = State::Browse;
    current_ = -1;
    eof_ = true;
}

void MemTable::Append()
{
    Cancel();
    pending_ = Row(fields_.size());
    state_ = State::Insert;
}

void MemTable::Edit()
{
    if (state_ != State::Browse) {
        return;
    }
    if (current_ < 0) {
        throw std::logic_error("MemTable::Edit: the table has no current row");
    }
    pending_ = rows_[static_cast<std::size_t>(current_)];
    state_ = State::Edit;
}

void MemTable::Post()
{
    if (state_ == State::Insert) {
        rows_.push_back(std::move(*pending_));
        current_ = static_cast<std::ptrdiff_t>(rows_.size()) - 1;
        eof_ = false;
    } else if (state_ == State::Edit) {
        rows_[static_cast<std::size_t>(current_)] = std::move(*pending_);
    }
    pending_.reset();
    state_ = State::Browse;
}

void MemTable::Cancel()
{
    pending_.reset();
    state_ = State::Browse;
}

void MemTable::First()
{
    Cancel();
    current_ = rows_.empty() ? -1 : 0;
    eof_ = rows_.empty();
}

void MemTable::Next()
{
    MoveBy(1);
}

void MemTable::MoveBy(int rows)
{
    Cancel();
    if (rows_.empty()) {
        eof_ = true;
        return;
    }
    const auto last = static_cast<std::ptrdiff_t>(rows_.size()) - 1;
    const auto target = current_ + rows;
    if (target > last) {
        current_ = last;
        eof_ = true;
    } else {
        current_ = target < 0 ? 0 : target;
        eof_ = false;
    }
}

void MemTable::Delete()
{
    Cancel();
    if (current_ < 0) {
        return;
    }
    rows_.erase(rows_.begin() + current_);
    const auto size = static_cast<std::ptrdiff_t>(rows_.size());
    if (current_ >= size) {
        current_ = size - 1;
        eof_ = true;
    }
}

int MemTable::RecNo() const
{
    return static_cast<int>(current_ + 1);
}

std::size_t MemTable::FieldIndex(std::string_view field, FieldType expected) const
{
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].Name == field) {
            if (fields_[i].Type != expected) {
                throw std::logic_error("MemTable: field " + std::string(field) +
                                       " has another type");
            }
            return i;
        }
    }
    throw std::logic_error("MemTable: no field " + std::string(field));
}

const MemTable::Row& MemTable::ActiveRow() const
{
    if (pending_) {
        return *pending_;
    }
    if (current_ < 0) {
        static const Row none;
        return none;
    }
    return rows_[static_cast<std::size_t>(current_)];
}

MemTable::Row& MemTable::PendingRow(std::string_view field)
{
    if (!pending_) {
        throw std::logic_error("MemTable: " + std::string(field) +
                               " written outside Append or Edit");
    }
    return *pending_;
}

bool MemTable::IsNull(std::string_view field) const
{
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].Name == field) {
            const Row& row = ActiveRow();
            return i >= row.size() || std::holds_alternative<std::monostate>(row[i]);
        }
    }
    throw std::logic_error("MemTable: no field " + std::string(field));
}

std::string MemTable::AsString(std::string_view field) const
{
    const auto i = FieldIndex(field, FieldType::Text);
    const Row& row = ActiveRow();
    const auto* text = i < row.size() ? std::get_if<std::string>(&row[i]) : nullptr;
    return text ? *text : std::string();
}

double MemTable::AsFloat(std::string_view field) const
{
    const auto i = FieldIndex(field, FieldType::Float);
    const Row& row = ActiveRow();
    const auto* number = i < row.size() ? std::get_if<double>(&row[i]) : nullptr;
    return number ? *number : 0.0;
}

void MemTable::SetString(std::string_view field, std::string_view value)
{
    const auto i = FieldIndex(field, FieldType::Text);
    const auto size = fields_[i].Size;
    PendingRow(field)[i] = std::string(size > 0 ? value.substr(0, size) : value);
}

void MemTable::SetFloat(std::string_view field, double value)
{
    const auto i = FieldIndex(field, FieldType::Float);
    PendingRow(field)[i] = value;
}
