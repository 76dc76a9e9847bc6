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
#include "util/ascii.h"

namespace zorpcot {

namespace {

constexpr int kReprocessedCode = 17;

// An element's text as the outcome holds it: every control character (bytes 0 to 31 and 127,
// CR and LF among them) as "?", so that no value of the answer can end a result line early,
// forge another, or reach a console as a control sequence. The text as it stands in the answer
// when it has none, else a view of changed, which holds the changed text.
bool is_control(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

std::string_view text_of(const XmlDocument& answer, XmlNodeId element, std::string& changed) {
  const std::string_view text = answer.text(element);
  if (std::none_of(text.begin(), text.end(), is_control)) return text;
  changed.assign(text);
  std::replace_if(changed.begin(), changed.end(), is_control, '?');
  return changed;
}

// The element text of the first element with this name; "" when there is none.
std::string first_text(const XmlDocument& answer, std::string_view name) {
  const auto element = answer.find_first(name);
  std::string changed;
  return element ? std::string(text_of(answer, *element, changed)) : std::string();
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

// Elements of the answer filed under the first field name each begins with, in document order.
// A "remito" reads the elements filed within its descendants.
class FieldIndex {
 public:
  // Files the elements among the nodes, in place of those filed before.
  void file(const XmlDocument& answer, XmlNodeRange nodes) {
    for (std::vector<std::uint32_t>& elements : elements_) elements.clear();
    for (const XmlNodeId node : nodes) {
      if (answer.kind(node) != XmlNodeKind::element) continue;
      for (std::size_t f = 0; f < std::size(kFieldNames); ++f) {
        // By prefix, as the older system matched them: "cotizacion" is read as "cot".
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

// Reads the shipment's values from the descendants of the "remito" element into the outcome;
// each element counts for the first name it begins with, and a later one of the three single
// values overwrites an earlier one. Codes and descriptions pair by position; a missing
// description is empty. A "remito" that the answer's end cut open gives its unique number only.
void add_shipment(const XmlDocument& answer, const FieldIndex& index, XmlNodeId remito,
                  AnswerOutcome& outcome) {
  const XmlNodeRange below = answer.descendants(remito);
  std::string changed_unique_number;
  std::string changed_cot;
  std::string unused;
  const auto last_text = [&](Field field, std::string& changed) {
    const auto found = index.within(field, below);
    return found.empty() ? std::string_view() : text_of(answer, found.back(), changed);
  };
  ShipmentOutcome shipment;
  shipment.unique_number = last_text(Field::unique_number, changed_unique_number);
  if (!answer.closed(remito)) {
    shipment.complete = false;
    outcome.add_shipment(shipment);
    return;
  }
  shipment.accepted = !exact_equal(last_text(Field::processed, unused), "NO");
  shipment.cot = last_text(Field::cot, changed_cot);
  const auto codes = index.within(Field::code, below);
  const auto descriptions = index.within(Field::description, below);
  std::vector<ShipmentError> errors;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    ShipmentError error;
    error.code = text_of(answer, codes[i], unused);
    if (i < descriptions.size()) error.description = text_of(answer, descriptions[i], unused);
    error.reprocessed = read_number(error.code).as_double() == kReprocessedCode;
    errors.push_back(std::move(error));
  }
  shipment.errors = errors;
  outcome.add_shipment(shipment);
}

// How many "remito" elements the answer has, and whether one lies within another.
struct Remitos {
  std::size_t count = 0;
  bool nested = false;
};

// Hands every "remito" element to visit, in document order.
template <typename Visit>
void for_each_remito(const XmlDocument& answer, Visit visit) {
  for (auto remito = answer.find_first("remito"); remito;
       remito = answer.find_next(*remito, "remito")) {
    visit(*remito);
  }
}

}  // namespace

AnswerOutcome interpret_answer(std::string answer_text) {
  Operation op("interpret_answer");
  AnswerOutcome outcome(std::move(answer_text));
  const XmlDocument answer = XmlDocument::parse_in_place(outcome.answer());
  if (!answer.find_first("cuitEmpresa")) {
    outcome.service_error = error_message(answer);
    return outcome;
  }
  outcome.cot_number = first_text(answer, "numeroComprobante");
  outcome.integrity_code = first_text(answer, "codigoIntegridad");
  Remitos remitos;
  XmlNodeId past_last = 0;  // one past the subtree of the last "remito" so far
  for_each_remito(answer, [&](XmlNodeId remito) {
    ++remitos.count;
    remitos.nested = remitos.nested || remito < past_last;
    past_last = std::max<XmlNodeId>(past_last, answer.descendants(remito).last);
  });
  outcome.reserve(remitos.count);
  // Side by side, each "remito" files its own descendants: an index of a few entries. Nested,
  // they share one index of the whole answer, so that none walks another's subtree again.
  FieldIndex index;
  if (remitos.nested) index.file(answer, {0, answer.size()});
  for_each_remito(answer, [&](XmlNodeId remito) {
    if (!remitos.nested) index.file(answer, answer.descendants(remito));
    add_shipment(answer, index, remito, outcome);
  });
  return outcome;
}

std::string as_read_from_answer(std::string_view sent) {
  while (!sent.empty() && is_blank_char(sent.front())) sent.remove_prefix(1);
  while (!sent.empty() && is_blank_char(sent.back())) sent.remove_suffix(1);
  std::string text(sent);
  std::replace_if(text.begin(), text.end(), is_control, '?');
  return text;
}

}  // namespace zorpcot
