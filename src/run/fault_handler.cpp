/*
 * Keeps a stack of the names of the running operations and turns faults into a log entry and a
 * stop notice that show it. Operation objects push and pop the names. report_fault, called
 * directly or by the terminate handler, takes a copy of the names for the log and then shows the
 * notice; the signal path works on raw character arrays instead of building strings. All paths
 * share the stack and the title as plain globals, so install_fault_handler sets the title before
 * it registers either handler.
 */
#include "run/fault_handler.h"

#include <exception>
#include <string>

#include "platform/fault_sink.h"
#include "platform/notices.h"

namespace zorpcot {
namespace {

constexpr int kMaxChain = 64;
// Holds the pointers as given, so a name must outlive its Operation; a string literal does.
const char* g_chain[kMaxChain];
// Counts nesting even past kMaxChain: at depth 70 the first 64 names are stored, and the readers
// cap their loops at 64.
int g_depth = 0;

Notices* g_notices = nullptr;
std::string g_title = "Program Error";

// The notice text: the fault's kind and description and the chain that led to it.
std::string notice_text(const std::string& kind, const std::string& description) {
  return kind + ": " + description + "\r\n\r\nOperaciones: " + operation_chain();
}

void on_terminate() {
  std::string kind = "Excepcion no controlada";
  std::string description = "terminacion anormal";
  // Null when terminate was called with no exception in flight; the description set above then
  // stands.
  if (const std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& error) {
      description = error.what();
    } catch (...) {
      description = "excepcion desconocida";
    }
  }
  report_fault(kind, description);
  fault_exit();
}

// Fatal signals: only async-signal-safe work from here on.
void on_signal(const char* name, const char* description) {
  const char* chain[kMaxChain];
  const int depth = g_depth < kMaxChain ? g_depth : kMaxChain;
  for (int i = 0; i < depth; ++i) chain[i] = g_chain[i];
  fault_log_prepend("Signal", name, description, chain, depth, g_title.c_str());
  fault_notice_raw(g_title.c_str(), "Signal", name, description, chain, depth);
  fault_exit();
}

}  // namespace

Operation::Operation(const char* name) {
  // The bound guards only the store; the count rises regardless, so that the destructor's
  // decrement balances it.
  if (g_depth < kMaxChain) g_chain[g_depth] = name;
  ++g_depth;
}

Operation::~Operation() { --g_depth; }

std::string operation_chain() {
  std::string chain;
  for (int i = 0; i < g_depth && i < kMaxChain; ++i) {
    if (i > 0) chain += " > ";
    chain += g_chain[i];
  }
  return chain;
}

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

void report_fault(const std::string& kind, const std::string& description) {
  const char* chain[kMaxChain];
  const int depth = g_depth < kMaxChain ? g_depth : kMaxChain;
  for (int i = 0; i < depth; ++i) chain[i] = g_chain[i];
  // The log comes before the notice, so that it does not depend on the notice being shown or
  // closed.
  fault_log_prepend(kind.c_str(), "", description.c_str(), chain, depth, g_title.c_str());
  if (g_notices != nullptr)
    g_notices->show(NoticeKind::stop, g_title, notice_text(kind, description));
}

}  // namespace zorpcot
