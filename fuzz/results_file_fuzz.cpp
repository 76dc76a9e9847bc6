// Feeds arbitrary bytes as a results file read back for a reprint: written to one temporary
// file, then read. A file is read only when it ends with its line end and holds a run line.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/results_reader.h"

namespace {

// The temporary file the bytes go into, made once and removed at exit.
const std::string& results_path() {
  static const std::string path = [] {
    char name[] = "/tmp/zorpcot-results-fuzz-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) std::abort();
    ::close(fd);
    std::atexit([] { std::remove(results_path().c_str()); });
    return std::string(name);
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::FILE* file = std::fopen(results_path().c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);

  const zorpcot::ResultsReading reading = zorpcot::read_results_file(results_path());
  if (reading.status == zorpcot::ResultsReading::Status::missing) std::abort();
  if (reading.status != zorpcot::ResultsReading::Status::read) return 0;
  if (!bytes.ends_with('\n') || bytes.find("{\"record\":\"run\",") == std::string_view::npos) {
    std::abort();
  }
  return 0;
}
