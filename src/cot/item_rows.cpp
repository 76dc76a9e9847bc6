#include "cot/item_rows.h"

#include "core/amount.h"
#include "core/delimited_row.h"
#include "core/shipment_view.h"

namespace zorpcot {
namespace {

// The most bytes read in one piece.
constexpr std::size_t kPiece = std::size_t{256} << 10;
// Bytes between two rows that are read with them rather than reading the rows apart: about
// what one more read costs in copying.
constexpr std::size_t kGap = std::size_t{16} << 10;

}  // namespace

ItemRows::ItemRows(File& file, const std::vector<BatchItem>& items, TextEncoding encoding)
    : file_(file),
      items_(items),
      encoding_(encoding),
      piece_(std::make_unique_for_overwrite<char[]>(kPiece + kRowStep)) {}

bool ItemRows::visit(const std::vector<Visit>& visits, const std::vector<std::string_view>& keys,
                     const std::function<void(const Visit&, TextRow)>& visit) {
  for (std::size_t first = 0; first < visits.size();) {
    // The piece: the rows from first on that lie close together, up to kPiece bytes.
    const std::uint64_t begin = items_[visits[first].item].offset;
    std::uint64_t end = begin + items_[visits[first].item].length;
    std::size_t last = first + 1;
    for (; last < visits.size(); ++last) {
      const BatchItem& next = items_[visits[last].item];
      if (next.offset + next.length <= end) continue;  // the same row again
      if (next.offset < end || next.offset - end > kGap ||
          next.offset + next.length - begin > kPiece) {
        break;
      }
      end = next.offset + next.length;
    }
    if (!read_piece(begin, end)) return false;
    for (; first < last; ++first) {
      const Visit& item = visits[first];
      if (!cut_recorded_row(items_[item.item], begin, keys[item.key])) return false;
      visit(item, row_.front());
    }
  }
  return true;
}

bool ItemRows::read_piece(std::uint64_t begin, std::uint64_t end) {
  for (std::uint64_t at = begin; at < end;) {
    const std::size_t count = file_.read_at(at, piece_.get() + (at - begin), end - at);
    if (count == 0) return false;
    at += count;
  }
  return true;
}

bool ItemRows::cut_recorded_row(const BatchItem& item, std::uint64_t begin, std::string_view key) {
  TerminatorCounter unused;
  row_.resize(0);
  const std::optional<CutRow> cut =
      cut_row_in(encoding_, {piece_.get() + (item.offset - begin), item.length}, item.offset, row_,
                 unused, converted_);
  if (!cut) return false;
  const TextRow row = row_.front();
  const std::string_view amount = field(row, ItemField::amount);
  // A plain decimal giving the recorded amount is that amount as written: no more to check.
  return cut->taken == item.length && field(row, ItemField::key).starts_with(key) &&
         (plain_amount(amount) == item.hundredths ||
          writable_item_amount(amount).value_or(0) == item.hundredths);
}

}  // namespace zorpcot
