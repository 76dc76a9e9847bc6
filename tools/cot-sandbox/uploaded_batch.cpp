/*
 * Checks an uploaded file record by record and keeps its CUIT and unique numbers. The text is cut
 * into lines and then into fields as views on the caller's bytes, and only the kept values are
 * copied, so the result does not depend on those bytes. Reading stops at the first record that
 * does not fit.
 */
#include "uploaded_batch.h"

namespace zorpcot::sandbox {
namespace {

// Gives one part more than there are separators: "04|" gives "04" and "", and an empty text gives
// one empty part, so fields[0] exists even for a blank line.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

std::vector<std::string_view> lines_of(std::string_view bytes) {
  std::vector<std::string_view> lines = split(bytes, '\n');
  // Only one empty end piece is dropped, so an extra blank line stays and is refused as a record.
  // An empty file ends up with no lines.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();  // after the last line end
  for (std::string_view& line : lines) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  }
  return lines;
}

bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

BatchRead problem(std::string text) { return BatchRead{std::nullopt, std::move(text)}; }

std::string at_line(std::size_t index) { return " EN LA LINEA " + std::to_string(index + 1); }

}  // namespace

BatchRead read_uploaded_batch(std::string_view bytes) {
  std::vector<std::string_view> lines = lines_of(bytes);
  if (lines.empty()) return problem("ARCHIVO VACIO");

  std::vector<std::string_view> header = split(lines[0], '|');
  if (header.size() != 2 || header[0] != "01" || header[1].size() != 11 || !all_digits(header[1])) {
    return problem("REGISTRO 01 INVALIDO" + at_line(0));
  }
  UploadedBatch batch;
  batch.cuit = std::string(header[1]);

  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string_view> fields = split(lines[i], '|');
    std::string_view kind = fields[0];
    if (kind == "02" && fields.size() == 44 && !fields[2].empty()) {
      batch.shipments.emplace_back(fields[2]);
    } else if (kind == "03" && fields.size() == 8 && !batch.shipments.empty()) {
      // Accepted on its field count alone, once a 02 has been seen.
      continue;
    } else if (kind == "04" && fields.size() == 2 && i + 1 == lines.size()) {
      std::size_t count = batch.shipments.size();
      // Compared as text: 99 shipments need "99", 100 need "**", and "07" is refused for 7.
      std::string expected = count < 100 ? std::to_string(count) : "**";
      // Tested before the count, so a file with "04|0" and no shipments gets this message.
      if (count == 0) return problem("EL ARCHIVO NO CONTIENE REMITOS");
      if (fields[1] != expected) return problem("CANTIDAD DE REMITOS INCORRECTA" + at_line(i));
      return BatchRead{batch, ""};
    } else {
      // Also reached by a 04 that is not the last line.
      return problem("REGISTRO " + std::string(kind.substr(0, 2)) + " INVALIDO" + at_line(i));
    }
  }
  return problem("FALTA EL REGISTRO 04");
}

}  // namespace zorpcot::sandbox
