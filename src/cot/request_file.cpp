#include "cot/request_file.h"

#include <string>
#include <utility>
#include <vector>

#include "core/conversions.h"
#include "core/fault_handler.h"
#include "cot/item_rows.h"
#include "cot/request_checks.h"
#include "cot/request_records.h"
#include "cot/request_writer.h"
#include "platform/files.h"

namespace zorpcot {
namespace {

constexpr std::size_t kNoticeProblems = 10;  // a notice lists at most these; the file has all
constexpr std::size_t kDocumentNumberField = 5;
// Names drawn before the run gives up on a request file of its own: with one name of the
// second taken by someone else, the chance that every draw meets it is 10^-100.
constexpr int kNameDraws = 100;

void report_refusal(Report& report, const std::vector<std::string>& problems) {
  std::string text;
  for (std::size_t i = 0; i < problems.size() && i < kNoticeProblems; ++i) {
    if (i > 0) text += "\r\n";
    text += problems[i];
  }
  if (problems.size() > kNoticeProblems) {
    text += "\r\nY " + std::to_string(problems.size() - kNoticeProblems) + " MAS";
  }
  report.warning(text, report.version(), Shown::unless_silent);
  for (const std::string& problem : problems) report.error_line(problem);
}

// Writes every record of the checked batch, reading each item's row again; gives the
// recipients in shipment order, or nothing when the items file is no longer what the batch
// recorded (then the records written so far stay in the writer).
std::optional<Recipients> write_records(Batch& batch, const std::string& company_cuit,
                                        const std::string& origin_cuit, RequestWriter& writer) {
  Recipients recipients;
  ItemRows rows(batch.items_file, batch.items);
  append_record_01(writer.record(), company_cuit);
  writer.end_record();
  for (std::size_t i = 0; i < batch.shipments.size(); ++i) {
    const Row& shipment = batch.shipments[i];
    append_record_02(writer.record(), shipment, origin_cuit,
                     *shipment_amount_text(batch.shipment_amounts[i]));
    writer.end_record();
    recipients.push_back({unique_number(shipment), recipient_text(shipment)});
    const std::string& key = field(shipment, 50);
    const bool same =
        rows.visit(key, batch.item_index.matches(key), [&](std::size_t j, TextRow item) {
          append_record_03(writer.record(), item, *item_amount_text(batch.items[j].hundredths));
          writer.end_record();
        });
    if (!same) return std::nullopt;
  }
  append_record_04(writer.record(), batch.shipments.size());
  writer.end_record();
  return recipients;
}

// Creates the temporary request file under a name nobody else holds, so that no other run's
// file is sent for this run, nor this run's for another: while the name is taken, the first
// shipment draws a new document number, whose last six digits make the name's sequence.
// Gives the file and the path tried last; the file is invalid when it could not be created,
// and then name_taken() tells whether every name drawn was taken.
std::pair<File, std::string> create_request_file(Batch& batch, const RunSettings& settings,
                                                 Random& random, const Clock& clock) {
  Row no_shipment;
  Row& first = batch.shipments.empty() ? no_shipment : batch.shipments.front();
  std::string path;
  File file;
  for (int draw = 0; draw < kNameDraws; ++draw) {
    if (draw > 0) {
      first[kDocumentNumberField - 1] = document_number(random, clock);
    }
    path = settings.temp_dir + request_file_name(settings.company_cuit, first) + ".TXT";
    file = File::create_new(path);
    if (!file.name_taken()) break;
  }
  return {std::move(file), path};
}

}  // namespace

std::string request_file_name(const std::string& company_cuit, const Row& first_shipment) {
  const std::string sequence = zero_padded(read_number(right_part(field(first_shipment, 5), 6)), 6);
  return "TB_" + company_cuit + "_" + field(first_shipment, 47) + field(first_shipment, 48) + "_" +
         field(first_shipment, 1) + "_" + sequence;
}

std::optional<RequestFile> write_request_file(Batch& batch, const RunSettings& settings,
                                              const std::string& origin_cuit, Random& random,
                                              const Clock& clock, Report& report) {
  Operation op("write_request_file");
  const Row no_shipment;
  const std::string name = request_file_name(
      settings.company_cuit, batch.shipments.empty() ? no_shipment : batch.shipments.front());
  const std::vector<std::string> problems = request_problems(batch, name);
  if (!problems.empty()) {
    report_refusal(report, problems);
    return std::nullopt;
  }
  auto [temporary, path] = create_request_file(batch, settings, random, clock);
  if (temporary.name_taken()) {
    report.warning("ERROR AL CREAR ARCHIVO\r\n" + path, report.version(), Shown::unless_silent);
    report.error_line("ERROR AL CREAR " + path);
    return std::nullopt;
  }
  report.information(path, "", Shown::debug_only);
  RequestWriter writer(std::move(temporary), path, settings.request_copy_file);
  std::optional<Recipients> recipients =
      write_records(batch, settings.company_cuit, origin_cuit, writer);
  if (!recipients) {
    writer.discard();
    report_refusal(report, {"ARCHIVO MODIFICADO DURANTE LA LECTURA: " + batch.items_path});
    return std::nullopt;
  }
  writer.close();
  return RequestFile{path, std::move(*recipients)};
}

}  // namespace zorpcot
