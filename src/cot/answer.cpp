#include "cot/answer.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cot/xml_reader.h"
#include "run/conversions.h"
#include "run/fault_handler.h"
#include "run/run_context.h"

namespace zorpcot {

namespace {

// The element text of the first element with this name; "" when there is none.
std::string first_text(const XmlDocument& answer, std::string_view name) {
  const auto element = answer.find_first(name);
  return element ? std::string(answer.text(*element)) : std::string();
}

// The service's error answer: its message (or the fixed one) and the request file sent.
void report_error_answer(RunContext& run, const XmlDocument& answer) {
  const auto error = answer.find_first("mensajeError");
  const std::string message =
      error ? std::string(answer.text(*error)) : "ERROR INDEFINIDO, REVISE EL XML...";
  run.report.warning(message, run.report.version(), Shown::unless_silent);
  run.report.error_line(message);
  const std::string sent = "ARCHIVO ENVIADO: " + run.state.CARCHPEDIDOTMP;
  run.report.information(sent, "", Shown::always);
  run.report.error_line(sent);
}

// What one "remito" element says about its shipment.
struct Shipment {
  std::string processed;
  std::string cot;
  std::vector<std::string> codes;
  std::vector<std::string> descriptions;
};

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
          elements_[f].push_back(node);
          break;
        }
      }
    }
  }

  // The elements of the field among the nodes of the range, in document order.
  std::span<const XmlNodeId> within(Field field, XmlNodeRange range) const {
    const std::vector<XmlNodeId>& all = elements_[static_cast<std::size_t>(field)];
    const auto first = std::lower_bound(all.begin(), all.end(), range.first);
    const auto last = std::lower_bound(first, all.end(), range.last);
    return {first, last};
  }

 private:
  std::vector<XmlNodeId> elements_[static_cast<std::size_t>(Field::count)];
};

// Reads the shipment's values from the descendants of the "remito" element; each element
// counts for the first name it begins with, and a later one of the three single values
// overwrites an earlier one. The unique number goes to CNROUNICO.
Shipment read_shipment(RunContext& run, const XmlDocument& answer, const FieldIndex& index,
                       XmlNodeId remito) {
  const XmlNodeRange below = answer.descendants(remito);
  const auto last_text = [&](Field field) {
    const auto found = index.within(field, below);
    return found.empty() ? std::string() : std::string(answer.text(found.back()));
  };
  const auto all_texts = [&](Field field) {
    std::vector<std::string> texts;
    for (const XmlNodeId node : index.within(field, below)) texts.emplace_back(answer.text(node));
    return texts;
  };
  run.state.CNROUNICO = last_text(Field::unique_number);
  return Shipment{last_text(Field::processed), last_text(Field::cot), all_texts(Field::code),
                  all_texts(Field::description)};
}

// The batch's fields after the unique number in both kinds of output line.
std::string batch_fields(const RunState& state) {
  return state.CNROUNICO + "," + state.CNROCOT + "," + state.CCODINTEG;
}

void accept(RunContext& run, const Shipment& shipment) {
  RunState& state = run.state;
  run.report.output_line("NUEVO COT    ," + batch_fields(state));
  state.AREMITOS.push_back(state.CNROUNICO + "  ");
  state.ACOTS.push_back(shipment.cot);
}

void reprocess(RunContext& run, const Shipment& shipment) {
  RunState& state = run.state;
  state.CMENSAJE = "REPROCESO COT: " + state.CNROCOT + "\r\nCOD. INTEGRIDAD:\r\n" +
                   state.CCODINTEG + "\r\nNRO. UNICO:;" + state.CNROUNICO;
  run.report.information(state.CMENSAJE, run.report.version(), Shown::unless_silent);
  run.report.output_line("REPROCESO COT," + batch_fields(state));
  state.AREMITOS.push_back(state.CNROUNICO + " R");
  state.ACOTS.push_back(shipment.cot);
}

void reject(RunContext& run, const std::string& code, const std::string& description) {
  RunState& state = run.state;
  state.CMENSAJE = "ERROR CODIGO: " + code + ";" + description + ";" + state.CNROUNICO;
  run.report.warning(state.CMENSAJE, run.report.version(), Shown::unless_silent);
  run.report.error_line(state.CMENSAJE);
}

// Handles one shipment; true when it was accepted or yielded a reprocessed entry.
bool handle_shipment(RunContext& run, const Shipment& shipment) {
  if (!exact_equal(shipment.processed, "NO")) {
    accept(run, shipment);
    return true;
  }
  bool any_reprocessed = false;
  for (std::size_t i = 0; i < shipment.codes.size(); ++i) {
    const std::string& code = shipment.codes[i];
    if (read_number(code).as_double() == 17) {
      reprocess(run, shipment);
      any_reprocessed = true;
    } else {
      // Codes and descriptions pair by position; a missing description is empty.
      reject(run, code, i < shipment.descriptions.size() ? shipment.descriptions[i] : "");
    }
  }
  return any_reprocessed;
}

}  // namespace

bool interpret_answer(RunContext& run) {
  Operation op("interpret_answer");
  RunState& state = run.state;
  state.CMENSAJE.clear();
  const XmlDocument answer = XmlDocument::parse(state.CXML);
  if (!answer.find_first("cuitEmpresa")) {
    report_error_answer(run, answer);
    return false;
  }
  state.CNROCOT = first_text(answer, "numeroComprobante");
  state.CCODINTEG = first_text(answer, "codigoIntegridad");

  bool result = false;
  auto remito = answer.find_first("remito");
  if (!remito) {
    state.CMENSAJE = "No hay detalle de comprobantes autorizados o rechazados...";
    run.report.warning(state.CMENSAJE, run.report.version(), Shown::unless_silent);
    run.report.error_line(state.CMENSAJE);
  }
  const FieldIndex index(answer);
  for (; remito; remito = answer.find_next(*remito, "remito")) {
    if (handle_shipment(run, read_shipment(run, answer, index, *remito))) result = true;
  }
  run.report.information(state.CMENSAJE, "", Shown::debug_only);
  return result;
}

}  // namespace zorpcot
