#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/secrets.h"

namespace zorpcot {

class Environment;

// The installation's constants, read once from the settings file; move-only, for its secrets.
struct Installation {
  std::string company_cuit;            // 11 digits
  std::string origin_cuit;             // 11 digits, written into every shipment
  Secret default_password;             // never shown, logged or written
  std::string test_host;               // "host" or "host:port"
  std::string production_host;         // "host" or "host:port"
  std::string ca_file;                 // optional extra trust anchors (PEM)
  std::string proxy;                   // "", "host:port", or "system" (the user's settings)
  Secret proxy_user;                   // Basic authentication with the proxy when not empty
  Secret proxy_password;               // never shown, logged or written
  int exchange_timeout_seconds = 120;  // the whole exchange with the service, connection included
  int max_reply_mib = 64;              // the largest answer body taken, in MiB
  std::string path;                    // the file they were read from
};

// Why the settings could not be used: a notice text (CR LF between lines) and an error-file line.
struct InstallationProblem {
  std::string notice;
  std::string error_line;
};

// The settings file to read: ZORPCOT_CONFIG, else zorpcot.conf beside the executable,
// else the system-wide file; the candidates in that order.
std::string installation_path(const Environment& environment, const std::string& executable_dir);

// Reads and checks the settings file. A missing or unreadable file, a CUIT missing or not
// 11 digits (written plain or as 30-71234567-0), a host written as a URL (a scheme, a path:
// the form is host or host:port) or with a port that is not 1 to 65535, a proxy that is neither
// "system" nor host:port (port 1 to 65535), or a limit that is not a whole number in its range
// (exchange_timeout_seconds 1 to 86400, max_reply_mib 1 to 4096; both optional) gives the problem
// instead of the settings.
struct InstallationLoad {
  std::optional<Installation> installation;
  InstallationProblem problem;
};
InstallationLoad load_installation(const std::string& path);

}  // namespace zorpcot
