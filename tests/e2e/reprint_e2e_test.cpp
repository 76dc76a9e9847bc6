// zorpcot --reprint with the built binaries: a run whose receipt did not come out, then its
// receipt drawn again into a PDF from the output folder's results file alone, compared word by
// word with the page of a run like it that wrote its PDF; and each refusal with its line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "receipt/pdf_reader.h"
#include "support/process.h"
#include "support/receipt_run.h"
#include "support/results_file.h"

namespace zorpcot {
namespace {

using test::LoggedNotice;
using test::PdfWord;
using test::slurp;

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kTolerance = 0.3;  // mm

// How many batches the run's sandbox received.
std::size_t requests(const test::ReceiptRun& run) {
  const std::string log = run.sandbox.log();
  std::size_t count = 0;
  for (std::size_t at = log.find("POST "); at != std::string::npos;
       at = log.find("POST ", at + 1)) {
    ++count;
  }
  return count;
}

// Every value of the key in the run's results file, in order.
std::vector<std::string> values_of(const test::ReceiptRun& run, const std::string& key) {
  const std::string results = slurp(run.out + "zorpcot.jsonl");
  const std::regex value("\"" + key + "\":\"([^\"]*)\"");
  std::vector<std::string> values;
  for (auto it = std::sregex_iterator(results.begin(), results.end(), value);
       it != std::sregex_iterator(); ++it) {
    values.push_back((*it)[1]);
  }
  return values;
}

// The run's own values (its shipments' unique numbers and its integrity code), which another
// run of the same batch draws otherwise.
std::vector<std::string> own_values(const test::ReceiptRun& run) {
  std::vector<std::string> values = values_of(run, "unique_number");
  values.resize(2);  // the shipments' lines come first and name them in the page's order
  values.push_back(values_of(run, "integrity_code").front());
  return values;
}

// The page's words from the top down, each row from left to right.
std::vector<PdfWord> page_words(const std::string& pdf) {
  std::vector<PdfWord> words = test::pdf_words(pdf);
  std::stable_sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
    return std::make_pair(std::lround(a.y_max), a.x_min) <
           std::make_pair(std::lround(b.y_max), b.x_min);
  });
  return words;
}

bool overlap(const PdfWord& a, const PdfWord& b) {
  return a.x_min < b.x_max && b.x_min < a.x_max && a.y_min < b.y_max && b.y_min < a.y_max;
}

// A run whose receipt did not come out (its PDF's folder is missing), then --reprint into a PDF:
// the reprinted page is the page of a run of the same batch, word for word (the other run's own
// values read as this run's) and within 0.3 mm, but for the reprint mark, which overlaps no
// word; nothing but the one batch reached the service.
TEST(Reprint, TheReprintedPageIsTheFirstRunsPageWithItsMark) {
  test::ReprocessedReceiptRun failed;
  const std::string sep(1, failed.system.separator());
  const std::string missing_pdf = failed.out + "missing" + sep + "cot.pdf";
  const auto first = failed.run("S,N,N,S," + failed.out + "missing" + sep + "cot");
  ASSERT_EQ(first.exit_status, 0) << first.err;
  const std::string error_line =
      "COMPROBANTE NO IMPRESO: NO SE PUEDE CREAR EL ARCHIVO " + missing_pdf;
  ASSERT_EQ(slurp(failed.out + "zorpcoterro.txt"), error_line + "\r\n");
  const std::vector<std::string> run_lines = test::results_lines(failed.out + "zorpcot.jsonl");
  ASSERT_EQ(run_lines.size(), 3u);

  const auto again =
      failed.BinaryRun::run({"--reprint", failed.argument("S,N,N,S," + failed.out + "copia")});

  EXPECT_EQ(again.exit_status, 0) << again.err;
  EXPECT_EQ(requests(failed), 1u) << failed.sandbox.log();
  EXPECT_EQ(test::read_notice_log(failed.notices), std::vector<LoggedNotice>{});
  EXPECT_EQ(slurp(failed.out + "zorpcoterro.txt"), error_line + "\r\n");
  std::vector<std::string> lines = test::results_lines(failed.out + "zorpcot.jsonl");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3), run_lines);
  std::string path = failed.out + "copia.pdf";
  for (std::size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 2)) {
    path.insert(at, 1, '\\');
  }
  EXPECT_EQ(test::without_times(lines[3]),
            R"({"record":"reprint","outcome":"reprinted","started":"T","ended":"T",)"
            R"("receipt":{"state":"pdf","path":")" +
                path + R"("},"error_lines":[]})" + "\n");
  EXPECT_EQ(test::results_schema_problems(failed.out + "zorpcot.jsonl"), "");

  test::ReprocessedReceiptRun written;
  const auto normal = written.run("S,N,N,S," + written.out + "cot");
  ASSERT_EQ(normal.exit_status, 0) << normal.err;
  std::map<std::string, std::string> as_failed;  // the written run's own values as the failed's
  const std::vector<std::string> failed_values = own_values(failed);
  const std::vector<std::string> written_values = own_values(written);
  for (std::size_t i = 0; i < written_values.size(); ++i) {
    as_failed[written_values[i]] = failed_values[i];
  }

  std::vector<PdfWord> reprinted = page_words(failed.dir.file("out/copia.pdf"));
  const std::vector<PdfWord> page = page_words(written.dir.file("out/cot.pdf"));
  const auto mark = std::find_if(reprinted.begin(), reprinted.end(),
                                 [](const PdfWord& word) { return word.text == "REIMPRESION"; });
  ASSERT_NE(mark, reprinted.end());
  ASSERT_LE(mark + 3, reprinted.end());
  EXPECT_TRUE(std::regex_match(mark[1].text, std::regex(R"(\d\d/\d\d/\d{4})"))) << mark[1].text;
  EXPECT_TRUE(std::regex_match(mark[2].text, std::regex(R"(\d\d:\d\d)"))) << mark[2].text;
  const std::vector<PdfWord> mark_words(mark, mark + 3);
  reprinted.erase(mark, mark + 3);
  for (const PdfWord& word : mark_words) {
    for (const PdfWord& other : reprinted) EXPECT_FALSE(overlap(word, other)) << other.text;
  }
  ASSERT_EQ(reprinted.size(), page.size());
  ASSERT_GT(page.size(), 40u);
  for (std::size_t i = 0; i < page.size(); ++i) {
    const auto own = as_failed.find(page[i].text);
    SCOPED_TRACE(page[i].text);
    EXPECT_EQ(reprinted[i].text, own == as_failed.end() ? page[i].text : own->second);
    EXPECT_NEAR(reprinted[i].x_min / kPointsPerMm, page[i].x_min / kPointsPerMm, kTolerance);
    EXPECT_NEAR(reprinted[i].x_max / kPointsPerMm, page[i].x_max / kPointsPerMm, kTolerance);
    EXPECT_NEAR(reprinted[i].y_min / kPointsPerMm, page[i].y_min / kPointsPerMm, kTolerance);
    EXPECT_NEAR(reprinted[i].y_max / kPointsPerMm, page[i].y_max / kPointsPerMm, kTolerance);
  }
}

// Each refusal: exit status 2 with ZORPCOT_EXIT_STATUS=outcome, its error-file line after the
// run's (none here) and a warning even in a silent run, no PDF, nothing sent; the reprint's line
// after a complete run's lines, and a missing, foreign or cut file left as it was.
TEST(Reprint, EachRefusalHasItsLine) {
  enum class Before { nothing, run, foreign, cut };
  struct Case {
    const char* what;
    Before before;
    std::vector<std::string> sandbox;  // its options: how the run's batch is answered
    std::string mode_and_jurisdiction;
    std::string line;  // {RESULTS}: the results file as the program names it
  };
  const Case cases[] = {
      {"no results file",
       Before::nothing,
       {},
       "0,B",
       "REIMPRESION IMPOSIBLE: NO HAY RESULTADOS EN {RESULTS}"},
      {"a foreign file",
       Before::foreign,
       {},
       "0,B",
       "REIMPRESION IMPOSIBLE: {RESULTS} NO ES UN ARCHIVO DE RESULTADOS COMPLETO (LINEA 1)"},
      {"a cut file",
       Before::cut,
       {},
       "0,B",
       "REIMPRESION IMPOSIBLE: {RESULTS} NO ES UN ARCHIVO DE RESULTADOS COMPLETO (LINEA 2)"},
      {"a run that obtained no COT",
       Before::run,
       {"--reject", "091R:5:SIN STOCK"},
       "0,B",
       "REIMPRESION IMPOSIBLE: LA CORRIDA NO OBTUVO COT"},
      {"another jurisdiction",
       Before::run,
       {},
       "0,C",
       "REIMPRESION IMPOSIBLE: LA CORRIDA ES DE JURISDICCION B, NO C"},
      {"another mode",
       Before::run,
       {},
       "1,B",
       "REIMPRESION IMPOSIBLE: LA CORRIDA ES DE MODO PRUEBA, NO PRODUCCION"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ReceiptRun run(c.sandbox);
    const std::string results = run.dir.file("out/zorpcot.jsonl");
    if (c.before != Before::nothing && c.before != Before::foreign) {
      ASSERT_EQ(run.run("N,N,N,N,cot").exit_status, 0);
    }
    if (c.before == Before::foreign) run.dir.write("out/zorpcot.jsonl", "date,cot\n");
    if (c.before == Before::cut) {
      std::filesystem::resize_file(results, std::filesystem::file_size(results) - 2);
    }
    const std::string before_results = slurp(results);
    const std::string before_errors = slurp(run.out + "zorpcoterro.txt");
    std::string line = c.line;
    if (const std::size_t at = line.find("{RESULTS}"); at != std::string::npos) {
      line.replace(at, 9, run.out + "zorpcot.jsonl");
    }
    run.environment["ZORPCOT_EXIT_STATUS"] = "outcome";

    const std::string argument = c.mode_and_jurisdiction + ",,,S," + run.in + "," + run.out +
                                 ",S,N,N,S," + run.out + "copia";
    const auto result = run.BinaryRun::run({"--reprint", argument});

    EXPECT_EQ(result.exit_status, 2) << result.err;
    EXPECT_EQ(test::read_notice_log(run.notices),
              (std::vector<LoggedNotice>{{"warning", "ZORPCOT 4.0", line}}));
    EXPECT_EQ(slurp(run.out + "zorpcoterro.txt"),
              (before_errors == "<missing>" ? "" : before_errors) + line + "\r\n");
    EXPECT_FALSE(std::filesystem::exists(run.dir.file("out/copia.pdf")));
    EXPECT_EQ(requests(run), c.before == Before::run || c.before == Before::cut ? 1u : 0u);
    if (c.before != Before::run) {
      EXPECT_EQ(slurp(results), before_results);
      continue;
    }
    const std::vector<std::string> lines = test::results_lines(results);
    ASSERT_EQ(lines.size(), 3u);
    std::string escaped = line;
    for (std::size_t at = escaped.find('\\'); at != std::string::npos;
         at = escaped.find('\\', at + 2)) {
      escaped.insert(at, 1, '\\');
    }
    EXPECT_EQ(lines[0] + lines[1], before_results);
    EXPECT_EQ(test::without_times(lines[2]),
              R"({"record":"reprint","outcome":"refused","started":"T","ended":"T",)"
              R"("receipt":{"state":"not_asked"},"error_lines":[")" +
                  escaped + "\"]}\n");
    EXPECT_EQ(test::results_schema_problems(results), "");
  }
}

}  // namespace
}  // namespace zorpcot
