#include "core/installation.h"

#include <set>
#include <tuple>

#include "core/ini_reader.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/secrets.h"
#include "platform/system_paths.h"

namespace zorpcot {
namespace {

// The settings as read, the limits still texts.
struct Entries {
  Installation installation;
  std::string exchange_timeout_seconds;
  std::string max_reply_mib;
  std::set<std::string> keys;  // the keys the file names
};

void take_entry(const IniEntry& entry, Entries& entries) {
  auto& installation = entries.installation;
  if (entry.section != "installation") return;
  const std::string& key = entry.name;
  entries.keys.insert(key);
  if (key == "company_cuit") installation.company_cuit = entry.value;
  if (key == "origin_cuit") installation.origin_cuit = entry.value;
  if (key == "default_password") installation.default_password = entry.value;
  if (key == "test_host") installation.test_host = entry.value;
  if (key == "production_host") installation.production_host = entry.value;
  if (key == "ca_file") installation.ca_file = entry.value;
  if (key == "proxy") installation.proxy = entry.value;
  if (key == "proxy_user") installation.proxy_user = entry.value;
  if (key == "proxy_password") installation.proxy_password = entry.value;
  if (key == "exchange_timeout_seconds") entries.exchange_timeout_seconds = entry.value;
  if (key == "max_reply_mib") entries.max_reply_mib = entry.value;
}

// A limit's text as a whole number from 1 to high; none for anything else. Empty keeps the
// default.
bool read_limit(const std::string& text, int high, int& value) {
  if (text.empty()) return true;
  if (text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const int number = std::stoi(text);
  if (number < 1 || number > high) return false;
  value = number;
  return true;
}

// "", "system", or a host and a port from 1 to 65535 after the last ":".
bool proxy_setting(const std::string& text) {
  if (text.empty() || text == "system") return true;
  const std::size_t colon = text.rfind(':');
  if (colon == 0 || colon == std::string::npos || colon + 6 < text.size()) return false;
  const std::string port = text.substr(colon + 1);
  if (port.empty() || port.find_first_not_of("0123456789") != std::string::npos) return false;
  const int number = std::stoi(port);
  return number >= 1 && number <= 65535;
}

bool digits(std::string_view text) {
  return text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The CUIT as 11 digits, written so or in the usual form with hyphens (30-71234567-0); none
// for anything else.
std::optional<std::string> cuit_digits(const std::string& text) {
  if (text.size() == 11 && digits(text)) return text;
  if (text.size() != 13 || text[2] != '-' || text[11] != '-') return std::nullopt;
  std::string plain = text.substr(0, 2) + text.substr(3, 8) + text.substr(12);
  if (!digits(plain)) return std::nullopt;
  return plain;
}

// A host written as a URL (a scheme, a path) would reach the name lookup whole.
bool host_form(const std::string& host) { return host.find_first_of("/\\") == std::string::npos; }

InstallationLoad problem(const std::string& notice, const std::string& error_line) {
  return InstallationLoad{std::nullopt, InstallationProblem{notice, error_line}};
}

// A value that the settings file holds but the run cannot use.
InstallationLoad invalid_setting(const std::string& path, const std::string& what) {
  return problem("CONFIGURACION INVALIDA EN " + path + "\r\n" + what,
                 "CONFIGURACION INVALIDA EN " + path + ": " + what);
}

}  // namespace

std::string installation_path(const Environment& environment, const std::string& executable_dir) {
  const std::string chosen = environment.get("ZORPCOT_CONFIG");
  if (!chosen.empty()) return chosen;
  const std::string beside = executable_dir + "zorpcot.conf";
  if (!executable_dir.empty() && is_regular_file(beside)) return beside;
  return system_settings_file(environment);
}

InstallationLoad load_installation(const std::string& path) {
  Entries entries;
  Installation& installation = entries.installation;
  // The passwords read are erased from this copy whatever the outcome.
  const struct Eraser {
    Installation& installation;
    ~Eraser() {
      erase_secret(installation.default_password);
      erase_secret(installation.proxy_password);
    }
  } eraser{installation};
  installation.path = path;
  if (!is_regular_file(path)) {
    return problem("FALTA ARCHIVO DE CONFIGURACION\r\n" + path,
                   "FALTA ARCHIVO DE CONFIGURACION " + path);
  }
  File file = File::open_read(path);
  if (!file.valid()) {
    return problem("NO SE PUEDE LEER EL ARCHIVO DE CONFIGURACION\r\n" + path,
                   "NO SE PUEDE LEER EL ARCHIVO DE CONFIGURACION " + path);
  }
  std::string text;
  char buffer[1 << 12];
  while (const std::size_t count = file.read(buffer, sizeof buffer)) text.append(buffer, count);
  IniText ini = read_ini(text);
  for (const IniEntry& entry : ini.entries) take_entry(entry, entries);
  // The file's text holds the passwords: no copy is left behind but the settings' own.
  erase_secret(text);
  for (IniEntry& entry : ini.entries) erase_secret(entry.value);
  if (ini.first_error_line > 0) {
    const std::string where = "LINEA " + std::to_string(ini.first_error_line) + " DE " + path;
    return problem("ERROR EN ARCHIVO DE CONFIGURACION\r\n" + where,
                   "ERROR EN ARCHIVO DE CONFIGURACION, " + where);
  }
  for (const auto& [key, value] :
       {std::pair<const char*, std::string&>{"company_cuit", installation.company_cuit},
        {"origin_cuit", installation.origin_cuit}}) {
    if (!entries.keys.contains(key)) return invalid_setting(path, std::string("FALTA ") + key);
    const std::optional<std::string> cuit = cuit_digits(value);
    if (!cuit) return invalid_setting(path, std::string(key) + " DEBE TENER 11 DIGITOS");
    value = *cuit;
  }
  for (const auto& [key, value] :
       {std::pair<const char*, const std::string&>{"test_host", installation.test_host},
        {"production_host", installation.production_host}}) {
    if (!host_form(value)) {
      return invalid_setting(path, std::string(key) + " DEBE SER host O host:puerto, SIN " +
                                       "ESQUEMA NI RUTA: " + value);
    }
  }
  if (!proxy_setting(installation.proxy)) {
    return invalid_setting(path, "proxy DEBE SER host:puerto O system");
  }
  for (const auto& [key, text, high, value] :
       {std::tuple<const char*, const std::string&, int, int&>{
            "exchange_timeout_seconds", entries.exchange_timeout_seconds, 86400,
            installation.exchange_timeout_seconds},
        {"max_reply_mib", entries.max_reply_mib, 4096, installation.max_reply_mib}}) {
    if (!read_limit(text, high, value)) {
      const std::string what =
          std::string(key) + " DEBE SER UN NUMERO ENTERO DE 1 A " + std::to_string(high);
      return invalid_setting(path, what);
    }
  }
  return InstallationLoad{installation, {}};
}

}  // namespace zorpcot
