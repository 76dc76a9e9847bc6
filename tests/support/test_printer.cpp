/*
 * Runs a whole print system for one test inside a single folder under /tmp. The constructor starts
 * a D-Bus daemon, then ippeveprinter, then cupsd, and last registers the queue with lpadmin, which
 * needs both the printer and the spooler answering. A job travels from the client through cupsd's
 * socket to ippeveprinter, which runs capture.sh to put the document and its attributes in the
 * jobs folder. jobs() only polls that folder, so script and reader share a naming rule: a document
 * under its final name is complete.
 */
#include "support/test_printer.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/loopback_port.h"
#include "support/polling.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace zorpcot::test {
namespace fs = std::filesystem;
namespace {

void write_file(const std::string& path, const std::string& text, fs::perms mode) {
  // The temporary stream closes at the end of this statement, so the text is written out before
  // the mode changes.
  std::ofstream(path) << text;
  fs::permissions(path, mode);
}

// Folders the cupsd's filters (run as "lp") must reach are 0755.
std::string make_folder(const std::string& path) {
  fs::create_directories(path);
  // Set explicitly because the umask may narrow what create_directories makes, and because mkdtemp
  // creates the printer's top folder as 0700, which "lp" could not enter.
  fs::permissions(path, fs::perms(0755));
  return path;
}

// Waits up to 15 s for ready(); throws with the text when it never is.
template <typename Ready>
void wait_until(Ready ready, const std::string& what) {
  if (!poll_until(ready, 15000)) throw std::runtime_error(what);
}

std::map<std::string, std::string> read_attributes(const std::string& path) {
  std::map<std::string, std::string> attributes;
  std::istringstream lines(slurp(path));
  for (std::string line; std::getline(lines, line);) {
    // Splits at the first '=', so a value may hold more of them: "IPP_JOB_NAME=a=b" gives "a=b".
    // Lines without '=' are skipped, and a repeated name keeps its last value.
    const auto equals = line.find('=');
    if (equals != std::string::npos) attributes[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return attributes;
}

}  // namespace

TestPrinter::TestPrinter(bool as_default) {
  // A short folder of its own: a socket path must stay under 108 bytes.
  std::string pattern = "/tmp/zorpcot-printer.XXXXXX";
  // mkdtemp replaces the X's in place, so afterwards pattern holds the real path.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir_ = make_folder(pattern);
  for (const char* name :
       {"spool", "cache", "state", "log", "run", "device", "jobs", "bus", "ipp", "cupsd"}) {
    make_folder(dir_ + "/" + name);
  }
  socket_ = dir_ + "/run/cups.sock";
  const std::string bus = "unix:path=" + dir_ + "/run/bus.sock";
  const std::map<std::string, std::string> base{{"PATH", "/usr/sbin:/usr/bin:/sbin:/bin"},
                                                {"HOME", dir_}};

  bus_ = std::make_unique<BackgroundProcess>(
      "/usr/bin/dbus-daemon",
      std::vector<std::string>{"--session", "--address=" + bus, "--nofork", "--print-address"},
      base, dir_ + "/bus");
  // The daemon prints its address once it has set up its socket, so this line means that
  // ippeveprinter can be pointed at it.
  if (bus_->wait_for_line("unix:").empty()) throw std::runtime_error("dbus-daemon did not start");

  // Keeps each job: the document and its IPP attributes, moved in whole when complete.
  const std::string capture = dir_ + "/capture.sh";
  // The copies are made under dot names, which jobs() skips. The attributes are renamed before the
  // document, so whoever sees "x.pdf" also finds "x.pdf.env"; the other order could give a job
  // with no attributes.
  write_file(
      capture,
      "#!/bin/sh\nname=$(basename \"$1\")\njobs='" + dir_ +
          "/jobs'\n"
          "cp \"$1\" \"$jobs/.$name\" && env | grep '^IPP_' > \"$jobs/.$name.env\" &&\n"
          "mv \"$jobs/.$name.env\" \"$jobs/$name.env\" && mv \"$jobs/.$name\" \"$jobs/$name\"\n",
      fs::perms(0755));
  // Held until ippeveprinter listens on it, so that no other program takes it in between.
  const ReservedPort reserved;
  const int port = reserved.port();
  auto device_env = base;
  device_env["DBUS_SYSTEM_BUS_ADDRESS"] = bus;
  device_env["DBUS_SESSION_BUS_ADDRESS"] = bus;
  device_env["CUPS_SERVER"] = socket_;
  device_ = std::make_unique<BackgroundProcess>(
      "/usr/sbin/ippeveprinter",
      // "-s 10,10": a colour printer (ten pages a minute in colour as in black).
      std::vector<std::string>{"-k", "-r", "off", "-s", "10,10", "-f", "application/pdf", "-c",
                               capture, "-p", std::to_string(port), "-d", dir_ + "/device",
                               "zorpcot test printer"},
      device_env, dir_ + "/ipp");
  // The printer must answer before lpadmin runs below, since the "everywhere" model is built by
  // asking the printer what it can do.
  wait_until([&] { return accepts_connections(port); }, "ippeveprinter did not start");

  // The policy asks for no authentication on any operation, which lets lpadmin add the queue
  // without a password.
  write_file(dir_ + "/cupsd.conf",
             "Listen " + socket_ +
                 "\nLogLevel warn\nBrowsing No\nWebInterface No\n"
                 "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                 "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n",
             fs::perms(0644));
  write_file(dir_ + "/cups-files.conf",
             "ServerRoot " + dir_ + "\nRequestRoot " + dir_ + "/spool\nCacheDir " + dir_ +
                 "/cache\nStateDir " + dir_ + "/state\nTempDir " + dir_ + "/spool\nAccessLog " +
                 dir_ + "/log/access_log\nErrorLog " + dir_ + "/log/error_log\nPageLog " + dir_ +
                 "/log/page_log\nPrintcap " + dir_ + "/run/printcap\n",
             fs::perms(0644));
  cupsd_ = std::make_unique<BackgroundProcess>(
      "/usr/sbin/cupsd",
      std::vector<std::string>{"-f", "-c", dir_ + "/cupsd.conf", "-s", dir_ + "/cups-files.conf"},
      base, dir_ + "/cupsd");
  auto client_env = base;
  client_env["CUPS_SERVER"] = socket_;
  wait_until(
      [&] {
        // Asks through the socket as a client would, so success shows that cupsd answers requests
        // and not merely that its process exists.
        return run_process("/usr/bin/lpstat", {"-r"}, dir_, client_env).out ==
               "scheduler is running\n";
      },
      "cupsd did not start");
  // "-E" after "-p" enables the queue and makes it accept jobs; placed before "-p" it would ask
  // for encryption instead.
  const auto added =
      run_process("/usr/sbin/lpadmin",
                  {"-p", queue(), "-E", "-v",
                   "ipp://127.0.0.1:" + std::to_string(port) + "/ipp/print", "-m", "everywhere"},
                  dir_, client_env);
  ProcessResult chosen;
  // Counts as success when no default is wanted, so that the check below serves both cases.
  chosen.exit_status = 0;
  if (as_default) chosen = run_process("/usr/sbin/lpadmin", {"-d", queue()}, dir_, client_env);
  if (added.exit_status != 0 || chosen.exit_status != 0) {
    throw std::runtime_error("lpadmin failed: " + added.err + chosen.err);
  }
}

TestPrinter::~TestPrinter() {
  // Stopped in reverse order of starting, and all before the folder goes, because they keep their
  // files and sockets in it.
  cupsd_.reset();
  device_.reset();
  bus_.reset();
  if (current_test_failed()) {  // the spooler's log and the device's jobs tell what went wrong
    std::cerr << "kept printer folder: " << dir_ << "\n";
    return;
  }
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

// SIGSTOP cannot be caught, and the listening socket stays open, so clients can still connect but
// get no answer until resume().
void TestPrinter::pause() const { ::kill(cupsd_->pid(), SIGSTOP); }
void TestPrinter::resume() const { ::kill(cupsd_->pid(), SIGCONT); }

std::vector<CapturedJob> TestPrinter::jobs(std::size_t count, int timeout_ms) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    // Built afresh on each pass, so no job is listed twice. The folder is read at least once, even
    // with a timeout of 0; at the deadline the list may be shorter than count, and it may also be
    // longer. Its order is the directory's, not that of arrival.
    std::vector<CapturedJob> found;
    for (const auto& entry : fs::directory_iterator(dir_ + "/jobs")) {
      const std::string name = entry.path().filename().string();
      if (name[0] == '.' || entry.path().extension() == ".env") continue;
      found.push_back({entry.path().string(), read_attributes(entry.path().string() + ".env")});
    }
    if (found.size() >= count || std::chrono::steady_clock::now() > deadline) return found;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace zorpcot::test
