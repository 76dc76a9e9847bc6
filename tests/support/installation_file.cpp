/*
 * Builds the settings text from the values, one "name = value" line each, and writes it into the
 * test's folder.
 */
#include "support/installation_file.h"

namespace zorpcot::test {

std::string write_installation(const TempDir& dir, const InstallationValues& values) {
  // Values go in unescaped, and extra_lines must bring its own line ends.
  return dir.write("zorpcot.conf",
                   "[installation]\n"
                   "company_cuit = " +
                       values.company_cuit + "\n" + "origin_cuit = " + values.origin_cuit + "\n" +
                       "default_password = " + values.default_password + "\n" + "test_host = " +
                       values.test_host + "\n" + "production_host = " + values.production_host +
                       "\n" + "ca_file = " + values.ca_file + "\n" + values.extra_lines);
}

}  // namespace zorpcot::test
