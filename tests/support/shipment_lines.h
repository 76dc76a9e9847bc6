#pragma once

#include <string>

namespace zorpcot::test {

// A header file line of 50 fields: first part of the unique number in field 2, sales point
// 0001, recipient "DESTINATARIO <key>" / "CALLE 1" in 12 and 13, vehicle AB123CD in 43,
// amount 1500.50, plant 1 and door 0, and the items key in field 50; the other fields "F<n>".
std::string header_line(const std::string& part2, const std::string& key);

}  // namespace zorpcot::test
