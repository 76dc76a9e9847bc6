#pragma once

#include <string>

#include "support/temp_dir.h"

namespace zorpcot::test {

// The installation values the tests use.
struct InstallationValues {
  std::string company_cuit = "20111111112";
  std::string origin_cuit = "30000000000";
  std::string default_password = "123456";
  std::string test_host = "127.0.0.1:9";
  std::string production_host = "127.0.0.1:9";
  std::string ca_file;
  std::string extra_lines;  // written as they stand at the end of the section
};

// Writes a settings file "zorpcot.conf" into the folder and returns its path.
std::string write_installation(const TempDir& dir, const InstallationValues& values = {});

}  // namespace zorpcot::test
