#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/text_stretch.h"

namespace zorpcot {

// One error the service gives a shipment it did not process.
struct ShipmentError {
  std::string code;
  std::string description;  // "" when the answer pairs no description with the code
  // Code 17: the shipment was submitted before and its COT stands, a reprocessed entry.
  bool reprocessed = false;
  bool operator==(const ShipmentError&) const = default;
};

// What the answer says about one shipment (one "remito" element), as a view into the outcome
// that holds it (or into the values it is added from).
struct ShipmentOutcome {
  std::string_view unique_number;
  bool accepted = false;  // processed; when not, each error is a rejection or a reprocessed entry
  std::string_view cot;   // the shipment's COT; "" when the answer has none
  std::span<const ShipmentError> errors;  // in answer order; of no account when accepted
  // False when the answer ended inside the element: then nothing but the unique number was
  // read, and the shipment is neither accepted nor rejected.
  bool complete = true;
  bool operator==(const ShipmentOutcome& other) const;
};

// What became of one shipment of the batch.
enum class ShipmentVerdict { accepted, reprocessed, rejected, incomplete, not_in_answer };
// How many verdicts there are: not_in_answer is the last.
inline constexpr std::size_t kShipmentVerdicts =
    static_cast<std::size_t>(ShipmentVerdict::not_in_answer) + 1;

// The answer's verdict on the shipment: incomplete when the answer's end cut it off; else
// accepted when processed; else reprocessed when one of its errors is a reprocessed entry;
// else rejected. The output lines, the receipt and the results file all follow it.
ShipmentVerdict verdict(const ShipmentOutcome& shipment);

// Whether a shipment with the verdict has its COT: accepted or reprocessed.
bool grants_cot(ShipmentVerdict verdict);

// What the service's answer to a request file says, read without judging it. It holds the
// answer's text, and the shipments' texts as stretches of it, so that a large answer is held
// about once: a shipment takes 24 bytes besides its errors.
class AnswerOutcome {
 public:
  // An outcome of no shipments, for the answer's text.
  explicit AnswerOutcome(std::string answer = {});

  // The message of the service's error answer (an answer without the company's CUIT); nothing
  // else is read from such an answer.
  std::optional<std::string> service_error;
  std::string cot_number;      // the batch's COT; "" when the answer has none
  std::string integrity_code;  // the batch's integrity code; "" when the answer has none

  // The answer's text.
  std::string_view answer() const { return answer_; }
  // Makes room for this many shipments.
  void reserve(std::size_t shipments) { shipments_.reserve(shipments); }
  // Adds a shipment after the others; its texts are kept as stretches of the answer's text
  // when they lie in it, else copied.
  void add_shipment(const ShipmentOutcome& shipment);
  // How many shipments the answer gives, and each of them in answer order.
  std::size_t shipment_count() const { return shipments_.size(); }
  ShipmentOutcome shipment(std::size_t i) const;

 private:
  // Texts are stretches of the answer (first) or of own_texts_ (second).
  struct Shipment {
    TextStretch unique_number;
    TextStretch cot;
    std::uint32_t first_error = 0;  // in errors_; its errors run up to the next shipment's
    bool accepted = false;
    bool complete = true;
  };
  static_assert(sizeof(Shipment) == 24);

  TextStretch keep(std::string_view text);
  std::string_view view(TextStretch text) const { return text.in(answer_, own_texts_); }

  std::string answer_;
  std::string own_texts_;  // texts that are not stretches of the answer, one after the other
  std::vector<ShipmentError> errors_;
  std::vector<Shipment> shipments_;
};

// A COT granted by the answer: one per accepted shipment and one per reprocessed entry, in
// answer order.
struct GrantedCot {
  std::string unique_number;
  bool reprocessed = false;
  std::string cot;
  bool operator==(const GrantedCot&) const = default;
};

// The COTs the outcome grants.
std::vector<GrantedCot> granted_cots(const AnswerOutcome& outcome);

}  // namespace zorpcot
