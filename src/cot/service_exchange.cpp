#include "cot/service_exchange.h"

#include "core/fault_handler.h"
#include "core/line_file.h"
#include "cot/http_reply.h"
#include "cot/multipart_request.h"
#include "cot/service_endpoint.h"
#include "platform/network.h"
#include "platform/random.h"

namespace zorpcot {
namespace {

constexpr std::uint64_t kBoundaryDraws = 100000000000;  // 11 digits

void report_connection_failure(Report& report, const std::string& description) {
  const std::string message = "ERROR DE CONEXION: " + description;
  report.warning(message, report.version(), Shown::unless_silent);
  report.error_line(message);
}

}  // namespace

std::optional<std::string> exchange_request(const std::string& request_path,
                                            const RunSettings& settings,
                                            const Installation& installation, Platform& platform,
                                            Report& report) {
  Operation op("exchange_request");
  const Endpoint endpoint = service_endpoint(installation, settings.mode);
  Connection connection = platform.network.open(endpoint, kServiceTimeoutMs);
  if (!connection.stream) {
    report_connection_failure(report, connection.error);
    return std::nullopt;
  }

  File answer_file = create_line_file(settings.answer_file);
  const std::string boundary = boundary_string(platform.random.below(kBoundaryDraws));
  const std::vector<FormField> fields = {{"user", settings.company_cuit},
                                         {"password", settings.password}};
  const std::string body = multipart_body(boundary, fields, request_path);
  // The outcome of sending is not looked at: the reply, if any, decides.
  if (connection.stream->send_all(request_head(endpoint.host, boundary, body.size()))) {
    connection.stream->send_all(body);
  }
  std::string answer = read_reply_body(*connection.stream);
  append_line(answer_file, answer);
  connection.stream.reset();  // closes the connection
  return answer;
}

}  // namespace zorpcot
