/*
 * Stores and finds variables by upper-cased name.
 */
#include "platform/environment.h"

#include "util/ascii.h"

namespace zorpcot {

std::string CaseBlindEnvironment::get(const std::string& name) const {
  const auto it = upper_names_.find(upper_case(name));
  return it == upper_names_.end() ? std::string() : it->second;
}

void CaseBlindEnvironment::add(const std::string& name, const std::string& value) {
  // emplace leaves an existing entry alone.
  upper_names_.emplace(upper_case(name), value);
}

MapEnvironment::MapEnvironment(const std::map<std::string, std::string>& values) {
  // The map's byte order puts "PATH" before "Path", so "PATH" wins.
  for (const auto& [name, value] : values) add(name, value);
}

}  // namespace zorpcot
