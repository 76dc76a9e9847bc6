#include "support/shipment_lines.h"

namespace zorpcot::test {

std::string header_line(const std::string& part2, const std::string& key) {
  std::string line = "20230101," + part2 + ",,0001,0,";
  for (int field = 7; field <= 45; ++field) {
    line += "," + (field == 12   ? "DESTINATARIO " + key
                   : field == 13 ? std::string("CALLE 1")
                   : field == 26 ? std::string("99")
                   : field == 43 ? std::string("AB123CD")
                                 : "F" + std::to_string(field));
  }
  return line + ",1500.50,1,0,," + key + "\r\n";
}

}  // namespace zorpcot::test
