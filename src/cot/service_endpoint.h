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
// which the connection refuses to use (the settings file's ports are checked when it is
// loaded; the system's proxy is read here). With a proxy setting ("host:port", or "system" for the
// one the user's system settings name), the endpoint goes through that proxy, with Basic
// authorization when proxy_user is given.
Endpoint service_endpoint(const Installation& installation, ServiceMode mode,
                          const Network& network);

// The request target: the service path, or through a proxy without TLS the absolute URL.
std::string request_target(const Endpoint& endpoint);

}  // namespace zorpcot
