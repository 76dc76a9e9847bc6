#pragma once

#include <string>

#include "core/table.h"

namespace zorpcot {

// The debug listing of a row's fields: the heading, then one line per field made of its
// position as a two-digit number ("**" from 100 on), " -> " and the field; every line ends
// with CR LF.
std::string field_listing(const std::string& heading, const EditableRow& row);

}  // namespace zorpcot
