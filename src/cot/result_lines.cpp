/*
 * Walks the outcome of an answer once and reports each shipment according to its verdict, through
 * the Report it is given. A service error ends the work at once, before any shipment is looked at.
 * Otherwise each shipment's last message is carried along for the closing debug notice, while a
 * separate flag gathers whether a COT was granted.
 */
#include "cot/result_lines.h"

#include "core/fault_handler.h"

namespace zorpcot {
namespace {

// The path is both shown and written to the error file. Its notice uses Shown::always, whereas the
// message before it is held back in a silent run.
void report_service_error(const std::string& message, const std::string& request_path,
                          Report& report) {
  report.problem(message, Shown::unless_silent);
  const std::string sent = "ARCHIVO ENVIADO: " + request_path;
  report.information(sent, "", Shown::always);
  report.error_line(sent);
}

// The unique number and the batch's values, the end of both kinds of output line.
std::string line_end(const AnswerOutcome& outcome, const ShipmentOutcome& shipment) {
  return std::string(shipment.unique_number) + "," + outcome.cot_number + "," +
         outcome.integrity_code;
}

// Records a shipment the service did not process, one error at a time; gives the last
// message shown.
std::string record_errors(const AnswerOutcome& outcome, const ShipmentOutcome& shipment,
                          Report& report) {
  std::string message;
  // Each error is judged by itself, so one shipment can yield both an output line and warnings.
  // With no errors the loop does nothing and the message returned is empty.
  for (const ShipmentError& error : shipment.errors) {
    if (error.reprocessed) {
      message = "REPROCESO COT: " + outcome.cot_number + "\r\nCOD. INTEGRIDAD:\r\n" +
                outcome.integrity_code + "\r\nNRO. UNICO:;" + std::string(shipment.unique_number);
      report.information(message, report.version(), Shown::unless_silent);
      report.output_line("REPROCESO COT," + line_end(outcome, shipment));
    } else {
      message = "ERROR CODIGO: " + error.code + ";" + error.description + ";" +
                std::string(shipment.unique_number);
      report.problem(message, Shown::unless_silent);
    }
  }
  return message;
}

// Records one shipment by its verdict; gives the last message shown, "" when none.
std::string record_shipment(const AnswerOutcome& outcome, const ShipmentOutcome& shipment,
                            ShipmentVerdict shipment_verdict, Report& report) {
  switch (shipment_verdict) {
    case ShipmentVerdict::incomplete: {
      const std::string message =
          "REMITO INCOMPLETO EN LA RESPUESTA;" + std::string(shipment.unique_number);
      report.problem(message, Shown::unless_silent);
      return message;
    }
    case ShipmentVerdict::accepted:
      // No notice is shown for an accepted shipment, and the empty text returned tells the caller
      // to keep its earlier message.
      report.output_line("NUEVO COT    ," + line_end(outcome, shipment));
      return "";
    case ShipmentVerdict::reprocessed:
    case ShipmentVerdict::rejected:
      return record_errors(outcome, shipment, report);
    case ShipmentVerdict::not_in_answer:
      break;  // every shipment of the outcome is in the answer
  }
  return "";
}

}  // namespace

bool record_outcome(const AnswerOutcome& outcome, const std::string& request_path, Report& report) {
  Operation op("record_outcome");
  if (outcome.service_error) {
    report_service_error(*outcome.service_error, request_path, report);
    return false;
  }
  std::string last_message;
  // With no shipments the loop below does not run, so this text reaches the debug notice and the
  // result is false.
  if (outcome.shipment_count() == 0) {
    last_message = "No hay detalle de comprobantes autorizados o rechazados...";
    report.problem(last_message, Shown::unless_silent);
  }
  bool granted = false;
  for (std::size_t i = 0; i < outcome.shipment_count(); ++i) {
    const ShipmentOutcome shipment = outcome.shipment(i);
    const ShipmentVerdict shipment_verdict = verdict(shipment);
    // Once true, the flag stays true: a rejection after an accepted shipment does not undo it.
    // Recording is a separate step, so the later shipments are still reported.
    granted = granted || grants_cot(shipment_verdict);
    const std::string message = record_shipment(outcome, shipment, shipment_verdict, report);
    // An empty message must not erase an earlier one: after a rejected and then an accepted
    // shipment, the rejection's text is the one repeated.
    if (!message.empty()) last_message = message;
  }
  report.information(last_message, "", Shown::debug_only);
  return granted;
}

}  // namespace zorpcot
