/*
 * Sends the request file and the login fields as one multipart message and keeps the reply in
 * run.state.CXML and in the answer file. submit_request opens the connection first and gives up
 * only there; past that point it runs to its end and returns true.
 */
#include "cot/service_submission.h"

#include "cot/http_reply.h"
#include "cot/multipart_request.h"
#include "cot/service_endpoint.h"
#include "platform/network.h"
#include "platform/random.h"
#include "run/fault_handler.h"
#include "run/line_file.h"
#include "run/run_context.h"

namespace zorpcot {
namespace {

// Above the 32-bit range (about 4.29e9), so the type has to be 64 bits wide.
constexpr std::uint64_t kBoundaryDraws = 100000000000;  // 11 digits

void report_connection_failure(RunContext& run, const std::string& description) {
  const std::string message = "ERROR DE CONEXION: " + description;
  run.report.warning(message, run.settings.CVERSION, Shown::unless_silent);
  run.report.error_line(message);
}

}  // namespace

bool submit_request(RunContext& run) {
  Operation op("submit_request");
  const Endpoint endpoint = service_endpoint(run.installation, run.settings.NMODO);
  Connection connection = run.platform.network.open(endpoint, kServiceTimeoutMs);
  if (!connection.stream) {
    report_connection_failure(run, connection.error);
    return false;
  }

  File answer_file = create_line_file(run.settings.CFILEXMLRECIBIDO);
  const std::string boundary = boundary_string(run.platform.random.below(kBoundaryDraws));
  const std::vector<FormField> fields = {{"user", run.settings.CCUITEMPRESA},
                                         {"password", run.settings.CPASSARBA}};
  // Built whole in memory before anything is sent, because the head needs its size.
  const std::string body = multipart_body(boundary, fields, run.state.CARCHPEDIDOTMP);
  // The outcome of sending is not looked at: the reply, if any, decides.
  if (connection.stream->send_all(request_head(endpoint.host, boundary, body.size()))) {
    // Skipped when the head could not be sent; the reply is read either way.
    connection.stream->send_all(body);
  }
  run.state.CXML = read_reply_body(*connection.stream);
  WRITEFILE(answer_file, run.state.CXML);
  connection.stream.reset();  // closes the connection
  return true;
}

}  // namespace zorpcot
