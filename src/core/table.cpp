/*
 * Stores, grows, copies and compares rows of text kept in one byte buffer with two index vectors.
 * Appending runs through begin_row(), an end_field() for each field but the last, and end_row(),
 * which alone advances byte_count_ and adds the next row start. rows_ holds one entry more than
 * there are rows, and the last one marks where the next row would begin; size(), resize() and the
 * reading of a row's fields depend on it.
 */
#include "core/table.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/memory.h"

namespace zorpcot {

EditableRow TextRow::to_row() const {
  EditableRow row;
  row.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) row.emplace_back((*this)[i]);
  return row;
}

TextTable::TextTable(const EditableTable& rows) {
  for (const EditableRow& row : rows) push_back(row);
}

TextTable::TextTable(std::initializer_list<EditableRow> rows) {
  for (const EditableRow& row : rows) push_back(row);
}

TextTable::TextTable(const TextTable& other)
    : byte_count_(other.byte_count_),
      byte_capacity_(other.byte_count_),
      field_ends_(other.field_ends_),
      rows_(other.rows_) {
  // An empty table may have no buffer, so nothing is allocated or copied for it; otherwise the
  // copy gets just the used bytes, without the spare capacity.
  if (byte_count_ > 0) {
    bytes_ = std::make_unique_for_overwrite<char[]>(byte_capacity_);
    std::memcpy(bytes_.get(), other.bytes_.get(), byte_count_);
  }
}

TextTable& TextTable::operator=(const TextTable& other) {
  // The copy is complete before it is moved in, so a failed allocation leaves this table as it
  // was.
  if (this != &other) *this = TextTable(other);
  return *this;
}

TextTable::TextTable(TextTable&& other) noexcept
    : bytes_(std::move(other.bytes_)),
      byte_count_(std::exchange(other.byte_count_, 0)),
      byte_capacity_(std::exchange(other.byte_capacity_, 0)),
      field_ends_(std::move(other.field_ends_)),
      rows_(std::exchange(other.rows_, {RowStart{0, 0}})) {
  other.field_ends_.clear();
}

TextTable& TextTable::operator=(TextTable&& other) noexcept {
  if (this != &other) {
    bytes_ = std::move(other.bytes_);
    byte_count_ = std::exchange(other.byte_count_, 0);
    byte_capacity_ = std::exchange(other.byte_capacity_, 0);
    field_ends_ = std::move(other.field_ends_);
    other.field_ends_.clear();
    rows_ = std::exchange(other.rows_, {RowStart{0, 0}});
  }
  return *this;
}

EditableTable TextTable::rows() const {
  EditableTable table;
  table.reserve(size());
  for (std::size_t r = 0; r < size(); ++r) table.push_back((*this)[r].to_row());
  return table;
}

void TextTable::push_back(const EditableRow& row) {
  if (row.empty()) {  // a row without fields
    // Repeating the closing start gives a row of zero fields, unlike a row with one empty field,
    // which has an entry in field_ends_.
    rows_.push_back(rows_.back());
    return;
  }
  // For {"ab", "", "c"} the length is 2 + 3 = 5, the bytes are "ab,,c" and the field ends 2, 3 and
  // 5.
  std::size_t length = row.size() - 1;  // the separators
  for (const std::string& text : row) length += text.size();
  char* out = begin_row(length);
  std::size_t written = 0;
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i > 0) {
      end_field(written);
      out[written++] = ',';
    }
    std::memcpy(out + written, row[i].data(), row[i].size());
    written += row[i].size();
  }
  end_row(written);
}

char* TextTable::begin_row(std::size_t max_bytes) {
  // Growth moves only the bytes of finished rows, so no other reservation may come between this
  // call and end_row().
  reserve_bytes(byte_count_ + max_bytes + kSlack);
  return bytes_.get() + byte_count_;
}

void TextTable::end_row(std::size_t bytes_in_row) {
  end_field(bytes_in_row);
  byte_count_ += bytes_in_row;
  rows_.push_back(RowStart{byte_count_, field_ends_.size()});
}

void TextTable::resize(std::size_t count) {
  if (count < size()) {
    // The entry kept after the last remaining row becomes the closing one, and tells how many
    // fields and bytes stay.
    rows_.resize(count + 1);
    field_ends_.resize(rows_.back().field);
    byte_count_ = rows_.back().byte;
  }
  while (size() < count) end_row(0);
}

void TextTable::reserve_bytes(std::size_t bytes) {
  if (bytes <= byte_capacity_) return;
  // Doubling keeps repeated appends from copying the buffer each time; a request beyond double is
  // met exactly.
  const std::size_t capacity = std::max(bytes, byte_capacity_ * 2);
  auto grown = std::make_unique_for_overwrite<char[]>(capacity);
  prefer_large_pages(grown.get(), capacity);
  if (byte_count_ > 0) std::memcpy(grown.get(), bytes_.get(), byte_count_);
  bytes_ = std::move(grown);
  byte_capacity_ = capacity;
}

void TextTable::reserve(std::size_t rows, std::size_t fields) {
  // One more than the rows, for the closing entry.
  rows_.reserve(rows + 1);
  field_ends_.reserve(fields);
  prefer_large_pages(rows_.data(), rows_.capacity() * sizeof(RowStart));
  prefer_large_pages(field_ends_.data(), field_ends_.capacity() * sizeof(std::uint32_t));
}

bool operator==(const TextTable& a, const TextTable& b) {
  return a.rows_ == b.rows_ && a.field_ends_ == b.field_ends_ &&
         std::equal(a.bytes_.get(), a.bytes_.get() + a.byte_count_, b.bytes_.get(),
                    b.bytes_.get() + b.byte_count_);
}

}  // namespace zorpcot
