#include "core/fault_handler.h"

#include <exception>
#include <string>

#include "platform/fault_sink.h"
#include "platform/notices.h"

namespace zorpcot {
namespace {

constexpr int kMaxChain = 64;
const char* g_chain[kMaxChain];
int g_depth = 0;

Notices* g_notices = nullptr;
std::string g_title = "Program Error";

// How many operations of the chain are recorded (deeper ones are counted, not kept).
int recorded_depth() { return g_depth < kMaxChain ? g_depth : kMaxChain; }

// The chain of operations now running, outermost first, joined by " > ".
std::string operation_chain() {
  std::string chain;
  for (int i = 0; i < recorded_depth(); ++i) {
    if (i > 0) chain += " > ";
    chain += g_chain[i];
  }
  return chain;
}

// The fault log entry and the stop notice, through the attached notices when there are some.
void report_fault(const std::string& kind, const std::string& description) {
  fault_log_prepend(kind.c_str(), "", description.c_str(), g_chain, recorded_depth(),
                    g_title.c_str());
  if (g_notices != nullptr) {
    g_notices->show(NoticeKind::stop, g_title,
                    kind + ": " + description + "\r\n\r\nOperaciones: " + operation_chain());
  } else {
    fault_notice_raw(g_title.c_str(), kind.c_str(), "", description.c_str(), g_chain,
                     recorded_depth());
  }
}

void on_terminate() {
  std::string description = "terminacion anormal";
  if (const std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& error) {
      description = error.what();
    } catch (...) {
      description = "excepcion desconocida";
    }
  }
  report_fault("Excepcion no controlada", description);
  fault_exit();
}

// Fatal signals: only async-signal-safe work from here on.
void on_signal(const char* name, const char* description) {
  fault_log_prepend("Signal", name, description, g_chain, recorded_depth(), g_title.c_str());
  fault_notice_raw(g_title.c_str(), "Signal", name, description, g_chain, recorded_depth());
  fault_exit();
}

}  // namespace

Operation::Operation(const char* name) {
  if (g_depth < kMaxChain) g_chain[g_depth] = name;
  ++g_depth;
}

Operation::~Operation() { --g_depth; }

void install_fault_handler(const std::string& version) {
  g_title = "Program Error " + version;
  prepare_fault_sink(nullptr);
  std::set_terminate(on_terminate);
  install_fatal_signal_handler(on_signal);
}

void attach_fault_notices(Notices& notices) {
  g_notices = &notices;
  const auto* file = dynamic_cast<const FileNotices*>(&notices);
  set_fault_notice_file(file != nullptr ? file->path().c_str() : nullptr);
}

}  // namespace zorpcot
