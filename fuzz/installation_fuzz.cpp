// Feeds arbitrary bytes as the installation settings file, read from a file as zorpcot reads
// it: either settings that pass every check (CUITs of 11 digits, hosts whose port a connection
// can use) or a problem with both of its texts.
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/installation.h"
#include "util/host_port.h"

namespace {

// An in-memory file for the whole fuzzing process, named through /proc: rewriting a file on
// disk for every input would make the disk, not the reader, set the pace.
const std::string& scratch_path() {
  static const std::string path = [] {
    const int fd = memfd_create("installation_fuzz", MFD_CLOEXEC);
    if (fd < 0) std::abort();
    return "/proc/self/fd/" + std::to_string(fd);
  }();
  return path;
}

bool usable_host(const std::string& text) { return zorpcot::read_host_port(text).port != 0; }

bool eleven_digits(const std::string& text) {
  return text.size() == 11 && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = scratch_path();
  std::FILE* file = std::fopen(path.c_str(), "wb");  // truncates the in-memory file
  if (file == nullptr) std::abort();
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);
  const zorpcot::InstallationLoad load = zorpcot::load_installation(path);
  if (load.installation) {
    const zorpcot::Installation& installation = *load.installation;
    if (!eleven_digits(installation.company_cuit) || !eleven_digits(installation.origin_cuit) ||
        !usable_host(installation.test_host) || !usable_host(installation.production_host)) {
      std::abort();
    }
  } else if (load.problem.notice.empty() || load.problem.error_line.empty()) {
    std::abort();
  }
  return 0;
}
