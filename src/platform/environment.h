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

// Variables kept under their upper-cased names, so that a look-up ignores letter case; of
// names differing only in case, the first one added wins.
class CaseBlindEnvironment : public Environment {
 public:
  std::string get(const std::string& name) const override;

 protected:
  void add(const std::string& name, const std::string& value);

 private:
  std::map<std::string, std::string> upper_names_;
};

// The environment of this process, snapshotted when constructed.
class ProcessEnvironment final : public CaseBlindEnvironment {
 public:
  ProcessEnvironment();
};

// A fixed set of variables, for tests and tools.
class MapEnvironment final : public CaseBlindEnvironment {
 public:
  explicit MapEnvironment(const std::map<std::string, std::string>& values);
};

}  // namespace zorpcot
