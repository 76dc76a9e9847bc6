#pragma once

#include <string>
#include <string_view>

#include "core/run_settings.h"
#include "platform/network.h"

namespace zorpcot {

struct Installation;

// The path of the agency's COT service on both hosts.
inline constexpr std::string_view kServicePath =
    "/TransporteBienes/SeguridadCliente/presentarRemitos.do";

// The endpoint for the mode: the test service over plain HTTP (default port 80), or the
// production service over TLS (default port 443) with the installation's ca_file.
// A host setting "name:port" gives the port; a port that is not 1 to 65535 gives port 0,
// which the connection refuses to use.
Endpoint service_endpoint(const Installation& installation, ServiceMode mode);

}  // namespace zorpcot
