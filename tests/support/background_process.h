#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace zorpcot::test {

// A program kept running during one test: started without a shell, with exactly the given
// environment, its standard output and error written to files in output_dir. Stopped
// (SIGTERM, then waited for) when destroyed.
class BackgroundProcess {
 public:
  BackgroundProcess(const std::string& program, const std::vector<std::string>& arguments,
                    const std::map<std::string, std::string>& environment,
                    const std::string& output_dir, const std::string& working_dir = "");
  ~BackgroundProcess();
  BackgroundProcess(const BackgroundProcess&) = delete;
  BackgroundProcess& operator=(const BackgroundProcess&) = delete;

  // Waits until a line of standard output begins with prefix and returns it; "" when the
  // program ends or timeout_ms passes first.
  std::string wait_for_line(const std::string& prefix, int timeout_ms = 10000);
  // Waits until the program ends by itself; its exit status, or -1 (killed or timed out).
  int wait_for_exit(int timeout_ms = 10000);
  // The process id, -1 once it has been waited for.
  pid_t pid() const { return pid_; }
  // Standard output and standard error so far.
  std::string output() const;
  std::string errors() const;

 private:
  pid_t pid_ = -1;
  std::string out_path_;
  std::string err_path_;
  int exit_status_ = -1;
};

}  // namespace zorpcot::test
