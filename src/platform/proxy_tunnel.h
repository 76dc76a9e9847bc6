#pragma once

#include <string>

#include "platform/network.h"

namespace zorpcot {

// Asks the proxy, over a plain stream connected to it, for a tunnel to the endpoint's host and
// port: a CONNECT request with the proxy's authorization (the request's copy of it erased once
// sent), then the proxy's answer head, read byte by byte so that nothing of the tunnel is
// taken. "" when the proxy granted it (status 2xx), else the description
// (proxy_failure_description).
std::string open_tunnel(Stream& proxy, const Endpoint& endpoint);

}  // namespace zorpcot
