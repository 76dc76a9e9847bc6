// The result files of the built zorpcot when the output folder misbehaves: a full disk, a
// read-only mount, a missing folder, files that cannot be deleted. Every line the caller reads
// must be whole and this run's own, and a batch whose results cannot be recorded is not sent.
// The mounts are private to the test (a mount namespace of its own; CI runs as root).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/binary_run.h"
#include "support/cot_sandbox.h"
#include "support/installation_file.h"
#include "support/loopback_server.h"
#include "support/private_mounts.h"
#include "support/process.h"
#include "support/results_file.h"
#include "support/scripted_service.h"
#include "support/shipment_lines.h"
#include "support/temp_dir.h"

namespace zorpcot {
namespace {

using test::LoggedNotice;
using test::slurp;

const std::string kPassword = "result-files 5";
constexpr std::size_t kPage = 4096;

// Why private mounts cannot be used here; none when they can. They need root: CI has it, a
// developer's plain account may not. Under Wine, the server opens and deletes zorpcot.exe's
// files, and it runs outside the test's mount namespace.
std::optional<std::string> mounts_unavailable() {
  if (test::SystemUnderTest::chosen().windows()) return "Wine's server sees no private mounts";
  return test::PrivateMounts::unavailable();
}

#define SKIP_WITHOUT_PRIVATE_MOUNTS()                              \
  if (const auto why = mounts_unavailable()) {                     \
    GTEST_SKIP() << "private mounts unavailable (" << *why << ")"; \
  }

// A run of one or more shipments in a folder of its own; the output folder may be replaced.
struct ResultRun : test::BinaryRun {
  // The shipments' files, unless none.
  explicit ResultRun(int shipments = 1) {
    if (shipments == 0) return;
    const test::ShipmentFiles files = test::shipment_files("1A", shipments);
    dir.write("in/zorpcotcabe.csv", files.headers);
    dir.write("in/zorpcotarti.csv", files.items);
  }

  // A silent run without receipt against the host.
  test::ProcessResult zorpcot(const std::string& host) {
    test::InstallationValues installation;
    installation.test_host = host;
    install(installation);
    return run({"0,B,," + kPassword + ",S," + in + "," + out + ",N"});
  }

  // The output folder as this process names it.
  std::string local_out() const { return system.local_path(out); }

  // The destructor undoes the mounts before the folder is removed.
  test::PrivateMounts mounts;
};

const std::string kAnswerStart =
    "<?xml version=\"1.0\"?>\r\n<respuesta><cuitEmpresa>20111111112</cuitEmpresa>"
    "<numeroComprobante>123</numeroComprobante><codigoIntegridad>ABC</codigoIntegridad>\r\n";

// The answer's body closed and padded so that the answer file takes exactly answer_pages pages.
std::string padded_answer(const std::string& body, std::size_t answer_pages) {
  const std::string end = "</respuesta>";
  const std::size_t padding = answer_pages * kPage - 2 - body.size() - end.size() - 7;
  return body + "<!--" + std::string(padding, ' ') + "-->" + end;  // the file adds CR LF
}

// The answer of an accepted batch whose three shipments carry unique numbers that make each
// output line 1500 bytes long, padded so that the answer file takes exactly answer_pages pages.
std::string long_line_answer(std::size_t answer_pages, std::vector<std::string>& lines) {
  std::string body = kAnswerStart;
  for (const char n : {'1', '2', '3'}) {
    const std::string unique = std::string("U") + n + std::string(1500 - 24, n);
    lines.push_back("NUEVO COT    ," + unique + ",123,ABC\r\n");
    body += "<remito><numeroUnico>" + unique + "</numeroUnico><procesado>SI</procesado>" +
            "<cot>1</cot></remito>\r\n";
  }
  return padded_answer(body, answer_pages);
}

// The disk fills up while the output lines are written: the line that does not fit whole is
// taken back, so the caller never reads half a line.
TEST(ResultFiles, FullDiskNeverLeavesATornLine) {
  SKIP_WITHOUT_PRIVATE_MOUNTS();
  ResultRun run;
  std::vector<std::string> lines;
  const std::string answer = long_line_answer(8, lines);
  test::LoopbackServer server({.reply = {{test::answer_reply(answer)}}});
  // Room for the request copy (one page), the answer (eight) and one page of output lines:
  // the first two lines fill 3000 bytes of it, the third would cross into a page there is not.
  run.mounts.tmpfs(run.local_out(), 64 * kPage);
  test::fill_leaving(run.local_out(), "filler", 10 * kPage);

  const test::ProcessResult result = run.zorpcot("127.0.0.1:" + std::to_string(server.port()));

  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_TRUE(server.finish().accepted);
  EXPECT_EQ(slurp(run.out + "cotrespuesta.xml"), answer + "\r\n");
  EXPECT_EQ(slurp(run.out + "zorpcot.csv"), lines[0] + lines[1]);
  // No room was left for the results file: not even its run line, which would say it is whole.
  EXPECT_EQ(slurp(run.out + "zorpcot.jsonl"), "");
}

// The disk fills up while the results file is written: the shipment line that does not fit
// whole is taken back and nothing is written after it, so the run's line, which would still
// fit, never closes a file that lacks a line.
TEST(ResultFiles, FullDiskLeavesTheResultsFileWithoutItsRunLine) {
  SKIP_WITHOUT_PRIVATE_MOUNTS();
  ResultRun run(0);
  // Three shipments whose recipient takes 1400 characters: two results lines fill 3600 bytes of
  // a page, the third would cross into a page there is not.
  std::string headers;
  std::string items;
  for (const char n : {'1', '2', '3'}) {
    const std::string key = std::string("K") + n + std::string(1400, 'X');
    headers += test::header_line(std::string("1A00") + n, key);
    items += key + ",P001,1,12.50,KG,ARTICULO,kg,1\r\n";
  }
  run.dir.write("in/zorpcotcabe.csv", headers);
  run.dir.write("in/zorpcotarti.csv", items);
  // An answer without shipments, after which the error file takes a page.
  test::LoopbackServer server({.reply = {{test::answer_reply(padded_answer(kAnswerStart, 10))}}});
  // Room for the request copy (two pages), the answer (ten), the error file and one page of
  // results lines; twelve pages are free when the results' room is checked.
  run.mounts.tmpfs(run.local_out(), 64 * kPage);
  test::fill_leaving(run.local_out(), "filler", 14 * kPage);

  const test::ProcessResult result = run.zorpcot("127.0.0.1:" + std::to_string(server.port()));

  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_TRUE(server.finish().accepted);
  EXPECT_EQ(slurp(run.out + "zorpcoterro.txt"),
            "No hay detalle de comprobantes autorizados o rechazados...\r\n"
            "ERROR AL TRAMITAR EL COT\r\n");
  const std::vector<std::string> lines = test::results_lines(run.out + "zorpcot.jsonl");
  ASSERT_EQ(lines.size(), 2u) << slurp(run.out + "zorpcot.jsonl");
  for (const std::string& line : lines) {
    EXPECT_EQ(line.rfind("{\"record\":\"shipment\",", 0), 0u) << line;
  }
  EXPECT_EQ(test::results_schema_problems(run.out + "zorpcot.jsonl"), "");
}

// An output folder that cannot take the result files: nothing is sent, and a warning says so
// even in a silent run.
TEST(ResultFiles, BatchIsNotSentWhenItsResultsCannotBeRecorded) {
  struct Case {
    const char* name;
    const char* error;  // the system's error code, five characters wide
    bool mounts;
    void (*arrange)(ResultRun&);
  };
  const bool windows = test::SystemUnderTest::chosen().windows();
  const Case cases[] = {
      {"missing folder", windows ? "    3" : "    2", false,
       [](ResultRun& run) { run.out = run.system.program_folder(run.dir.file("nowhere")); }},
      {"a file in the folder's place", windows ? "    3" : "   20", false,
       [](ResultRun& run) { run.out = run.system.program_folder(run.dir.write("outfile", "x")); }},
      {"read-only mount", "   30", true,
       [](ResultRun& run) { run.mounts.read_only(run.local_out()); }},
      {"full disk", "   28", true,
       [](ResultRun& run) {
         run.mounts.tmpfs(run.local_out(), 16 * kPage);
         test::fill_leaving(run.local_out(), "filler", 0);
       }},
  };
  const std::optional<std::string> no_mounts = mounts_unavailable();
  for (const Case& c : cases) {
    if (c.mounts && no_mounts) continue;
    SCOPED_TRACE(c.name);
    ResultRun run;
    test::CotSandbox sandbox(run.dir.mkdir("sandbox"), {}, kPassword);
    c.arrange(run);

    const test::ProcessResult result = run.zorpcot(sandbox.host());

    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(sandbox.log().find("POST"), std::string::npos) << sandbox.log();
    EXPECT_EQ(test::read_notice_log(run.notices),
              (std::vector<LoggedNotice>{{"warning", "ZORPCOT 4.0",
                                          "ERROR AL GRABAR ARCHIVO\r\n" + run.out +
                                              "zorpcot.csv\r\nERROR: " + c.error +
                                              "\r\nLOTE NO ENVIADO"}}));
    EXPECT_EQ(slurp(run.out + "zorpcot.csv").find("NUEVO COT"), std::string::npos);
  }
  if (no_mounts) GTEST_SKIP() << "the cases on private mounts left out (" << *no_mounts << ")";
}

// The previous run's output file cannot be deleted: the run ends there. When the error line
// about it cannot be written either, the warning is shown even in a silent run, or the caller
// would take the previous run's lines for this run's.
TEST(ResultFiles, UndeletablePreviousResultsAreReportedWhereTheCallerLooks) {
  struct Case {
    const char* name;
    bool error_file_writable;
  };
  const std::optional<std::string> no_mounts = mounts_unavailable();
  for (const Case& c : {Case{"immutable output file", true}, Case{"read-only mount", false}}) {
    if (!c.error_file_writable && no_mounts) continue;
    SCOPED_TRACE(c.name);
    ResultRun run;
    test::CotSandbox sandbox(run.dir.mkdir("sandbox"), {}, kPassword);
    const std::string local_previous =
        run.dir.write("out/zorpcot.csv", "NUEVO COT    ,VIEJO,1,A\r\n");
    const std::string previous = run.system.program_path(local_previous);
    if (c.error_file_writable) {
      ASSERT_EQ(std::system(("chattr +i '" + local_previous + "'").c_str()), 0);
    } else {
      run.mounts.read_only(run.local_out());
    }

    const test::ProcessResult result = run.zorpcot(sandbox.host());
    if (c.error_file_writable) std::system(("chattr -i '" + local_previous + "'").c_str());

    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(sandbox.log().find("POST"), std::string::npos) << sandbox.log();
    EXPECT_EQ(slurp(previous), "NUEVO COT    ,VIEJO,1,A\r\n");
    const std::vector<LoggedNotice> shown = {
        {"warning", "ZORPCOT 4.0", "ERROR AL BORRAR ARCHIVO\r\n" + previous}};
    EXPECT_EQ(test::read_notice_log(run.notices),
              c.error_file_writable ? std::vector<LoggedNotice>{} : shown);
    EXPECT_EQ(slurp(run.out + "zorpcoterro.txt"),
              c.error_file_writable ? "ERROR AL BORRAR " + previous + "\r\n" : "<missing>");
  }
  if (no_mounts) GTEST_SKIP() << "the read-only mount left out (" << *no_mounts << ")";
}

// The short-named error file is cleared at the start of a run like the long-named one, so its
// lines are this run's only; when it cannot be deleted the run ends there.
TEST(ResultFiles, ShortNamedErrorFileIsClearedAtTheStart) {
  for (const bool deletable : {true, false}) {
    SCOPED_TRACE(deletable ? "deletable" : "immutable");
    ResultRun run;
    test::CotSandbox sandbox(run.dir.mkdir("sandbox"), {"--reject", "1A:7:SIN STOCK"}, kPassword);
    std::filesystem::rename(run.dir.file("in/zorpcotcabe.csv"), run.dir.file("in/zpcotcab.csv"));
    const std::string local_short = run.dir.write("out/zpcoterr.txt", "LINEA ANTERIOR\r\n");
    const std::string short_name = run.system.program_path(local_short);
    const std::string copy = run.dir.write("out/cotpedido.txt", "PEDIDO ANTERIOR\r\n");
    if (!deletable) {
      ASSERT_EQ(std::system(("chattr +i '" + local_short + "'").c_str()), 0);
    }

    const test::ProcessResult result = run.zorpcot(sandbox.host());
    if (!deletable) std::system(("chattr -i '" + local_short + "'").c_str());

    EXPECT_EQ(result.exit_status, 0) << result.err;
    if (deletable) {
      const std::string errors = slurp(short_name);
      EXPECT_EQ(errors.rfind("ERROR CODIGO: 7;SIN STOCK;1A0010001", 0), 0u) << errors;
      EXPECT_EQ(errors.substr(errors.find("\r\n")), "\r\nERROR AL TRAMITAR EL COT\r\n");
    } else {
      EXPECT_EQ(sandbox.log().find("POST"), std::string::npos) << sandbox.log();
      EXPECT_EQ(slurp(short_name), "LINEA ANTERIOR\r\n");
      EXPECT_EQ(slurp(copy), "PEDIDO ANTERIOR\r\n");
      EXPECT_EQ(slurp(run.out + "zorpcoterro.txt"), "ERROR AL BORRAR " + short_name + "\r\n");
    }
  }
}

}  // namespace
}  // namespace zorpcot
