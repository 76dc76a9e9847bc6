/*
 * Keeps what the service answered about each shipment in compact form and judges it. add_shipment
 * records texts as offsets, into the answer where possible, and puts the errors of all shipments
 * in one shared vector; shipment() rebuilds a view from those records. verdict() reads such a
 * view, and granted_cots() walks them in order to list the COTs.
 */
#include "core/answer_outcome.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace zorpcot {

bool ShipmentOutcome::operator==(const ShipmentOutcome& other) const {
  return unique_number == other.unique_number && accepted == other.accepted && cot == other.cot &&
         std::ranges::equal(errors, other.errors) && complete == other.complete;
}

ShipmentVerdict verdict(const ShipmentOutcome& shipment) {
  // Tested first because a cut-off element has accepted false and no errors read, which would
  // otherwise come out as rejected.
  if (!shipment.complete) return ShipmentVerdict::incomplete;
  if (shipment.accepted) return ShipmentVerdict::accepted;
  const bool reprocessed = std::ranges::any_of(
      shipment.errors, [](const ShipmentError& error) { return error.reprocessed; });
  return reprocessed ? ShipmentVerdict::reprocessed : ShipmentVerdict::rejected;
}

bool grants_cot(ShipmentVerdict verdict) {
  return verdict == ShipmentVerdict::accepted || verdict == ShipmentVerdict::reprocessed;
}

AnswerOutcome::AnswerOutcome(std::string answer) : answer_(std::move(answer)) {}

void AnswerOutcome::add_shipment(const ShipmentOutcome& shipment) {
  Shipment kept;
  kept.unique_number = keep(shipment.unique_number);
  kept.cot = keep(shipment.cot);
  kept.first_error = static_cast<std::uint32_t>(errors_.size());
  errors_.insert(errors_.end(), shipment.errors.begin(), shipment.errors.end());
  kept.accepted = shipment.accepted;
  kept.complete = shipment.complete;
  shipments_.push_back(kept);
}

// The views point into this object's storage, so a later add_shipment can leave them dangling; i
// must be below shipment_count().
ShipmentOutcome AnswerOutcome::shipment(std::size_t i) const {
  const Shipment& kept = shipments_[i];
  // With first_error 0, 2, 2 and three errors held, shipment 0 gets errors 0 and 1, shipment 1
  // none, and shipment 2, the last, runs to the end of errors_ and gets error 2.
  const std::size_t end =
      i + 1 < shipments_.size() ? shipments_[i + 1].first_error : errors_.size();
  return ShipmentOutcome{view(kept.unique_number), kept.accepted, view(kept.cot),
                         std::span(errors_).subspan(kept.first_error, end - kept.first_error),
                         kept.complete};
}

TextStretch AnswerOutcome::keep(std::string_view text) {
  // std::less_equal orders pointers into unrelated buffers, which the built-in operator does not
  // promise.
  const std::less_equal<const char*> not_after;
  const char* const begin = answer_.data();
  if (not_after(begin, text.data()) &&
      not_after(text.data() + text.size(), begin + answer_.size())) {
    return TextStretch::in_first(static_cast<std::size_t>(text.data() - begin), text.size());
  }
  const std::size_t offset = own_texts_.size();
  own_texts_.append(text);
  return TextStretch::in_second(offset, text.size());
}

std::vector<GrantedCot> granted_cots(const AnswerOutcome& outcome) {
  std::vector<GrantedCot> granted;
  for (std::size_t i = 0; i < outcome.shipment_count(); ++i) {
    const ShipmentOutcome shipment = outcome.shipment(i);
    const std::string unique_number(shipment.unique_number);
    const std::string cot(shipment.cot);
    switch (verdict(shipment)) {
      case ShipmentVerdict::accepted:
        granted.push_back({unique_number, false, cot});
        break;
      case ShipmentVerdict::reprocessed:
        // Two reprocessed errors give two entries with the same number and COT; the other errors
        // give none.
        for (const ShipmentError& error : shipment.errors) {
          if (error.reprocessed) granted.push_back({unique_number, true, cot});
        }
        break;
      case ShipmentVerdict::rejected:
      case ShipmentVerdict::incomplete:
      case ShipmentVerdict::not_in_answer:
        break;
    }
  }
  return granted;
}

}  // namespace zorpcot
