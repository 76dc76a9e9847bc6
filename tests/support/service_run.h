#pragma once

#include <memory>
#include <string>

#include "platform/environment.h"
#include "platform/network.h"
#include "platform/platform.h"
#include "run/installation.h"
#include "run/report.h"
#include "run/run_context.h"
#include "run/run_settings.h"
#include "run/run_state.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace zorpcot::test {

// A run context for the submission over the real system network, with recorded notices and
// its files in a test folder: company CUIT 20111111112, the given password, silent mode off,
// the error file and the answer file in the folder, the boundary draw 4711, and a small
// request file (CARCHPEDIDOTMP) named as the service expects.
struct ServiceRun {
  explicit ServiceRun(const TempDir& dir, std::string password = "secret") {
    settings.CCUITEMPRESA = "20111111112";
    settings.CPASSARBA = std::move(password);
    settings.LSILENCIOSO = false;
    settings.CFILEERROR = dir.file("zorpcoterro.txt");
    settings.CFILESALIDA = dir.file("zorpcot.csv");
    settings.CFILEXMLRECIBIDO = dir.file("cotrespuesta.xml");
    state.CARCHPEDIDOTMP =
        dir.write("TB_20111111112_10_20230809_736001.TXT", "01|20111111112\r\n04|0\r\n");
  }

  MapEnvironment environment{{}};
  FakeClock clock;
  ScriptedRandom random{{}, {4711}};
  RecordingNotices notices;
  std::unique_ptr<Network> network = make_system_network();
  FakeDesktop desktop;
  Platform platform{environment, clock, random, notices, *network, desktop};
  RunSettings settings;
  RunState state;
  Installation installation;
  Report report{notices, settings};
  RunContext run{settings, state, installation, platform, report};
};

}  // namespace zorpcot::test
