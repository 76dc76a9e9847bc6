#include "cot/answer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/conversions.h"
#include "core/fault_handler.h"
#include "cot/xml_reader.h"

namespace zorpcot {

namespace {

constexpr int kReprocessedCode = 17;

// An element's text as the outcome holds it: every control character (bytes 0 to 31 and 127,
// CR and LF among them) as "?", so that no value of the answer can end a result line early,
// forge another, or reach a console as a control sequence.
std::string text_of(const XmlDocument& answer, XmlNodeId element) {
  std::string text(answer.text(element));
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return text;
}

// The element text of the first element with this name; "" when there is none.
std::string first_text(const XmlDocument& answer, std::string_view name) {
  const auto element = answer.find_first(name);
  return element ? text_of(answer, *element) : std::string();
}

// The message of the service's error answer, or the fixed one when it has none or a blank one.
std::string error_message(const XmlDocument& answer) {
  const std::string message = first_text(answer, "mensajeError");
  return is_blank(message) ? "ERROR INDEFINIDO, REVISE EL XML..." : message;
}

// The element names a "remito" is read by, in the order they are tested.
enum class Field { unique_number, processed, cot, code, description, count };
constexpr std::string_view kFieldNames[] = {"numeroUnico", "procesado", "cot", "codigo",
                                            "descripcion"};

// Every element of the answer filed under the first field name it begins with, in document
// order. A "remito" reads the elements filed within its descendants, so nested "remito"
// elements do not make every one of them walk the whole subtree again.
class FieldIndex {
 public:
  explicit FieldIndex(const XmlDocument& answer) {
    for (XmlNodeId node = 0; node < answer.size(); ++node) {
      if (answer.kind(node) != XmlNodeKind::element) continue;
      for (std::size_t f = 0; f < std::size(kFieldNames); ++f) {
        if (prefix_equal(answer.name(node), kFieldNames[f])) {
          elements_[f].push_back(static_cast<std::uint32_t>(node));
          break;
        }
      }
    }
  }

  // The elements of the field among the nodes of the range, in document order.
  std::span<const std::uint32_t> within(Field field, XmlNodeRange range) const {
    const std::vector<std::uint32_t>& all = elements_[static_cast<std::size_t>(field)];
    const auto first = std::lower_bound(all.begin(), all.end(), range.first);
    const auto last = std::lower_bound(first, all.end(), range.last);
    return {first, last};
  }

 private:
  std::vector<std::uint32_t> elements_[static_cast<std::size_t>(Field::count)];  // node ids
};

// Reads the shipment's values from the descendants of the "remito" element; each element
// counts for the first name it begins with, and a later one of the three single values
// overwrites an earlier one. Codes and descriptions pair by position; a missing description
// is empty. A "remito" that the answer's end cut open gives its unique number only.
ShipmentOutcome read_shipment(const XmlDocument& answer, const FieldIndex& index,
                              XmlNodeId remito) {
  const XmlNodeRange below = answer.descendants(remito);
  const auto last_text = [&](Field field) {
    const auto found = index.within(field, below);
    return found.empty() ? std::string() : text_of(answer, found.back());
  };
  ShipmentOutcome shipment;
  shipment.unique_number = last_text(Field::unique_number);
  if (!answer.closed(remito)) {
    shipment.complete = false;
    return shipment;
  }
  shipment.accepted = !exact_equal(last_text(Field::processed), "NO");
  shipment.cot = last_text(Field::cot);
  const auto codes = index.within(Field::code, below);
  const auto descriptions = index.within(Field::description, below);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    ShipmentError error;
    error.code = text_of(answer, codes[i]);
    if (i < descriptions.size()) error.description = text_of(answer, descriptions[i]);
    error.reprocessed = read_number(error.code).as_double() == kReprocessedCode;
    shipment.errors.push_back(std::move(error));
  }
  return shipment;
}

}  // namespace

AnswerOutcome interpret_answer(std::string_view answer_bytes) {
  Operation op("interpret_answer");
  AnswerOutcome outcome;
  const XmlDocument answer = XmlDocument::parse_in_place(answer_bytes);
  if (!answer.find_first("cuitEmpresa")) {
    outcome.service_error = error_message(answer);
    return outcome;
  }
  outcome.cot_number = first_text(answer, "numeroComprobante");
  outcome.integrity_code = first_text(answer, "codigoIntegridad");
  const FieldIndex index(answer);
  for (auto remito = answer.find_first("remito"); remito;
       remito = answer.find_next(*remito, "remito")) {
    outcome.shipments.push_back(read_shipment(answer, index, *remito));
  }
  return outcome;
}

}  // namespace zorpcot
