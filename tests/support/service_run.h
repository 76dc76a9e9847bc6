#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/installation.h"
#include "core/report.h"
#include "core/run_settings.h"
#include "cot/service_exchange.h"
#include "platform/environment.h"
#include "platform/network.h"
#include "platform/platform.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace zorpcot::test {

// The exchange with the service over the real system network, with recorded notices and its
// files in a test folder: company CUIT 20111111112, the given password, silent mode off, the
// error file and the answer file in the folder, the boundary draw 4711, and a small request
// file named as the service expects.
struct ServiceRun {
  explicit ServiceRun(const TempDir& dir, std::string_view password = "secret")
      : password(password) {
    settings.company_cuit = "20111111112";
    settings.silent = false;
    settings.error_file = dir.file("zorpcoterro.txt");
    settings.output_file = dir.file("zorpcot.csv");
    settings.answer_file = dir.file("cotrespuesta.xml");
    request_path = dir.write("TB_20111111112_10_20230809_736001.TXT", "01|20111111112\r\n04|0\r\n");
  }

  // Posts the request file; the answer, or nothing when the connection failed.
  std::optional<std::string> exchange() {
    return exchange_request(request_path, settings, installation, password, platform, report);
  }

  MapEnvironment environment{{}};
  FakeClock clock;
  ScriptedRandom random{{}, {4711}};
  RecordingNotices notices;
  std::unique_ptr<Network> network = make_system_network();
  FakeDesktop desktop;
  Platform platform{environment, clock, random, notices, *network, desktop};
  RunSettings settings;
  Installation installation;
  Secret password;
  Report report{notices, settings};
  std::string request_path;
};

}  // namespace zorpcot::test
