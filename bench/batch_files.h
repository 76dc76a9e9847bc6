#pragma once

#include <cstddef>
#include <string>

namespace zorpcot::bench {

// Writes a header file of the given number of shipments (50 fields each, keys K001, K002, ...)
// and an items file of the given number of items, grouped by shipment, as a calling
// application writes them (CR LF lines, the description quoted). Returns the bytes written in
// all, 0 when a file cannot be written.
std::size_t write_batch(const std::string& header_path, const std::string& items_path,
                        int shipments, int items);

// An answer of the service accepting the given number of shipments, about 100 bytes each.
std::string accepting_answer(int shipments);

}  // namespace zorpcot::bench
