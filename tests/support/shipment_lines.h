#pragma once

#include <string>

namespace zorpcot::test {

// A header file line of 50 fields: first part of the unique number in field 2, sales point
// 0001, recipient "DESTINATARIO <key>" / "CALLE 1" in 12 and 13, vehicle AB123CD in 43,
// amount 1500.50, plant 1 and door 0, and the items key in field 50; the other fields "F<n>".
std::string header_line(const std::string& part2, const std::string& key);

// The two input files of a batch of count shipments: shipment n (from 1) has the first part
// of the unique number prefix + n in three digits, the items key K<n> and one item of 12.50.
struct ShipmentFiles {
  std::string headers;
  std::string items;
};
ShipmentFiles shipment_files(const std::string& prefix, int count);

}  // namespace zorpcot::test
