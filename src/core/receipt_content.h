#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/run_settings.h"

namespace zorpcot {

// A shipment line of the receipt: a COT the answer grants (one per accepted shipment and one
// per reprocessed entry, in answer order) and the recipient found for it.
struct ReceiptLine {
  std::string unique_number;  // as the answer gives it
  bool reprocessed = false;
  std::string cot;                       // whole; the page shows its first 9 characters
  std::optional<std::string> recipient;  // none when no shipment of the request names it
  bool operator==(const ReceiptLine&) const = default;
};

// Everything the receipt page shows, as the run that obtained the COT had it: the run's mode and
// jurisdiction, the batch's values and its lines. Texts are Windows-1252. The results file keeps
// it in the run's line, so that the same page can be drawn again from that file alone.
struct ReceiptContent {
  ServiceMode mode = ServiceMode::test;
  std::string jurisdiction;
  std::string company_cuit;
  std::string batch_cot;
  std::string integrity_code;
  std::string load_date;       // the first shipment's, a Compact date as written
  std::string departure_date;  // the first shipment's, a Compact date as written
  std::string vehicle;         // the first shipment's
  std::string trailer;         // the first shipment's
  std::vector<ReceiptLine> lines;
  bool operator==(const ReceiptContent&) const = default;
};

}  // namespace zorpcot
