// Feeds arbitrary bytes as the installation settings file, read from a file as zorpcot reads
// it: either settings that pass every check or a problem with both of its texts.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/installation.h"

namespace {

// One scratch file for the whole fuzzing process, removed when it ends.
const std::string& scratch_path() {
  static const std::string path = [] {
    char name[] = "/tmp/installation_fuzz_XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) std::abort();
    close(fd);
    std::atexit([] { std::remove(scratch_path().c_str()); });
    return std::string(name);
  }();
  return path;
}

bool eleven_digits(const std::string& text) {
  return text.size() == 11 && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = scratch_path();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);
  const zorpcot::InstallationLoad load = zorpcot::load_installation(path);
  if (load.installation) {
    const zorpcot::Installation& installation = *load.installation;
    if (!eleven_digits(installation.company_cuit) || !eleven_digits(installation.origin_cuit)) {
      std::abort();
    }
  } else if (load.problem.notice.empty() || load.problem.error_line.empty()) {
    std::abort();
  }
  return 0;
}
