#pragma once

#include <string>
#include <vector>

namespace zorpcot {

// Who a shipment goes to, as the receipt names it: the shipment's unique number and its
// recipient text (the recipient's name and address).
struct Recipient {
  std::string unique_number;
  std::string text;
  bool operator==(const Recipient&) const = default;
};

// One recipient per shipment, in batch order.
using Recipients = std::vector<Recipient>;

}  // namespace zorpcot
