// Asking a proxy for a tunnel, the proxy being a scripted server on loopback: its final answer
// decides, interim (1xx) answers before it are skipped.
#include "platform/proxy_tunnel.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/network.h"
#include "support/loopback_server.h"

namespace zorpcot {
namespace {

using test::LoopbackServer;

// The description open_tunnel gives for the proxy's answer ("" when the tunnel is granted), the
// proxy's address in it written "<proxy>".
std::string tunnel_outcome(const std::string& answer) {
  LoopbackServer proxy({.reply = {{answer}}, .read_request = false});
  const Endpoint to_proxy{"127.0.0.1", proxy.port(), false, "", {}};
  Connection connection = make_system_network()->open(to_proxy, Timeouts{2000, 120000});
  if (!connection.stream) return "<no connection: " + connection.error + ">";
  Endpoint service{"cot.example", 443, true, "", {"127.0.0.1", proxy.port(), {}}};
  std::string outcome = open_tunnel(*connection.stream, service);
  connection.stream.reset();
  proxy.finish();
  const std::string address = service.proxy.name();
  if (const std::size_t at = outcome.find(address); at != std::string::npos) {
    outcome.replace(at, address.size(), "<proxy>");
  }
  return outcome;
}

TEST(ProxyTunnel, TheFinalAnswerDecides) {
  const struct {
    const char* what;
    std::string answer;
    std::string outcome;  // "" when granted
  } cases[] = {
      {"granted", "HTTP/1.1 200 Connection established\r\n\r\n", ""},
      {"granted after 100 Continue",
       "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 Connection established\r\n\r\n", ""},
      {"refused after 100 Continue",
       "HTTP/1.1 100 Continue\r\nX-A: 1\r\n\r\nHTTP/1.1 403 Forbidden\r\n\r\n",
       "EL PROXY <proxy> RECHAZO LA CONEXION (HTTP 403 Forbidden)"},
      {"credentials asked for", "HTTP/1.0 407 Proxy Authentication Required\r\n\r\n",
       "EL PROXY <proxy> NO ACEPTO EL USUARIO Y LA CLAVE DEL PROXY (HTTP 407 Proxy Authentication "
       "Required)"},
      {"a code that is no code is no success", "HTTP/1.1 2xx Fine\r\n\r\n",
       "EL PROXY <proxy> RECHAZO LA CONEXION (HTTP 2xx Fine)"},
      {"blanks before the code", "HTTP/1.1  502 Bad Gateway\n\n",
       "EL PROXY <proxy> RECHAZO LA CONEXION (HTTP 502 Bad Gateway)"},
      {"no status line", "SSH-2.0-OpenSSH\r\n\r\n", "EL PROXY <proxy> NO RESPONDIO"},
      {"closes after 100 Continue", "HTTP/1.1 100 Continue\r\n\r\n",
       "EL PROXY <proxy> NO RESPONDIO"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tunnel_outcome(c.answer), c.outcome) << c.what;
  }
}

}  // namespace
}  // namespace zorpcot
