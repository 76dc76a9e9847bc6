#include "cot/service_exchange.h"

#include "core/fault_handler.h"
#include "core/line_file.h"
#include "cot/http_reply.h"
#include "cot/multipart_request.h"
#include "cot/service_endpoint.h"
#include "platform/network.h"
#include "platform/random.h"
#include "platform/secrets.h"

namespace zorpcot {
namespace {

constexpr std::uint64_t kBoundaryDraws = 100000000000;  // 11 digits

void report_connection_failure(Report& report, const std::string& description) {
  const std::string message = "ERROR DE CONEXION: " + description;
  report.problem(message, Shown::unless_silent);
}

// The description of a reply given up.
std::string reply_failure(const Reply& reply, const Installation& installation) {
  if (reply.failure == Reply::Failure::expired) {
    return "Exchange timeout (over " + std::to_string(installation.exchange_timeout_seconds) +
           " s)";
  }
  return "Reply too large (over " + std::to_string(installation.max_reply_mib) +
         " MiB or a line over " + std::to_string(kMaxReplyLine / 1024) + " KiB)";
}

// Sends the request and reads the reply; the copies of the password made for the request are
// erased once it is sent.
Reply post_and_read(Stream& stream, const std::string& host, const std::string& request_path,
                    const RunSettings& settings, const Installation& installation,
                    Platform& platform) {
  const std::string boundary = boundary_string(platform.random.below(kBoundaryDraws));
  std::vector<FormField> fields = {{"user", settings.company_cuit},
                                   {"password", settings.password}};
  {
    MultipartBody body(boundary, fields, request_path);  // erases its copy when it goes
    erase_secret(fields[1].value);
    // The outcome of sending is not looked at: the reply, if any, decides.
    if (stream.send_all(request_head(host, boundary, body.length()))) body.send(stream);
  }
  return read_reply(stream, static_cast<std::uint64_t>(installation.max_reply_mib) << 20);
}

}  // namespace

std::optional<std::string> exchange_request(const std::string& request_path,
                                            const RunSettings& settings,
                                            const Installation& installation, Platform& platform,
                                            Report& report) {
  Operation op("exchange_request");
  const Endpoint endpoint = service_endpoint(installation, settings.mode);
  const Timeouts timeouts{kServiceTimeoutMs, installation.exchange_timeout_seconds * 1000};
  Connection connection = platform.network.open(endpoint, timeouts);
  if (!connection.stream) {
    report_connection_failure(report, connection.error);
    return std::nullopt;
  }
  Reply reply = post_and_read(*connection.stream, endpoint.host, request_path, settings,
                              installation, platform);
  connection.stream.reset();  // closes the connection
  if (reply.failure != Reply::Failure::none) {
    report_connection_failure(report, reply_failure(reply, installation));
    return std::nullopt;
  }
  // Created only for a whole reply, so that a connection failure leaves no answer file.
  File answer_file = create_line_file(settings.answer_file);
  append_line(answer_file, reply.body);
  return std::move(reply.body);
}

}  // namespace zorpcot
