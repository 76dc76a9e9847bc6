#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zorpcot {

// One error the service gives a shipment it did not process.
struct ShipmentError {
  std::string code;
  std::string description;  // "" when the answer pairs no description with the code
  // Code 17: the shipment was submitted before and its COT stands, a reprocessed entry.
  bool reprocessed = false;
  bool operator==(const ShipmentError&) const = default;
};

// What the answer says about one shipment (one "remito" element).
struct ShipmentOutcome {
  std::string unique_number;
  bool accepted = false;  // processed; when not, each error is a rejection or a reprocessed entry
  std::string cot;        // the shipment's COT; "" when the answer has none
  std::vector<ShipmentError> errors;  // in answer order; of no account when accepted
  // False when the answer ended inside the element: then nothing but the unique number was
  // read, and the shipment is neither accepted nor rejected.
  bool complete = true;
  bool operator==(const ShipmentOutcome&) const = default;
};

// What the service's answer to a request file says, read without judging it.
struct AnswerOutcome {
  // The message of the service's error answer (an answer without the company's CUIT); nothing
  // else is read from such an answer.
  std::optional<std::string> service_error;
  std::string cot_number;      // the batch's COT; "" when the answer has none
  std::string integrity_code;  // the batch's integrity code; "" when the answer has none
  std::vector<ShipmentOutcome> shipments;  // in answer order

  // The unique number of the last shipment; "" when there is none.
  std::string last_unique_number() const {
    return shipments.empty() ? std::string() : shipments.back().unique_number;
  }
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
