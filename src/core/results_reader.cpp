#include "core/results_reader.h"

#include <array>
#include <span>
#include <string_view>

#include "core/results_file.h"
#include "platform/files.h"
#include "util/json_reader.h"
#include "util/windows_1252.h"

namespace zorpcot {
namespace {

using Kind = JsonValue::Kind;

// A key an object of the results file has, at its place, with the kind of its value (or null,
// where nullable).
struct Key {
  const char* name;
  Kind kind;
  bool nullable = false;
};

constexpr Key kShipmentKeys[] = {{"record", Kind::string},
                                 {"line", Kind::number},
                                 {"document_number", Kind::string},
                                 {"document_number_sent", Kind::string},
                                 {"unique_number", Kind::string},
                                 {"recipient", Kind::string},
                                 {"outcome", Kind::string},
                                 {"cot", Kind::string},
                                 {"batch_cot", Kind::string},
                                 {"integrity_code", Kind::string},
                                 {"errors", Kind::array}};
constexpr Key kRunKeys[] = {{"record", Kind::string},
                            {"outcome", Kind::string},
                            {"jurisdiction", Kind::string},
                            {"mode", Kind::string},
                            {"request_file", Kind::string},
                            {"started", Kind::string},
                            {"ended", Kind::string},
                            {"shipments", Kind::number},
                            {"counts", Kind::object},
                            {"receipt", Kind::object},
                            {"receipt_page", Kind::object, true},
                            {"error_lines", Kind::array}};
constexpr Key kPageKeys[] = {{"company_cuit", Kind::string},   {"batch_cot", Kind::string},
                             {"integrity_code", Kind::string}, {"load_date", Kind::string},
                             {"departure_date", Kind::string}, {"vehicle", Kind::string},
                             {"trailer", Kind::string},        {"lines", Kind::array}};
constexpr Key kPageLineKeys[] = {{"unique_number", Kind::string},
                                 {"reprocessed", Kind::boolean},
                                 {"cot", Kind::string},
                                 {"recipient", Kind::string, true}};
constexpr Key kReprintKeys[] = {{"record", Kind::string},  {"outcome", Kind::string},
                                {"started", Kind::string}, {"ended", Kind::string},
                                {"receipt", Kind::object}, {"error_lines", Kind::array}};

// Whether the value is an object with exactly these keys, in this order, of these kinds.
bool has_keys(const JsonValue& value, std::span<const Key> keys) {
  if (value.kind != Kind::object || value.members.size() != keys.size()) return false;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const JsonValue& member = value.members[i].value;
    const bool kind_fits =
        member.kind == keys[i].kind || (keys[i].nullable && member.kind == Kind::null);
    if (value.members[i].name != keys[i].name || !kind_fits) return false;
  }
  return true;
}

// The UTF-8 text in Windows-1252; nothing when a character has no form there.
std::optional<std::string> windows_1252(const std::string& utf8) {
  std::string out(utf8.size(), '\0');
  const std::optional<std::size_t> size = utf8_to_windows_1252(utf8, out.data());
  if (!size) return std::nullopt;
  out.resize(*size);
  return out;
}

// Sets the text from the object's member, a string; false when it has no Windows-1252 form.
bool take_text(const JsonValue& object, const char* name, std::string& text) {
  std::optional<std::string> converted = windows_1252(object.member(name)->text);
  if (!converted) return false;
  text = std::move(*converted);
  return true;
}

// The service modes by the names the results file gives them.
std::optional<ServiceMode> mode_named(std::string_view name) {
  for (const ServiceMode mode : {ServiceMode::test, ServiceMode::production}) {
    if (name == mode_name(mode)) return mode;
  }
  return std::nullopt;
}

// Whether a run line may give the outcome: any but the usage notice's, which writes no line.
bool known_outcome(std::string_view name) {
  for (const RunOutcome outcome :
       {RunOutcome::submitted, RunOutcome::input_refused, RunOutcome::connection_failed,
        RunOutcome::error_answer, RunOutcome::missing_jurisdiction, RunOutcome::ended_early}) {
    if (name == run_outcome_name(outcome)) return true;
  }
  return false;
}

std::optional<ReceiptLine> page_line(const JsonValue& value) {
  if (!has_keys(value, kPageLineKeys)) return std::nullopt;
  ReceiptLine line;
  line.reprocessed = value.member("reprocessed")->flag;
  if (!take_text(value, "unique_number", line.unique_number) ||
      !take_text(value, "cot", line.cot)) {
    return std::nullopt;
  }
  if (value.member("recipient")->kind == Kind::string) {
    line.recipient.emplace();
    if (!take_text(value, "recipient", *line.recipient)) return std::nullopt;
  }
  return line;
}

// The page of the run line's receipt_page object, its mode and jurisdiction the run's.
std::optional<ReceiptContent> page_of(const JsonValue& value, const RecordedRun& run) {
  if (!has_keys(value, kPageKeys)) return std::nullopt;
  ReceiptContent page;
  page.mode = run.mode;
  page.jurisdiction = run.jurisdiction;
  const std::pair<const char*, std::string*> texts[] = {{"company_cuit", &page.company_cuit},
                                                        {"batch_cot", &page.batch_cot},
                                                        {"integrity_code", &page.integrity_code},
                                                        {"load_date", &page.load_date},
                                                        {"departure_date", &page.departure_date},
                                                        {"vehicle", &page.vehicle},
                                                        {"trailer", &page.trailer}};
  for (const auto& [name, text] : texts) {
    if (!take_text(value, name, *text)) return std::nullopt;
  }
  for (const JsonValue& item : value.member("lines")->items) {
    std::optional<ReceiptLine> line = page_line(item);
    if (!line) return std::nullopt;
    page.lines.push_back(std::move(*line));
  }
  return page;
}

bool strings_only(const JsonValue& array) {
  for (const JsonValue& item : array.items) {
    if (item.kind != Kind::string) return false;
  }
  return true;
}

// Follows the file's lines: the shipments' lines, the run's, then the reprints'.
class ResultsLines {
 public:
  // Takes the next line (without its LF); false when it is not the line this program writes
  // at that place.
  bool take(std::string_view text) {
    // The program writes no blank around a line's object (a CR before the LF, say).
    if (!text.starts_with('{') || !text.ends_with('}')) return false;
    const std::optional<JsonValue> line = read_json(text);
    if (!line || line->kind != Kind::object || line->members.empty()) return false;
    const std::string& record = line->members.front().value.text;
    if (run_) return record == "reprint" && reprint_line(*line);
    if (record == "shipment") return shipment_line(*line);
    return record == "run" && run_line(*line);
  }
  // The run, once its line was taken.
  const std::optional<RecordedRun>& run() const { return run_; }

 private:
  bool shipment_line(const JsonValue& line) {
    if (!has_keys(line, kShipmentKeys)) return false;
    return line.member("line")->text == std::to_string(++shipments_);
  }
  bool run_line(const JsonValue& line) {
    if (!has_keys(line, kRunKeys) || !strings_only(*line.member("error_lines")) ||
        line.member("shipments")->text != std::to_string(shipments_)) {
      return false;
    }
    RecordedRun run;
    const std::optional<ServiceMode> mode = mode_named(line.member("mode")->text);
    if (!known_outcome(line.member("outcome")->text) || !mode ||
        !take_text(line, "jurisdiction", run.jurisdiction)) {
      return false;
    }
    run.mode = *mode;
    const JsonValue& page = *line.member("receipt_page");
    if (page.kind == Kind::object) {
      run.page = page_of(page, run);
      if (!run.page) return false;
    }
    run_ = std::move(run);
    return true;
  }
  bool reprint_line(const JsonValue& line) {
    const std::string& outcome = line.member("outcome")->text;
    return has_keys(line, kReprintKeys) && strings_only(*line.member("error_lines")) &&
           (outcome == reprint_outcome_name(ReprintOutcome::reprinted) ||
            outcome == reprint_outcome_name(ReprintOutcome::refused));
  }

  std::size_t shipments_ = 0;
  std::optional<RecordedRun> run_;
};

// A line longer than this is no line of a results file: the file is not read further.
constexpr std::size_t kLongestLine = std::size_t{256} << 20;
constexpr std::size_t kReadBlock = std::size_t{1} << 16;

}  // namespace

ResultsReading read_results_file(const std::string& path) {
  if (!is_regular_file(path)) return {};
  File file = File::open_read(path);
  ResultsReading reading{ResultsReading::Status::unreadable, 1, {}};
  if (!file.valid()) return reading;
  ResultsLines lines;
  std::string pending;  // the bytes after the last LF read
  std::array<char, kReadBlock> block;
  for (std::size_t got = 0; (got = file.read(block.data(), block.size())) > 0;) {
    pending.append(block.data(), got);
    std::size_t start = 0;
    for (std::size_t end = pending.find('\n'); end != std::string::npos;
         end = pending.find('\n', start)) {
      if (!lines.take(std::string_view(pending).substr(start, end - start))) return reading;
      ++reading.bad_line;
      start = end + 1;
    }
    pending.erase(0, start);
    if (pending.size() > kLongestLine) return reading;
  }
  // A cut last line, or no run line at all.
  if (!pending.empty() || !lines.run()) return reading;
  return {ResultsReading::Status::read, 0, *lines.run()};
}

}  // namespace zorpcot
