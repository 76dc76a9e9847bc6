// read_delimited_file on a generated 100 MB items file, timed side by side with a plain read of the
// same file into memory, round after round; prints the median ratio of the two. Also shows
// how long copying the resulting table takes: the part of the reader's time that goes into
// building a table of that shape at all.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

// The baseline: the whole file read into one buffer of its size, in 1 MiB reads.
std::size_t plain_read(const std::string& path) {
  zorpcot::File file = zorpcot::File::open_read(path);
  const std::size_t size = file.size();
  auto buffer = std::make_unique_for_overwrite<char[]>(size);
  std::size_t done = 0;
  while (done < size) {
    const std::size_t count =
        file.read(buffer.get() + done, std::min<std::size_t>(std::size_t{1} << 20, size - done));
    if (count == 0) break;
    done += count;
  }
  return done;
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

  std::vector<double> ratios, copy_ratios;
  std::size_t rows = 0;
  for (int round = 1; round <= kRounds; ++round) {
    std::size_t read_bytes = 0;
    const double read = milliseconds([&] { read_bytes = plain_read(path); });
    zorpcot::TextTable table;
    const double parse = milliseconds([&] { table = zorpcot::read_delimited_file(path); });
    zorpcot::TextTable copy;
    const double copying = milliseconds([&] { copy = table; });
    rows = table.size();
    std::printf("round %d: plain read %.0f ms (%zu bytes), reader %.0f ms, table copy %.0f ms\n",
                round, read, read_bytes, parse, copying);
    ratios.push_back(parse / read);
    copy_ratios.push_back(parse / (read + copying));
  }
  std::filesystem::remove_all(folder);

  std::printf("%zu rows\n", rows);
  std::printf("reader / plain read of the same 100 MB file: %.2fx (median of %d rounds)\n",
              median(ratios), kRounds);
  std::printf("reader / (plain read + copy of the resulting table): %.2fx\n", median(copy_ratios));
  return 0;
}
