/*
 * Builds repeatable bench data from counters alone, so equal arguments give equal bytes. Header
 * and item files are joined by key: a header line ends with its shipment's K number and an item
 * line starts with it, so both line writers must keep one format. The service answer is built
 * separately, in memory.
 */
#include "batch_files.h"

#include <cstdio>
#include <memory>

namespace zorpcot::bench {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Fields 1 to 50 of a shipment; 1, 5, 6 and 26 are replaced by the run.
std::size_t write_header_line(std::FILE* out, int shipment) {
  std::string line = "20230101,091R,," + std::to_string(1000 + shipment) + ",0,,";
  for (int k = 7; k <= 45; ++k) {
    if (k == 12) {
      line += "DISTRIBUIDORA " + std::to_string(shipment) + " SA,";
    } else if (k == 26) {
      line += "99,";
    } else {
      line += "F" + std::to_string(k) + ",";
    }
  }
  // Adding 1000 and cutting the first digit pads the key to three digits: shipment 7 gives 1007,
  // then K007. This matches the item lines' %03d up to shipment 999.
  line += std::to_string(shipment * 1234) + ".5,1,0,,K" + std::to_string(1000 + shipment).substr(1);
  line += "\r\n";
  return std::fwrite(line.data(), 1, line.size(), out);
}

std::size_t write_item_line(std::FILE* out, int shipment, unsigned i) {
  char line[256];
  const int length = std::snprintf(
      line, sizeof line,
      "K%03d-%07u,77912345%05u,\"TORNILLO HEXAGONAL ACERO %u/4 X %u ZINCADO\",%u.%02u,%u.00,"
      "UNIDADES,%u,0\r\n",
      shipment, i, i % 100000, i % 8, i % 5, (i * 37) % 100000, i % 100, 1 + i % 50, i % 3);
  return std::fwrite(line, 1, static_cast<std::size_t>(length), out);
}

}  // namespace

std::size_t write_batch(const std::string& header_path, const std::string& items_path,
                        int shipments, int items) {
  FilePtr headers(std::fopen(header_path.c_str(), "wb"));
  FilePtr lines(std::fopen(items_path.c_str(), "wb"));
  // If just one file opened, its FilePtr closes it on return; unique_ptr does not call the closer
  // on null.
  if (!headers || !lines) return 0;
  std::size_t written = 0;
  for (int s = 1; s <= shipments; ++s) written += write_header_line(headers.get(), s);
  // Rounded up so that the last item stays within the last shipment: 1,000,000 items over 99 give
  // 10,102 each and 10,004 for the last. Needs at least one shipment, being the divisor.
  const int per_shipment = (items + shipments - 1) / shipments;
  for (int j = 0; j < items; ++j) {
    written += write_item_line(lines.get(), 1 + j / per_shipment, static_cast<unsigned>(j));
  }
  return written;
}

std::string accepting_answer(int shipments) {
  std::string answer =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<TBCOMM>\r\n"
      "<cuitEmpresa>20111111112</cuitEmpresa>\r\n<numeroComprobante>100000001"
      "</numeroComprobante>\r\n<codigoIntegridad>ZX4917QW</codigoIntegridad>\r\n"
      "<validacionesRemitos>\r\n";
  char remito[160];
  // Room for all at once: growing would hold the old text beside the new one for a moment,
  // and a run spawned later counts the bench's peak as its own.
  answer.reserve(answer.size() + static_cast<std::size_t>(shipments) * sizeof remito + 64);
  for (int s = 0; s < shipments; ++s) {
    // Numbering starts at 0 and both numbers are zero-padded: s = 12 gives 091R001200000012 and
    // 2024000000000012.
    const int length =
        std::snprintf(remito, sizeof remito,
                      "<remito><numeroUnico>091R%04d%08d</numeroUnico><procesado>SI</procesado>"
                      "<cot>2024%012d</cot></remito>\r\n",
                      s % 10000, s, s);
    answer.append(remito, static_cast<std::size_t>(length));
  }
  answer += "</validacionesRemitos>\r\n</TBCOMM>\r\n";
  return answer;
}

}  // namespace zorpcot::bench
