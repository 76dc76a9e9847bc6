// Writing the COT request file for 99 shipments and 1,000,000 items, against writing the same
// bytes into the same two files in 64 KiB blocks. The writer reads each item's row again from
// the items file. The items come once grouped by shipment (the usual file) and once
// interleaved, so that the rows of a shipment lie apart.
//
// Usage: request_file_bench [repetitions]   (default 5; the median of each side is printed)

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/batch.h"
#include "core/random_number.h"
#include "core/report.h"
#include "core/run_settings.h"
#include "core/shipment_view.h"
#include "cot/request_file.h"
#include "input/item_scan.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/notices.h"

namespace zorpcot {
namespace {

constexpr int kShipments = 99;
constexpr int kItems = 1000000;

class SilentNotices final : public Notices {
 public:
  void show(NoticeKind, const std::string&, const std::string&) override {}
};

std::string key_of(int shipment) {
  char key[16];
  std::snprintf(key, sizeof key, "R%05d", shipment);
  return key;
}

EditableTable shipments() {
  EditableTable rows;
  for (int i = 1; i <= kShipments; ++i) {
    EditableRow row(kShipmentFields);
    for (ShipmentField f = next(ShipmentField::departure_date); f <= ShipmentField::last_carried;
         f = next(f)) {
      set_field(row, f, "F" + std::to_string(position(f)));
    }
    set_field(row, ShipmentField::load_date, "20230809");
    set_field(row, ShipmentField::departure_date, "20230809");
    set_field(row, ShipmentField::number_prefix, "091R");
    set_field(row, ShipmentField::sales_point, "0001");
    set_field(row, ShipmentField::document_number, "00736001");
    set_field(row, ShipmentField::amount, std::to_string(i * 1000) + ".5");
    set_field(row, ShipmentField::plant, "1");
    set_field(row, ShipmentField::door, "0");
    set_field(row, ShipmentField::item_key, key_of(i));
    rows.push_back(std::move(row));
  }
  return rows;
}

// Writes the items file at path: item j belongs to shipment 1 + j / (items per shipment) when
// grouped, 1 + j % 99 otherwise.
void write_items(bool grouped, const std::string& path) {
  std::string lines;
  const int per_shipment = (kItems + kShipments - 1) / kShipments;
  for (int j = 0; j < kItems; ++j) {
    const int shipment = grouped ? 1 + j / per_shipment : 1 + j % kShipments;
    lines += key_of(shipment) + "-" + std::to_string(j) + ",P" + std::to_string(j % 5000) + "," +
             std::to_string(1 + j % 12) + "," + std::to_string(j % 100000) + "." +
             std::to_string(j % 100) + ",C1,Articulo de prueba,kg,9\r\n";
  }
  File file = File::create(path);
  if (!file.append(lines)) std::abort();
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The records of the file, without their CR LF.
std::vector<std::string_view> records_of(const std::string& bytes) {
  std::vector<std::string_view> records;
  for (std::size_t start = 0, end; (end = bytes.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    records.push_back(std::string_view(bytes).substr(start, end - start));
  }
  return records;
}

// The baseline: each record and CR LF gathered into a 64 KiB block, every full block written
// to both files with one write() each.
void plain_write(const std::vector<std::string_view>& records, const std::string& first,
                 const std::string& second) {
  constexpr std::size_t kBlock = 64 * 1024;
  const int a = ::open(first.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int b = ::open(second.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (a < 0 || b < 0) std::abort();
  std::string block;
  block.reserve(kBlock + 4096);
  const auto flush = [&] {
    if (::write(a, block.data(), block.size()) != static_cast<ssize_t>(block.size()) ||
        ::write(b, block.data(), block.size()) != static_cast<ssize_t>(block.size())) {
      std::abort();
    }
    block.clear();
  };
  for (const std::string_view record : records) {
    block += record;
    block += "\r\n";
    if (block.size() >= kBlock) flush();
  }
  flush();
  ::close(a);
  ::close(b);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void compare(const char* layout, bool grouped, int repetitions, const std::string& folder) {
  SilentNotices notices;
  RunSettings settings;
  settings.company_cuit = "20111111112";
  settings.temp_dir = folder + "/";
  settings.request_copy_file = folder + "/cotpedido.txt";
  settings.error_file = folder + "/zorpcoterro.txt";
  Report report(notices, settings);
  // The items file is read with the batch, before the request file is written; the writer
  // reads each item's row again.
  const std::string items_path = folder + "/items.csv";
  write_items(grouped, items_path);
  const EditableTable rows = shipments();
  Batch batch = make_batch(rows, scan_items(items_path, rows));

  std::vector<double> writer_times, plain_times;
  std::string bytes;
  std::vector<std::string_view> records;
  std::string request_path;
  MinStdRandom random;
  SystemClock clock;
  for (int r = 0; r < repetitions; ++r) {
    // The request file is created only under a name nobody holds: the last one goes first.
    if (!request_path.empty()) delete_file(request_path);
    const auto start = std::chrono::steady_clock::now();
    const std::optional<RequestFile> request =
        write_request_file(batch, settings, "30000000000", random, clock, report).file;
    writer_times.push_back(seconds_since(start));
    if (!request) std::abort();
    request_path = request->path;
    if (bytes.empty()) {
      bytes = read_whole_file(settings.request_copy_file);
      records = records_of(bytes);
    }
    const auto plain_start = std::chrono::steady_clock::now();
    plain_write(records, folder + "/plain-temp.txt", folder + "/plain-copy.txt");
    plain_times.push_back(seconds_since(plain_start));
  }
  if (read_whole_file(folder + "/plain-copy.txt") != bytes ||
      read_whole_file(request_path) != bytes) {
    std::fprintf(stderr, "outputs differ\n");
    std::exit(1);
  }
  const double writer = median(writer_times), plain = median(plain_times);
  std::printf(
      "%-12s %9zu records %6.1f MB x2   request file %8.1f ms   64 KiB block writes %8.1f ms\n",
      layout, records.size(), bytes.size() / 1e6, writer * 1e3, plain * 1e3);
  std::printf(
      "row\trequest file writer (%s items) / 64 KiB block writes of the same bytes\t%.2f\t\n",
      layout, writer / plain);
}

}  // namespace
}  // namespace zorpcot

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("request_file_bench." +
       std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::filesystem::create_directories(folder);
  std::printf("%d shipments, %d items, median of %d runs\n", zorpcot::kShipments, zorpcot::kItems,
              repetitions);
  zorpcot::compare("grouped", true, repetitions, folder.string());
  zorpcot::compare("interleaved", false, repetitions, folder.string());
  std::filesystem::remove_all(folder);
  return 0;
}
