/*
 * Builds the XML replies as plain strings, with no state of its own: the same batch, options,
 * number and file bytes give the same text. batch_answer writes the batch's head, then takes the
 * shipments in file order and lets the options decide each one's fate, adding to the caller's
 * counts as it goes. Text from outside passes through element, which escapes it, while the tags
 * are fixed.
 */
#include "service_answer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace zorpcot::sandbox {
namespace {

constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n";

// Works in one pass, so the ampersand of an entity just written is not escaped again: "A<B&C"
// becomes "A&lt;B&amp;C". Quotes stay as they are, since the text goes between tags and not into
// attributes.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string element(const std::string& name, const std::string& text) {
  return "<" + name + ">" + escaped(text) + "</" + name + ">";
}

// The width is a minimum: 7 at width 4 gives "0007", while 12345 keeps its five digits.
std::string digits(long value, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*ld", width, value);
  return text;
}

// Eight letters and digits from the file's bytes and the number (FNV-1a).
std::string integrity_code(const std::string& file_bytes, long number) {
  std::uint64_t hash = 14695981039346656037ull;
  // The unsigned char keeps bytes above 127 from being sign-extended, and the product wraps modulo
  // 2^64 as the hash expects. Hashing the number after the file makes a resent file's code depend
  // on its new batch number.
  for (unsigned char c : file_bytes + digits(number, 9)) hash = (hash ^ c) * 1099511628211ull;
  static constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string code;
  // Takes base-36 digits from the low end of the hash, least significant first.
  for (int i = 0; i < 8; ++i, hash /= 36) code += kAlphabet[hash % 36];
  return code;
}

std::string errors_element(const std::vector<ShipmentError>& errors) {
  std::string out = "<errores>";
  for (const ShipmentError& error : errors) {
    out += "<error>" + element("codigo", error.code) + element("descripcion", error.description) +
           "</error>";
  }
  return out + "</errores>";
}

// The unique number begins with the text a test chose: the document number part of a unique
// number is generated at run time, so a test names a shipment by the parts it knows.
bool begins_with(const std::string& unique, const std::string& start) {
  // compare stops at the end of unique, so a start longer than the unique number does not match.
  return unique.compare(0, start.size(), start) == 0;
}

}  // namespace

std::string batch_answer(const UploadedBatch& batch, const Options& options, long number,
                         const std::string& file_bytes, AnswerCounts& counts) {
  std::string xml = kDeclaration;
  xml += "<respuestaCOT>\r\n";
  xml += element("cuitEmpresa", batch.cuit) + "\r\n";
  xml += element("numeroComprobante", digits(number, 9)) + "\r\n";
  xml += element("codigoIntegridad", integrity_code(file_bytes, number)) + "\r\n";
  xml += "<remitos>\r\n";
  const auto named = [](const std::vector<std::string>& starts, const std::string& unique) {
    return std::any_of(starts.begin(), starts.end(),
                       [&](const std::string& start) { return begins_with(unique, start); });
  };
  // The index counts left-out shipments too: in batch 100000001 the second shipment gets the COT
  // 0002000100000001 whether or not the first is left out.
  for (std::size_t i = 0; i < batch.shipments.size(); ++i) {
    const std::string& unique = batch.shipments[i];
    if (named(options.left_out, unique)) continue;
    // The shipment's place first, so that COTs differ within the 9 characters a receipt shows.
    const std::string cot = digits(static_cast<long>(i + 1), 4) + digits(number, 12);
    xml += "<remito>" + element("numeroUnico", unique);
    // Returns with the elements still open, and this shipment is not counted. A left-out shipment
    // never gets this far, so it cannot cause the cut.
    if (options.cut_at && begins_with(unique, *options.cut_at)) return xml;
    // The map is in key order, so a shorter start comes before a longer one that extends it: with
    // "R1" and "R12" given, "R123" gets the errors of "R1".
    const auto rejected =
        std::find_if(options.rejected.begin(), options.rejected.end(),
                     [&](const auto& entry) { return begins_with(unique, entry.first); });
    const bool reprocessed = named(options.reprocessed, unique);
    // Rejection is tested first and wins when a shipment matches both lists.
    if (rejected != options.rejected.end()) {
      xml += element("procesado", "NO") + errors_element(rejected->second);
      ++counts.rejected;
    } else if (reprocessed) {
      xml += element("procesado", "NO") + errors_element({{"17", "EL REMITO YA FUE PROCESADO"}}) +
             element("cot", cot);
      ++counts.reprocessed;
    } else {
      xml += element("procesado", "SI") + element("cot", cot);
      ++counts.accepted;
    }
    xml += "</remito>\r\n";
  }
  xml += "</remitos>\r\n</respuestaCOT>\r\n";
  return xml;
}

std::string error_answer(const std::string& message) {
  return std::string(kDeclaration) + "<respuestaError>" + element("mensajeError", message) +
         "</respuestaError>\r\n";
}

}  // namespace zorpcot::sandbox
