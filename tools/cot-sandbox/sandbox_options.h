#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zorpcot::sandbox {

// How the reply body is framed.
enum class Framing { length, chunked, close };

// One error the stand-in reports for a shipment.
struct ShipmentError {
  std::string code;
  std::string description;
};

// What the stand-in does, from its command line and environment.
struct Options {
  std::string address = "127.0.0.1";
  int port = 0;  // 0: a free port chosen by the system
  std::string port_file;
  std::string cert_file;  // both given: HTTPS
  std::string key_file;
  std::string user = "20111111112";
  std::string password;                                        // never logged
  std::map<std::string, std::vector<ShipmentError>> rejected;  // by start of unique number
  std::vector<std::string> reprocessed;                        // starts of unique numbers
  std::vector<std::string> left_out;  // starts of unique numbers the answer does not give
  std::optional<std::string> cut_at;  // the answer ends inside the first such remito
  Framing framing = Framing::length;
  std::size_t chunk_size = 256;   // data bytes of each chunk when chunked
  int delay_ms = 0;               // the pause before an answer begins
  long first_number = 100000001;  // numeroComprobante of the first accepted batch
  bool once = false;
  std::size_t max_upload = 32 * 1024 * 1024;  // request bodies over this get a 413 answer
};

// The options, or the message that explains why they cannot be used.
struct OptionsParse {
  std::optional<Options> options;
  bool help = false;
  std::string error;
};

// Reads the command line; the password comes from the environment variable
// COT_SANDBOX_PASSWORD or from the first line of --password-file, never from the command line.
OptionsParse parse_options(const std::vector<std::string>& arguments,
                           const std::string& password_variable);

// The --help text.
std::string help_text();

}  // namespace zorpcot::sandbox
