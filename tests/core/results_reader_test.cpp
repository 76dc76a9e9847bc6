/*
 * Builds results files as text with the functions that write their lines, stores each one in a
 * temporary directory and reads it back with read_results_file. An accepted file has shipment
 * lines numbered from 1, then one run line whose count matches them, then possibly reprint lines.
 * The refusal cases start from such a text, damage one part of it and expect the 1-based number of
 * the line at fault. A file that does not exist has a status of its own, apart from an unreadable
 * one.
 */
#include "core/results_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/results_file.h"
#include "support/temp_dir.h"

namespace zorpcot {
namespace {

// Start, end and reprint times all use this value, so the texts depend on nothing but the
// builders' arguments.
const LocalTime kTime{2023, 8, 9, 10, 0, 0, 600, -180};

// The page of a run of jurisdiction S in production mode, with Windows-1252 texts (0xD1 is Ñ,
// 0x80 the euro sign), a reprocessed line and a line without recipient.
ReceiptContent page() {
  // The literal with \xD1 is split because the A after it would otherwise be read as another hex
  // digit of the escape.
  return {ServiceMode::production,
          "S",
          "20111111112",
          "4007999000123",
          "F3\"A9\\C1",
          "20230809",
          "20230810",
          "AB123CD",
          "",
          {{"9100010000012345", false, "123456789012345",
            "PE\xD1"
            "A SA   Calle \x80 1"},
           {"9100010000012346", true, "987654321098765", std::nullopt}}};
}

// Both shipments of a file get the same unique number, which the reader accepts: it is the line
// number that has to run 1, 2 and so on.
std::string shipment_line(std::size_t line) {
  ShipmentResult result;
  result.line = line;
  result.unique_number = "9100010000012345";
  result.verdict = ShipmentVerdict::accepted;
  return shipment_results_line(result) + "\n";
}

// The run's line; with its page, unless null.
std::string run_line(const ReceiptContent* content, std::size_t shipments = 2) {
  RunSummary run;
  run.outcome = RunOutcome::submitted;
  run.jurisdiction = "S";
  run.mode = ServiceMode::production;
  run.started = run.ended = kTime;
  // This count must equal the number of shipment lines placed before the run line. The default 2
  // fits the usual pair; cases with fewer lines pass 0 or 1.
  run.counts[ShipmentVerdict::accepted] = shipments;
  run.page = content;
  const std::vector<std::string> errors{"ERROR CODIGO: 5;X;1"};
  run.error_lines = errors;
  return run_results_line(run) + "\n";
}

std::string reprint_line() {
  const std::vector<std::string> errors{"COMPROBANTE NO IMPRESO: NO HAY IMPRESORAS DISPONIBLES"};
  // The outcome is reprinted although the receipt's state is not_printed; the reader takes the two
  // together.
  return reprint_results_line(
             {ReprintOutcome::reprinted,
              kTime,
              kTime,
              {ReceiptOutcome::State::not_printed, "", "NO HAY IMPRESORAS DISPONIBLES", ""},
              errors}) +
         "\n";
}

// The same text with the first `from` replaced.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  // If `from` does not occur, find gives npos and replace throws std::out_of_range, so a case
  // whose pattern has gone stale fails instead of testing an undamaged text.
  return text.replace(text.find(from), from.size(), to);
}

TEST(ResultsReader, ReadsTheRunOfACompleteFile) {
  const ReceiptContent content = page();
  const std::string good = shipment_line(1) + shipment_line(2) + run_line(&content);
  struct Case {
    const char* what;
    std::string text;
    bool with_page;
  };
  const Case cases[] = {
      {"the run's lines", good, true},
      {"and reprints' lines after them", good + reprint_line() + reprint_line(), true},
      {"a run without shipments, without a page", run_line(nullptr, 0), false},
      {"a run that obtained no COT", shipment_line(1) + run_line(nullptr, 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    const ResultsReading reading = read_results_file(dir.write("zorpcot.jsonl", c.text));
    ASSERT_EQ(reading.status, ResultsReading::Status::read);
    EXPECT_EQ(reading.run.jurisdiction, "S");
    EXPECT_EQ(reading.run.mode, ServiceMode::production);
    // The comparison covers the Windows-1252 bytes and the absent recipient, so both must survive
    // the way through JSON and back.
    EXPECT_EQ(reading.run.page,
              c.with_page ? std::optional<ReceiptContent>(content) : std::nullopt);
  }
}

// Every file that is not one this program wrote whole is refused at its first line that is not
// as written, or at the line after its last when the run's line is missing.
TEST(ResultsReader, RefusesAFileThatIsNotAsWritten) {
  const ReceiptContent content = page();
  const std::string run = run_line(&content);
  const std::string shipments = shipment_line(1) + shipment_line(2);
  struct Case {
    const char* what;
    std::string text;
    std::size_t bad_line;
  };
  const Case cases[] = {
      {"empty", "", 1},
      {"cut inside the run's line", shipments + run.substr(0, run.size() / 2), 3},
      {"the run's line without its LF", shipments + run.substr(0, run.size() - 1), 3},
      {"no run's line (a run ended by a fault)", shipments, 3},
      {"a cut reprint line", shipments + run + reprint_line().substr(0, 40), 4},
      {"a foreign line", "{\"name\":\"x\"}\n" + shipments + run, 1},
      {"not JSON", shipments + "hello\n" + run, 3},
      {"a blank line", shipments + "\n" + run, 3},
      {"CR LF line ends", replaced(shipments, "\n", "\r\n") + run, 1},
      {"shipments not numbered from 1", shipment_line(2) + shipment_line(3) + run, 1},
      {"fewer shipments than the run counts", shipment_line(1) + run, 2},
      {"a shipment line after the run's", shipments + run + shipment_line(3), 4},
      {"a second run's line", shipments + run + run, 4},
      {"a run line of an older version (no page)",
       shipments + replaced(replaced(run, ",\"jurisdiction\":\"S\",\"mode\":\"production\"", ""),
                            "\"receipt_page\":", "\"x\":"),
       3},
      {"a key more", shipments + replaced(run, "{\"record\"", "{\"extra\":1,\"record\""), 3},
      {"a key of another kind", shipments + replaced(run, "\"shipments\":2", "\"shipments\":\"2\""),
       3},
      {"an unknown mode", shipments + replaced(run, "\"production\"", "\"demo\""), 3},
      {"an unknown outcome", shipments + replaced(run, "\"submitted\"", "\"usage_shown\""), 3},
      {"a page line without its flag", shipments + replaced(run, "\"reprocessed\":false,", ""), 3},
      {"a text without a Windows-1252 form",
       shipments + replaced(run, "\"vehicle\":\"AB123CD\"", "\"vehicle\":\"\\u2192\""), 3},
      {"an unknown reprint outcome",
       shipments + run + replaced(reprint_line(), "\"reprinted\"", "\"done\""), 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    const ResultsReading reading = read_results_file(dir.write("zorpcot.jsonl", c.text));
    EXPECT_EQ(reading.status, ResultsReading::Status::unreadable);
    EXPECT_EQ(reading.bad_line, c.bad_line);
  }
}

TEST(ResultsReader, AMissingFileOrAFolderInItsPlaceIsMissing) {
  test::TempDir dir;
  // This check must come before the next one, which creates a folder under the same name.
  EXPECT_EQ(read_results_file(dir.file("zorpcot.jsonl")).status, ResultsReading::Status::missing);
  EXPECT_EQ(read_results_file(dir.mkdir("zorpcot.jsonl")).status, ResultsReading::Status::missing);
}

}  // namespace
}  // namespace zorpcot
