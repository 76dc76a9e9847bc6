/*
 * Decides the reply to each request. handle checks path, method, form, user, password, file and
 * records in that order, and the first check that fails fixes the answer; only a request that
 * passes them all takes a batch number and goes to batch_answer. The log line grows along the way,
 * so a refusal shows what was known by then. The options are held by reference and must outlive
 * the object; the atomic counter is the only member that changes.
 */
#include "service_stand_in.h"

#include "multipart_form.h"
#include "service_answer.h"
#include "uploaded_batch.h"

namespace zorpcot::sandbox {
namespace {

constexpr const char* kServicePath = "/TransporteBienes/SeguridadCliente/presentarRemitos.do";
constexpr const char* kXml = "text/xml; charset=ISO-8859-1";

// Points into parts, so it is valid only while that vector lives unchanged. The first part wins
// when a name is repeated.
const FormPart* part_named(const std::vector<FormPart>& parts, const std::string& name) {
  for (const FormPart& part : parts) {
    if (part.name == name) return &part;
  }
  return nullptr;
}

Handled page(int status, const std::string& title, const std::string& log) {
  return Handled{status, "text/html",
                 "<html><head><title>" + title + "</title></head><body><h1>" + title +
                     "</h1></body></html>\r\n",
                 log + " -> " + std::to_string(status)};
}

// The refusal is in the body alone: the HTTP status stays 200, so clients must look for
// mensajeError.
Handled refused(const std::string& message, const std::string& log) {
  return Handled{200, kXml, error_answer(message), log + " -> error: " + message};
}

}  // namespace

// Neither path nor method is checked here, and no batch number is used.
Handled ServiceStandIn::refuse_too_large(const HttpRequest& request, std::uint64_t declared) const {
  const std::string message = "ARCHIVO DEMASIADO GRANDE";
  return Handled{413, kXml, error_answer(message),
                 request.method + " " + request.path + " upload of " + std::to_string(declared) +
                     " bytes over the limit of " + std::to_string(options_.max_upload) +
                     " -> 413 error: " + message};
}

Handled ServiceStandIn::handle(const HttpRequest& request) {
  std::string log = request.method + " " + request.path;
  if (request.path != kServicePath) return page(404, "Not Found", log);
  if (request.method != "POST") return page(405, "Method Not Allowed", log);

  std::optional<std::vector<FormPart>> parts =
      parse_multipart(request.body, boundary_of(request.content_type));
  if (!parts) return refused("SOLICITUD MAL FORMADA", log);
  const FormPart* user = part_named(*parts, "user");
  const FormPart* password = part_named(*parts, "password");
  const FormPart* file = part_named(*parts, "file");
  // A missing user field counts as an empty name and goes through the same comparison as a wrong
  // one.
  std::string user_text = user ? form_decoded(user->content) : "";
  log += " user=" + user_text + " file=" + (file ? file->filename : "");

  if (user_text != options_.user) return refused("CUIT NO AUTORIZADO", log);
  // The null test must stay first, as it guards the dereference after it.
  if (!password || form_decoded(password->content) != options_.password) {
    return refused("USUARIO O CLAVE INCORRECTOS", log);
  }
  if (!file) return refused("NO SE RECIBIO EL ARCHIVO", log);

  BatchRead read = read_uploaded_batch(file->content);
  if (!read.batch) return refused(read.problem, log);
  log += " shipments=" + std::to_string(read.batch->shipments.size());
  // The user already equals options_.user here, so this ties the file's record 01 to the sender.
  if (read.batch->cuit != options_.user) {
    return refused("LA CUIT DEL ARCHIVO NO COINCIDE CON EL USUARIO", log);
  }

  AnswerCounts counts;
  // Taken only after every check, so refused requests leave no gap in the numbering, while a batch
  // whose shipments are all rejected still uses a number. The atomic increment gives concurrent
  // requests different numbers.
  std::string answer = batch_answer(*read.batch, options_, next_number_++, file->content, counts);
  log += " -> accepted=" + std::to_string(counts.accepted) +
         " rejected=" + std::to_string(counts.rejected) +
         " reprocessed=" + std::to_string(counts.reprocessed);
  return Handled{200, kXml, answer, log};
}

}  // namespace zorpcot::sandbox
