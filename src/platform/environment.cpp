#include "platform/environment.h"

namespace zorpcot {
namespace {

std::string upper(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

}  // namespace

std::string CaseBlindEnvironment::get(const std::string& name) const {
  const auto it = upper_names_.find(upper(name));
  return it == upper_names_.end() ? std::string() : it->second;
}

void CaseBlindEnvironment::add(const std::string& name, const std::string& value) {
  upper_names_.emplace(upper(name), value);
}

MapEnvironment::MapEnvironment(const std::map<std::string, std::string>& values) {
  for (const auto& [name, value] : values) add(name, value);
}

}  // namespace zorpcot
