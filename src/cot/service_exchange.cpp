#include "cot/service_exchange.h"

#include "core/fault_handler.h"
#include "core/line_file.h"
#include "cot/http_reply.h"
#include "cot/multipart_request.h"
#include "cot/service_endpoint.h"
#include "platform/connection_failure.h"
#include "platform/network.h"
#include "platform/random.h"
#include "util/http_status.h"

namespace zorpcot {
namespace {

constexpr std::uint64_t kBoundaryDraws = 100000000000;  // 11 digits

// The status code and reason phrase of a status line whose code is not 2xx ("502 Bad
// Gateway"); "" for a success, and for a reply without a head or a status line that says
// nothing after its version.
std::string status_other_than_success(std::string_view status_line) {
  const std::optional<HttpStatus> status = read_status_line(status_line);
  return status && !status->success() ? status->text : "";
}

void report_connection_failure(Report& report, const std::string& description) {
  report.problem("ERROR DE CONEXION: " + description, Shown::unless_silent);
}

// The description of a reply given up, or of a proxy that refused the request; "" for a reply
// to take as the answer.
std::string reply_failure(const Reply& reply, const Endpoint& endpoint,
                          const Installation& installation) {
  if (reply.failure == Reply::Failure::none) {
    // Without TLS the proxy answers in the service's place when it wants credentials.
    const std::string status = status_other_than_success(reply.status_line);
    const bool proxy_answered =
        !endpoint.proxy.host.empty() && !endpoint.tls && status.starts_with("407");
    return proxy_answered ? proxy_failure_description(ProxyFailure::authentication,
                                                      endpoint.proxy.name(), "HTTP " + status)
                          : "";
  }
  if (reply.failure == Reply::Failure::expired) {
    return "TIEMPO MAXIMO DEL INTERCAMBIO AGOTADO (exchange_timeout_seconds = " +
           std::to_string(installation.exchange_timeout_seconds) + ")";
  }
  return "RESPUESTA DEL SERVICIO DEMASIADO GRANDE (max_reply_mib = " +
         std::to_string(installation.max_reply_mib) + ", line limit " +
         std::to_string(kMaxReplyLine / 1024) + " KiB)";
}

// Sends the request; the texts made for it, which hold the password and the proxy's
// authorization, go when it is sent.
void post(Stream& stream, const Endpoint& endpoint, const std::string& request_path,
          const RunSettings& settings, const Secret& password, Platform& platform) {
  const std::string boundary = boundary_string(platform.random.below(kBoundaryDraws));
  const std::vector<FormField> fields = {{"user", settings.company_cuit},
                                         {"password", password.reveal()}};
  MultipartBody body(boundary, fields, request_path);
  // The outcome of sending is not looked at: the reply, if any, decides.
  if (stream.send_all(request_head(endpoint, boundary, body.length()).reveal())) body.send(stream);
}

}  // namespace

std::optional<std::string> exchange_request(const std::string& request_path,
                                            const RunSettings& settings,
                                            const Installation& installation,
                                            const Secret& password, Platform& platform,
                                            Report& report) {
  Operation op("exchange_request");
  Endpoint endpoint = service_endpoint(installation, settings.mode, platform.network);
  const Timeouts timeouts{kServiceTimeoutMs, installation.exchange_timeout_seconds * 1000};
  Connection connection = platform.network.open(endpoint, timeouts);
  if (!connection.stream) {
    report_connection_failure(report, connection.error);
    return std::nullopt;
  }
  post(*connection.stream, endpoint, request_path, settings, password, platform);
  // Not kept while the reply is awaited: the request that needed it is sent.
  endpoint.proxy.authorization = Secret();
  Reply reply =
      read_reply(*connection.stream, static_cast<std::uint64_t>(installation.max_reply_mib) << 20);
  connection.stream.reset();  // closes the connection
  const std::string failure = reply_failure(reply, endpoint, installation);
  if (!failure.empty()) {
    report_connection_failure(report, failure);
    return std::nullopt;
  }
  // Created only for a whole reply, so that a connection failure leaves no answer file.
  File answer_file = create_line_file(settings.answer_file);
  append_line(answer_file, reply.body);
  // An error page of a server names its cause here; the body is interpreted all the same.
  const std::string status = status_other_than_success(reply.status_line);
  if (!status.empty())
    report.problem("RESPUESTA DEL SERVICIO: HTTP " + status, Shown::unless_silent);
  return std::move(reply.body);
}

}  // namespace zorpcot
