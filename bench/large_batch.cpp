// Writes a generated batch into a folder: zorpcotcabe.csv with the shipments and
// zorpcotarti.csv with the items, grouped by shipment.
// Usage: large_batch FOLDER [shipments] [items]   (default 99 and 1,000,000)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "batch_files.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: large_batch FOLDER [shipments] [items]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const int shipments = argc > 2 ? std::atoi(argv[2]) : 99;
  const int items = argc > 3 ? std::atoi(argv[3]) : 1000000;
  const std::size_t bytes = zorpcot::bench::write_batch(
      folder + "/zorpcotcabe.csv", folder + "/zorpcotarti.csv", shipments, items);
  if (bytes == 0) {
    std::fprintf(stderr, "large_batch: cannot write into %s\n", folder.c_str());
    return 1;
  }
  std::printf("%zu bytes\n", bytes);
  return 0;
}
