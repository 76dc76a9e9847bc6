#pragma once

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
// is COTARBA.JPG in the run's folder.
struct ReceiptRun : BinaryRun {
  CotSandbox sandbox{dir.mkdir("sandbox"), {}, "123456"};

  ReceiptRun() {
    InstallationValues installation;
    installation.test_host = sandbox.host();
    install(installation);
    dir.write("in/zorpcotcabe.csv", header_line("091R", "A1"));
    dir.write("in/zorpcotarti.csv", "A1,P001,1,1200.50,KG,HARINA,kg,1\r\n");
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

}  // namespace zorpcot::test
