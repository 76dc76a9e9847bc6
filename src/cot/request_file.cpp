#include "cot/request_file.h"

#include <string>
#include <vector>

#include "cot/item_index.h"
#include "cot/request_checks.h"
#include "cot/request_records.h"
#include "cot/request_writer.h"
#include "run/conversions.h"
#include "run/fault_handler.h"

namespace zorpcot {
namespace {

constexpr std::size_t kOriginCuitField = 26;
constexpr std::size_t kNoticeProblems = 10;  // a notice lists at most these; the file has all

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

void set_origin_cuit(Row& header, const std::string& origin_cuit) {
  if (header.size() < kOriginCuitField) header.resize(kOriginCuitField);
  header[kOriginCuitField - 1] = origin_cuit;
}

// Field 50 of every header: the keys of the shipments' items.
std::vector<std::string> shipment_keys(const Table& headers) {
  std::vector<std::string> keys;
  keys.reserve(headers.size());
  for (const Row& header : headers) keys.push_back(field(header, 50));
  return keys;
}

void write_records(RunContext& run, const ItemIndex& index, ItemAmounts& amounts,
                   RequestWriter& writer) {
  const TextTable& items = run.state.ACABART;
  std::string record;
  append_record_01(record, run.settings.CCUITEMPRESA);
  writer.write(record);
  for (Row& header : run.state.ACABENT) {
    set_origin_cuit(header, run.installation.origin_cuit);
    record.clear();
    append_record_02(record, header);
    run.state.ACLIENTES.emplace_back(unique_number(header), recipient_text(header));
    writer.write(record);
    for (const std::size_t j : index.matches(field(header, 50))) {
      record.clear();
      append_record_03(record, items[j], amounts.of(j));
      writer.write(record);
    }
  }
  record.clear();
  append_record_04(record, run.state.ACABENT.size());
  writer.write(record);
}

}  // namespace

std::string request_file_name(const std::string& company_cuit, const Row& first_header) {
  const std::string sequence = zero_padded(read_number(right_part(field(first_header, 5), 6)), 6);
  return "TB_" + company_cuit + "_" + field(first_header, 47) + field(first_header, 48) + "_" +
         field(first_header, 1) + "_" + sequence;
}

bool write_request_file(RunContext& run) {
  Operation op("write_request_file");
  const Row no_header;
  const Table& headers = run.state.ACABENT;
  const std::string name =
      request_file_name(run.settings.CCUITEMPRESA, headers.empty() ? no_header : headers.front());
  const ItemIndex index(run.state.ACABART, shipment_keys(headers));
  ItemAmounts amounts(run.state.ACABART);
  const std::vector<std::string> problems =
      request_problems(headers, run.state.ACABART, index, amounts, name);
  if (!problems.empty()) {
    report_refusal(run.report, problems);
    return false;
  }
  run.state.CARCHPEDIDOTMP = run.settings.CFILTEMP + name + ".TXT";
  run.report.information(run.state.CARCHPEDIDOTMP, "", Shown::debug_only);
  RequestWriter writer(run.state.CARCHPEDIDOTMP, run.settings.CFILEXMLENVIADO);
  write_records(run, index, amounts, writer);
  writer.close();
  return true;
}

}  // namespace zorpcot
