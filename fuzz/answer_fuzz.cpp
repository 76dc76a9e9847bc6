// Feeds arbitrary bytes as the service's answer: the interpretation on top of the XML reader,
// then the result lines and notices it leads to, written to a sink (/dev/null). The run
// succeeds exactly when the answer grants a COT, and an error answer reads nothing else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/answer_outcome.h"
#include "core/report.h"
#include "core/run_settings.h"
#include "cot/answer.h"
#include "cot/result_lines.h"
#include "platform/notices.h"

namespace {

class CountingNotices final : public zorpcot::Notices {
 public:
  void show(zorpcot::NoticeKind, const std::string&, const std::string&) override { ++count; }
  std::size_t count = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  const zorpcot::AnswerOutcome outcome = zorpcot::interpret_answer(std::string(answer));
  if (outcome.service_error && (outcome.shipment_count() != 0 || !outcome.cot_number.empty() ||
                                !outcome.integrity_code.empty())) {
    std::abort();
  }
  zorpcot::RunSettings settings;
  settings.silent = (size % 2) == 0;
  settings.debug = (size % 3) == 0;
  settings.output_file = "/dev/null";
  settings.error_file = "/dev/null";
  CountingNotices notices;
  zorpcot::Report report(notices, settings);
  const bool granted = zorpcot::record_outcome(outcome, "/tmp/TB_REQUEST.TXT", report);
  if (granted != !zorpcot::granted_cots(outcome).empty()) std::abort();
  return 0;
}
