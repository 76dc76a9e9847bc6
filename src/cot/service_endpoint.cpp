#include "cot/service_endpoint.h"

#include "core/installation.h"

namespace zorpcot {
namespace {

// The port text as a number from 1 to 65535, else 0.
int port_number(std::string_view text) {
  if (text.empty() || text.size() > 5) return 0;
  int port = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    port = port * 10 + (c - '0');
  }
  return port <= 65535 ? port : 0;
}

}  // namespace

Endpoint service_endpoint(const Installation& installation, ServiceMode mode) {
  Endpoint endpoint;
  endpoint.tls = mode == ServiceMode::production;
  endpoint.port = endpoint.tls ? 443 : 80;
  endpoint.host = endpoint.tls ? installation.production_host : installation.test_host;
  if (endpoint.tls) endpoint.ca_file = installation.ca_file;
  std::size_t colon = endpoint.host.rfind(':');
  if (colon != std::string::npos) {
    endpoint.port = port_number(std::string_view(endpoint.host).substr(colon + 1));
    endpoint.host.resize(colon);
  }
  return endpoint;
}

}  // namespace zorpcot
