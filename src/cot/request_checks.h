#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cot/item_index.h"
#include "cot/request_records.h"
#include "run/table.h"

namespace zorpcot {

// Why a batch must not be written, one error-file line per problem; empty when it may be.
// Refused: fields 47 and 48 of the first header, or the request file name, holding a path
// separator ("/" or "\") or a NUL byte, since they name a file in the temporary directory;
// 100 or more shipments, whose count would read "**"; a header amount or an amount of an item
// written under a shipment that would read as asterisks. Control bytes of the values quoted
// are shown as <hh>.
// The index must hold field 50 of every header.
std::vector<std::string> request_problems(const Table& headers, const TextTable& items,
                                          const ItemIndex& index, ItemAmounts& amounts,
                                          std::string_view file_name);

}  // namespace zorpcot
