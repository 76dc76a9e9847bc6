#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/background_process.h"
#include "support/binary_run.h"
#include "support/cot_sandbox.h"
#include "support/shipment_lines.h"

namespace zorpcot::test {

// A run of the built zorpcot that obtains a COT for one shipment (unique number 091R...,
// recipient "DESTINATARIO A1") from the built cot-sandbox and then produces its receipt as
// the run argument's positions 8 to 12 say. The jurisdiction is B, so the receipt's picture
// is COTARBA.JPG in the run's folder: the demo's form picture unless a test changes it.
struct ReceiptRun : BinaryRun {
  CotSandbox sandbox;

  // sandbox_options: how cot-sandbox answers (by default it grants every shipment a new COT).
  explicit ReceiptRun(const std::vector<std::string>& sandbox_options = {})
      : sandbox(dir.mkdir("sandbox"), sandbox_options, "123456") {
    InstallationValues installation;
    installation.test_host = sandbox.host();
    install(installation);
    dir.write("in/zorpcotcabe.csv", header_line("091R", "A1"));
    dir.write("in/zorpcotarti.csv", "A1,P001,1,1200.50,KG,HARINA,kg,1\r\n");
    std::filesystem::copy_file(ZORPCOT_SOURCE_DIR "/examples/COTARBA.JPG", dir.file("COTARBA.JPG"));
  }

  // The run argument, silent, with the receipt positions ("S,N,N,N,name").
  std::string argument(const std::string& receipt) const {
    return "0,B,,,S," + in + "," + out + "," + receipt;
  }
  // Runs to its end.
  ProcessResult run(const std::string& receipt) const {
    return BinaryRun::run({argument(receipt)});
  }
  // Starts the run in the background, for tests that act while it waits: the system under
  // test, or the given program.
  std::unique_ptr<BackgroundProcess> start(const std::string& receipt,
                                           const std::string& program = "") const {
    std::vector<std::string> arguments;
    if (program.empty()) arguments = system.leading_arguments();
    arguments.push_back(argument(receipt));
    return std::make_unique<BackgroundProcess>(program.empty() ? system.program() : program,
                                               arguments, environment, dir.mkdir("zorpcot"),
                                               dir.path());
  }
};

// A receipt run of two shipments like the demo's: 091R... granted a new COT and 093R...
// (recipient "DESTINATARIO A3") reprocessed.
struct ReprocessedReceiptRun : ReceiptRun {
  ReprocessedReceiptRun() : ReceiptRun({"--reprocess", "093R"}) {
    dir.write("in/zorpcotcabe.csv", header_line("091R", "A1") + header_line("093R", "A3"));
    dir.write("in/zorpcotarti.csv",
              "A1,P001,1,1200.50,KG,HARINA,kg,1\r\nA3,P003,2,80.00,KG,AZUCAR,kg,1\r\n");
  }
};

}  // namespace zorpcot::test
