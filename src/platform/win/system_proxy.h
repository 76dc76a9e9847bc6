#pragma once

#include <string>

namespace zorpcot::win {

// The static proxy of the current user's Internet settings ("host:port") for HTTPS (tls) or
// plain HTTP: ProxyServer when ProxyEnable is on, its entry for the scheme when it names one
// per scheme; "" when none is set. Automatic configuration scripts are not followed.
std::string user_proxy(bool tls);

// The proxy a ProxyServer value names for the scheme: the whole value when it holds one
// proxy for all, else its "https=" or "http=" entry; "" when it names none for the scheme.
std::string proxy_for_scheme(const std::string& proxy_server, bool tls);

}  // namespace zorpcot::win
