#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zorpcot {

// A row of text fields read from a comma-separated file, addressed 1-based; editable, for the
// few rows whose fields the run rewrites (a TextRow is only a look at one).
using EditableRow = std::vector<std::string>;
// Editable rows in file order (a TextTable holds rows compactly and never changes them).
using EditableTable = std::vector<EditableRow>;

class TextTable;

// A read-only look at one row of a TextTable; valid while the table is alive and unchanged.
class TextRow {
 public:
  // The number of fields (at least one for a row read from a file).
  std::size_t size() const;
  // Field i (0-based, i < size()).
  std::string_view operator[](std::size_t i) const;
  // Field k (1-based), or "" when the row has fewer fields.
  std::string_view field(std::size_t k) const {
    return k >= 1 && k <= size() ? (*this)[k - 1] : "";
  }
  // A mutable copy of the fields.
  EditableRow to_row() const;

 private:
  friend class TextTable;
  TextRow(const TextTable& table, std::size_t row) : table_(&table), row_(row) {}
  const TextTable* table_;
  std::size_t row_;
};

// Rows of text fields in file order, held compactly: every row's bytes in one buffer, its
// fields one after the other with one separator byte between two fields, each field's end
// relative to its row, and where each row starts. Filled by appending rows; a row once
// appended is never changed (rows() gives editable copies).
class TextTable {
 public:
  // Bytes past a row's maximum that begin_row() also leaves writable, for block-wise copies.
  static constexpr std::size_t kSlack = 16;

  TextTable() = default;
  explicit TextTable(const EditableTable& rows);
  TextTable(std::initializer_list<EditableRow> rows);
  TextTable(const TextTable& other);
  TextTable& operator=(const TextTable& other);
  // A moved-from table is empty.
  TextTable(TextTable&& other) noexcept;
  TextTable& operator=(TextTable&& other) noexcept;

  // The number of rows.
  std::size_t size() const { return rows_.size() - 1; }
  bool empty() const { return size() == 0; }
  // Row r (0-based, r < size()).
  TextRow operator[](std::size_t r) const { return TextRow(*this, r); }
  TextRow front() const { return (*this)[0]; }
  // Field k (1-based) of row r (0-based), or "" when the row has fewer fields.
  std::string_view field(std::size_t r, std::size_t k) const { return (*this)[r].field(k); }
  // Mutable copies of all rows.
  EditableTable rows() const;

  // Appends a row holding the fields.
  void push_back(const EditableRow& row);
  // Appending a row in place: begin_row() gives where its bytes go, with room for max_bytes
  // plus kSlack; end_field() ends a field after the first bytes_in_row bytes of the row, the
  // next field beginning after one separator byte; end_row() ends the last field and the row.
  char* begin_row(std::size_t max_bytes);
  void end_field(std::size_t bytes_in_row) {
    field_ends_.push_back(static_cast<std::uint32_t>(bytes_in_row));
  }
  void end_row(std::size_t bytes_in_row);
  // Keeps the first count rows, or appends rows of one empty field up to count.
  void resize(std::size_t count);
  // Makes room for this many bytes of rows in all, so that appending need not move them.
  void reserve_bytes(std::size_t bytes);
  // Makes room for this many rows and fields in all.
  void reserve(std::size_t rows, std::size_t fields);
  // The number of fields of all rows.
  std::size_t field_count() const { return field_ends_.size(); }

  // Same rows with the same fields.
  friend bool operator==(const TextTable& a, const TextTable& b);

 private:
  friend class TextRow;
  struct RowStart {
    std::size_t byte;   // where the row's bytes begin in bytes_
    std::size_t field;  // its first field in field_ends_
    bool operator==(const RowStart&) const = default;
  };

  std::unique_ptr<char[]> bytes_;
  std::size_t byte_count_ = 0;
  std::size_t byte_capacity_ = 0;
  std::vector<std::uint32_t> field_ends_;       // relative to the row's first byte
  std::vector<RowStart> rows_{RowStart{0, 0}};  // one per row, then where the next would start
};

inline std::size_t TextRow::size() const {
  return table_->rows_[row_ + 1].field - table_->rows_[row_].field;
}

inline std::string_view TextRow::operator[](std::size_t i) const {
  const TextTable::RowStart& start = table_->rows_[row_];
  const std::size_t f = start.field + i;
  const std::size_t begin = i == 0 ? 0 : table_->field_ends_[f - 1] + 1;
  return std::string_view(table_->bytes_.get() + start.byte + begin,
                          table_->field_ends_[f] - begin);
}

}  // namespace zorpcot
