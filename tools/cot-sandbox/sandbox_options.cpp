/*
 * Turns the command line into an Options value, or into a message that says why it cannot.
 * parse_options walks the arguments once, hands numbers, framings and rejections to small helpers
 * that report failure by their return value, and stops at the first one that does not fit. Rules
 * that span several options, such as the certificate pair and the password source, are checked
 * after the walk, when the order of the arguments no longer matters. Nothing is kept between
 * calls.
 */
#include "sandbox_options.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace zorpcot::sandbox {
namespace {

// The whole text must be the number: from_chars skips no blanks, and ptr == end refuses a tail, so
// "80", " 80" and "80x" give true, false and false. An empty text fails too. The bounds are
// inclusive. A number outside them is still stored in value, so callers use it only after true.
bool parse_int(const std::string& text, long low, long high, long& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && value >= low && value <= high;
}

// The first line of the file without its line end; none when it cannot be read.
std::optional<std::string> first_line(const std::string& path) {
  // Binary mode hands over a CR LF line end unchanged on every platform; getline drops the LF and
  // the CR is removed below.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string line;
  // An empty file leaves line empty, which is returned as a value and not as a read failure;
  // parse_options then refuses it as a missing password.
  std::getline(in, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// "UNIQUE:CODE:DESCRIPTION" (the description may hold ":").
bool add_rejection(const std::string& text, Options& options) {
  std::size_t first = text.find(':');
  // An empty start is refused because it would match every unique number.
  if (first == std::string::npos || first == 0) return false;
  std::size_t second = text.find(':', first + 1);
  if (second == std::string::npos || second == first + 1) return false;
  // "R1:45:bad: date" is stored under "R1" with code "45" and description "bad: date". Repeating a
  // start appends to its list, so one shipment can report several errors in command-line order.
  // The description may be empty, the code may not.
  options.rejected[text.substr(0, first)].push_back(
      {text.substr(first + 1, second - first - 1), text.substr(second + 1)});
  return true;
}

// Names are matched exactly, including case; none tells the caller to refuse the option.
std::optional<Framing> framing_named(const std::string& name) {
  if (name == "length") return Framing::length;
  if (name == "chunked") return Framing::chunked;
  if (name == "close") return Framing::close;
  return std::nullopt;
}

}  // namespace

OptionsParse parse_options(const std::vector<std::string>& arguments,
                           const std::string& password_variable) {
  OptionsParse parse;
  Options options;
  std::string password_file;
  // Returns a copy of parse with only the error set, so a failed parse carries no options.
  auto fail = [&parse](const std::string& message) {
    parse.error = message;
    return parse;
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    // Help ends the walk at once: later arguments are not looked at, but an error in an earlier
    // one has already been returned. After an option that takes a value, "--help" is taken as that
    // value.
    if (option == "--help" || option == "-h") {
      parse.help = true;
      return parse;
    }
    // Must come before the step that takes a value, or --once would swallow the next argument.
    if (option == "--once") {
      options.once = true;
      continue;
    }
    if (i + 1 >= arguments.size()) return fail("missing value after " + option);
    // Moves i onto the value, so the loop's own increment lands on the next option. The check
    // above keeps the index in range.
    const std::string& value = arguments[++i];
    long number = 0;
    if (option == "--address") {
      options.address = value;
    } else if (option == "--port") {
      if (!parse_int(value, 0, 65535, number)) return fail("--port needs 0 to 65535");
      options.port = static_cast<int>(number);
    } else if (option == "--port-file") {
      options.port_file = value;
    } else if (option == "--cert") {
      options.cert_file = value;
    } else if (option == "--key") {
      options.key_file = value;
    } else if (option == "--user") {
      options.user = value;
    } else if (option == "--password-file") {
      // Only remembered here and read after the loop, so the last file given wins and a bad later
      // option is reported before any file is opened.
      password_file = value;
    } else if (option == "--reject") {
      if (!add_rejection(value, options)) return fail("--reject needs UNIQUE:CODE:DESCRIPTION");
    } else if (option == "--reprocess") {
      // --reprocess, --leave-out and --reject add up when repeated; for the other options with a
      // value the last one wins.
      options.reprocessed.push_back(value);
    } else if (option == "--leave-out") {
      options.left_out.push_back(value);
    } else if (option == "--cut-at") {
      options.cut_at = value;
    } else if (option == "--framing") {
      std::optional<Framing> framing = framing_named(value);
      if (!framing) return fail("--framing needs length, chunked or close");
      options.framing = *framing;
    } else if (option == "--chunk-size") {
      // Zero is refused because a chunk of size zero marks the end of a chunked body in HTTP.
      if (!parse_int(value, 1, 1L << 20, number)) return fail("--chunk-size needs 1 to 1048576");
      options.chunk_size = static_cast<std::size_t>(number);
    } else if (option == "--delay-ms") {
      if (!parse_int(value, 0, 600000, number)) return fail("--delay-ms needs 0 to 600000");
      options.delay_ms = static_cast<int>(number);
    } else if (option == "--first-number") {
      // At most nine digits, the width to which batch_answer pads numeroComprobante. The limit
      // holds for the first number only, as later batches count up from it.
      if (!parse_int(value, 1, 999999999, number))
        return fail("--first-number needs 1 to 999999999");
      options.first_number = number;
    } else if (option == "--max-upload") {
      if (!parse_int(value, 1, 1L << 32, number)) return fail("--max-upload needs 1 to 4294967296");
      options.max_upload = static_cast<std::size_t>(number);
    } else {
      return fail("unknown option " + option + " (see --help)");
    }
  }
  // Comparing the two tests is true when exactly one of the files is given; neither (plain HTTP)
  // and both (HTTPS) pass.
  if (options.cert_file.empty() != options.key_file.empty()) {
    return fail("--cert and --key go together");
  }
  // A password file takes the place of the environment variable altogether: if its first line is
  // empty, the variable is not tried instead.
  if (!password_file.empty()) {
    std::optional<std::string> line = first_line(password_file);
    if (!line) return fail("cannot read the password file " + password_file);
    options.password = *line;
  } else {
    options.password = password_variable;
  }
  if (options.password.empty()) {
    return fail("no password: set COT_SANDBOX_PASSWORD or give --password-file");
  }
  // The one place where options is set, so a caller that finds it filled knows that every check
  // has passed.
  parse.options = options;
  return parse;
}

// The defaults are written out by hand and must change together with those in Options; for example
// 33554432 is the 32 * 1024 * 1024 of max_upload.
std::string help_text() {
  return R"(cot-sandbox: a local stand-in of the agency's COT service, for the demo and the tests.

It accepts the multipart POST of a request file at
/TransporteBienes/SeguridadCliente/presentarRemitos.do, checks user and password, reads the
file's records 01 to 04 and answers with the XML the service gives: the batch's number and
integrity code and one "remito" per shipment (accepted, rejected or reprocessed). Bad
credentials or an unreadable file get an answer with "mensajeError" instead, and an upload
over the size limit a 413 reply carrying one. Clients are served concurrently; runs until
killed, or until the first request is answered with --once.

The first line on standard output is "listening ADDRESS:PORT"; then one line per request
(method, path, user, file name, shipment count, outcome). The password is never logged.

Options:
  --address ADDR         listening address (default 127.0.0.1, loopback only)
  --port N               listening port; 0 (the default) picks a free one
  --port-file FILE       also write the chosen port (digits and a newline) to FILE
  --cert FILE --key FILE serve HTTPS with this PEM certificate (chain) and key
  --user CUIT            the accepted user (default 20111111112)
  --password-file FILE   the accepted password: the file's first line
                         (otherwise the environment variable COT_SANDBOX_PASSWORD;
                         one of them is required; the password is never an argument)
  --reject U:CODE:TEXT   answer the shipments whose unique number begins with U as not
                         processed, with error CODE and description TEXT; repeat for
                         more errors
  --reprocess U          answer the shipments whose unique number begins with U as
                         already processed (error code 17)
  --leave-out U          give no remito for the shipments whose unique number begins
                         with U
  --cut-at U             end the answer inside the remito of the first shipment whose
                         unique number begins with U, right after its numeroUnico
  --framing F            reply body framing: length (default), chunked or close
  --chunk-size N         data bytes of each chunk when chunked (default 256)
  --delay-ms N           wait N milliseconds before each answer begins, as a busy
                         service does with a large batch (default 0)
  --first-number N       numeroComprobante of the first accepted batch (default 100000001)
  --max-upload BYTES     largest request body taken (default 33554432)
  --once                 exit after answering one request
  --help                 this text
)";
}

}  // namespace zorpcot::sandbox
