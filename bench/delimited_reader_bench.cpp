// read_delimited_rows on a generated 100 MB items file, timed side by side with plain reads of the
// same file, round after round; prints the median ratios. The baselines are what reading the
// file costs at best: read() into one reused 1 MiB buffer, and an mmap of the file scanned for
// line ends with memchr. Also shows how long copying the resulting table takes: the part of the
// reader's time that goes into building a table of that shape at all.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "input/delimited_reader.h"
#include "platform/files.h"

namespace {

constexpr std::size_t kFileSize = 100u << 20;
constexpr int kRounds = 5;

// Item lines as a calling application writes them: eight fields, the description quoted.
void write_items_file(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  std::size_t written = 0;
  char line[256];
  for (unsigned i = 0; written < kFileSize; ++i) {
    const int length = std::snprintf(
        line, sizeof line,
        "0001%09u,77912345%05u,\"TORNILLO HEXAGONAL ACERO %u/4 X %u, ZINCADO\",%u.%02u,%u.00,"
        "UNIDADES,%u,0\r\n",
        i / 7, i % 100000, i % 8, i % 5, (i * 37) % 100000, i % 100, i % 50, i % 3);
    out.write(line, length);
    written += static_cast<std::size_t>(length);
  }
}

// The first baseline: the whole file through one reused 1 MiB buffer, one read() at a time.
std::size_t plain_read(const std::string& path) {
  static const auto buffer = std::make_unique_for_overwrite<char[]>(zorpcot::kReadBlock);
  zorpcot::File file = zorpcot::File::open_read(path);
  std::size_t done = 0;
  while (const std::size_t count = file.read(buffer.get(), zorpcot::kReadBlock)) done += count;
  return done;
}

// The second baseline: the file mapped (its pages mapped at once) and scanned for LF bytes
// with memchr; the LF count.
std::size_t mapped_scan(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) std::abort();
  const auto size = static_cast<std::size_t>(info.st_size);
  void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  ::close(fd);
  if (map == MAP_FAILED) std::abort();
  const char* p = static_cast<const char*>(map);
  const char* const end = p + size;
  std::size_t lines = 0;
  while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))))) {
    ++lines;
    ++p;
  }
  ::munmap(map, size);
  return lines;
}

double milliseconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  const char* base = std::getenv("TMPDIR");
  std::string folder = std::string(base && *base ? base : "/tmp") + "/zorpcot-bench.XXXXXX";
  if (::mkdtemp(folder.data()) == nullptr) return 1;
  const std::string path = folder + "/zorpcotarti.csv";
  write_items_file(path);
  plain_read(path);  // every round starts from a warm file cache

  std::vector<double> ratios, mapped_ratios, copy_ratios;
  std::size_t rows = 0;
  for (int round = 1; round <= kRounds; ++round) {
    std::size_t read_bytes = 0;
    const double read = milliseconds([&] { read_bytes = plain_read(path); });
    std::size_t lines = 0;
    const double scan = milliseconds([&] { lines = mapped_scan(path); });
    zorpcot::TextTable table;
    const double parse = milliseconds([&] { table = zorpcot::read_delimited_rows(path).table; });
    zorpcot::TextTable copy;
    const double copying = milliseconds([&] { copy = table; });
    rows = table.size();
    std::printf(
        "round %d: read() %.1f ms (%zu bytes), mmap+memchr %.1f ms (%zu lines), reader %.0f ms, "
        "table copy %.0f ms\n",
        round, read, read_bytes, scan, lines, parse, copying);
    ratios.push_back(parse / read);
    mapped_ratios.push_back(parse / scan);
    copy_ratios.push_back(parse / (read + copying));
  }
  std::filesystem::remove_all(folder);

  std::printf("%zu rows, median of %d rounds\n", rows, kRounds);
  std::printf("row\treader / read() of the same 100 MB file into a reused 1 MiB buffer\t%.2f\t\n",
              median(ratios));
  std::printf("row\treader / mmap + memchr scan of the same file\t%.2f\t\n", median(mapped_ratios));
  std::printf("reader / (read() + copy of the resulting table): %.2fx\n", median(copy_ratios));
  return 0;
}
