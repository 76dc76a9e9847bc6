#include "platform/environment.h"

#include <cctype>

namespace zorpcot {
namespace {

std::string upper(const std::string& name) {
  std::string result = name;
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

std::string find(const std::map<std::string, std::string>& values, const std::string& name) {
  const auto it = values.find(upper(name));
  return it == values.end() ? std::string() : it->second;
}

}  // namespace

MapEnvironment::MapEnvironment(const std::map<std::string, std::string>& values) {
  for (const auto& [name, value] : values) upper_names_.emplace(upper(name), value);
}

std::string MapEnvironment::get(const std::string& name) const { return find(upper_names_, name); }

std::string ProcessEnvironment::get(const std::string& name) const {
  return find(upper_names_, name);
}

}  // namespace zorpcot
