#pragma once

#include <map>
#include <string>

namespace zorpcot {

// The process environment, looked up by name without regard to letter case.
class Environment {
 public:
  virtual ~Environment() = default;
  // The value of the variable, or "" when it is not set.
  virtual std::string get(const std::string& name) const = 0;
};

// The environment of this process, snapshotted when constructed.
class ProcessEnvironment final : public Environment {
 public:
  ProcessEnvironment();
  std::string get(const std::string& name) const override;

 private:
  std::map<std::string, std::string> upper_names_;  // first occurrence wins
};

// A fixed set of variables, for tests and tools.
class MapEnvironment final : public Environment {
 public:
  explicit MapEnvironment(const std::map<std::string, std::string>& values);
  std::string get(const std::string& name) const override;

 private:
  std::map<std::string, std::string> upper_names_;
};

}  // namespace zorpcot
