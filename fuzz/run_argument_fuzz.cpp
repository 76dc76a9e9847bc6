// Feeds arbitrary bytes as the run argument and derives the run settings from it: twelve
// positions always, and every file name of the run inside the output or input folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/run_positions.h"
#include "core/run_settings.h"
#include "platform/environment.h"

namespace {

bool starts_with(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string argument(reinterpret_cast<const char*>(data), size);
  const zorpcot::ArgumentSplit split = zorpcot::split_run_argument(argument, "123456");
  if (split.outcome != zorpcot::ArgumentSplit::Outcome::settings) return 0;
  if (split.positions.size() != zorpcot::kRunPositions) std::abort();
  const zorpcot::MapEnvironment environment({{"TMPDIR", "/tmp"}, {"zorpptovtacot", "0001"}});
  zorpcot::RunSettings settings;
  zorpcot::read_start_up_values(environment, settings);
  zorpcot::derive_settings(split.positions, environment, settings);
  for (const std::string* name : {&settings.output_file, &settings.error_file,
                                  &settings.request_copy_file, &settings.answer_file}) {
    if (!starts_with(*name, settings.output_dir)) std::abort();
  }
  if (!starts_with(settings.header_file, settings.input_dir)) std::abort();
  return 0;
}
