/*
 * Builds the CSV text of the input files, whose two halves are joined by the items key.
 */
#include "support/shipment_lines.h"

#include <cstdio>

namespace zorpcot::test {

std::string header_line(const std::string& part2, const std::string& key) {
  std::string line = "20230101," + part2 + ",,0001,0,";
  // The text so far ends with the empty field 6, so each turn adds a comma and then its field.
  for (int field = 7; field <= 45; ++field) {
    line += "," + (field == 12   ? "DESTINATARIO " + key
                   : field == 13 ? std::string("CALLE 1")
                   : field == 26 ? std::string("99")
                   : field == 43 ? std::string("AB123CD")
                                 : "F" + std::to_string(field));
  }
  return line + ",1500.50,1,0,," + key + "\r\n";
}

ShipmentFiles shipment_files(const std::string& prefix, int count) {
  ShipmentFiles files;
  for (int n = 1; n <= count; ++n) {
    // Three digits are a minimum: 7 gives "007", key K007 and article P007, while 1000 gives
    // "1000".
    char place[12];  // room for any int, so that the compiler sees no cut
    std::snprintf(place, sizeof place, "%03d", n);
    const std::string key = "K" + std::string(place);
    files.headers += header_line(prefix + place, key);
    files.items += key + ",P" + place + ",1,12.50,KG,ARTICULO,kg,1\r\n";
  }
  return files;
}

}  // namespace zorpcot::test
