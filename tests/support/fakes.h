#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/environment.h"
#include "platform/network.h"
#include "platform/notices.h"
#include "platform/platform.h"
#include "platform/random.h"

namespace zorpcot::test {

// A clock that shows a set time until changed.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(LocalTime time = {2023, 8, 9, 10, 0, 0, 600}) : time_(time) {}
  LocalTime now() const override { return time_; }
  void set(LocalTime time) { time_ = time; }

 private:
  LocalTime time_;
};

// Draws taken from a script; when the script runs out, up_to_999() gives 0 and below() gives 0.
class ScriptedRandom final : public Random {
 public:
  explicit ScriptedRandom(std::vector<int> numbers = {}, std::vector<std::uint64_t> belows = {});
  int up_to_999() override;
  std::uint64_t below(std::uint64_t bound) override;

 private:
  std::deque<int> numbers_;
  std::deque<std::uint64_t> belows_;
};

// One notice as shown.
struct ShownNotice {
  NoticeKind kind;
  std::string title;
  std::string text;
  bool operator==(const ShownNotice&) const = default;
};

// Notices kept in order instead of shown.
class RecordingNotices final : public Notices {
 public:
  void show(NoticeKind kind, const std::string& title, const std::string& text) override {
    shown.push_back({kind, title, text});
  }
  std::vector<ShownNotice> shown;
};

// A desktop with a set documents folder that records the files it was asked to open.
class FakeDesktop final : public Desktop {
 public:
  explicit FakeDesktop(std::string documents = "/nonexistent-documents", bool opener_works = true)
      : documents_(std::move(documents)), opener_works_(opener_works) {}
  std::string documents_folder() const override { return documents_; }
  bool open_file(const std::string& path) override {
    opened.push_back(path);
    return opener_works_;
  }
  std::vector<std::string> opened;

 private:
  std::string documents_;
  bool opener_works_;
};

// A network that must not be used: every open fails the test and the connection.
class NoNetwork final : public Network {
 public:
  Connection open(const Endpoint& endpoint, const Timeouts& timeouts) override;
};

// A platform of fakes for in-process tests; every part can be reached and changed.
struct FakePlatform {
  explicit FakePlatform(const std::map<std::string, std::string>& variables = {})
      : environment(variables) {}
  FakePlatform(const FakePlatform&) = delete;
  FakePlatform& operator=(const FakePlatform&) = delete;
  MapEnvironment environment;
  FakeClock clock;
  ScriptedRandom random;
  RecordingNotices notices;
  NoNetwork no_network;
  FakeDesktop desktop;
  Platform platform{environment, clock, random, notices, no_network, desktop};
};

}  // namespace zorpcot::test
