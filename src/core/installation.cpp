#include "core/installation.h"

#include <set>
#include <tuple>
#include <variant>

#include "core/ini_reader.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/system_paths.h"
#include "util/host_port.h"

namespace zorpcot {
namespace {

// The bytes read from the settings file at a time.
constexpr std::size_t kReadPiece = 1 << 12;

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
  if (key == "default_password") installation.default_password = Secret(entry.value);
  if (key == "test_host") installation.test_host = entry.value;
  if (key == "production_host") installation.production_host = entry.value;
  if (key == "ca_file") installation.ca_file = entry.value;
  if (key == "proxy") installation.proxy = entry.value;
  if (key == "proxy_user") installation.proxy_user = Secret(entry.value);
  if (key == "proxy_password") installation.proxy_password = Secret(entry.value);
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

InstallationLoad problem(const std::string& notice, const std::string& error_line) {
  return InstallationLoad{std::nullopt, InstallationProblem{notice, error_line}};
}

// The file's text, which holds the passwords, or the problem when it is missing or cannot be
// read.
std::variant<Secret, InstallationLoad> file_text(const std::string& path) {
  if (!is_regular_file(path)) {
    return problem("FALTA ARCHIVO DE CONFIGURACION\r\n" + path,
                   "FALTA ARCHIVO DE CONFIGURACION " + path);
  }
  File file = File::open_read(path);
  if (!file.valid()) {
    return problem("NO SE PUEDE LEER EL ARCHIVO DE CONFIGURACION\r\n" + path,
                   "NO SE PUEDE LEER EL ARCHIVO DE CONFIGURACION " + path);
  }
  Secret text;
  const auto read = [&file](char* into, std::size_t most) { return file.read(into, most); };
  while (text.append_filled(kReadPiece, read) > 0) {
  }
  return text;
}

// Takes the entries of the file's text; the number of its first line that is not INI, or 0.
int take_entries(const Secret& text, Entries& entries) {
  const IniText ini = read_ini(text.reveal());
  for (const IniEntry& entry : ini.entries) take_entry(entry, entries);
  return ini.first_error_line;
}

// What is wrong with the CUITs, or ""; they are kept as 11 digits.
std::string cuit_problem(Entries& entries) {
  Installation& installation = entries.installation;
  for (const auto& [key, value] :
       {std::pair<const char*, std::string&>{"company_cuit", installation.company_cuit},
        {"origin_cuit", installation.origin_cuit}}) {
    if (!entries.keys.contains(key)) return std::string("FALTA ") + key;
    const std::optional<std::string> cuit = cuit_digits(value);
    if (!cuit) return std::string(key) + " DEBE TENER 11 DIGITOS";
    value = *cuit;
  }
  return "";
}

// What is wrong with the service hosts, or "": a host written as a URL (a scheme, a path)
// would reach the name lookup whole, and a port no connection can use would fail every run.
std::string host_problem(Entries& entries) {
  const Installation& installation = entries.installation;
  for (const auto& [key, value] :
       {std::pair<const char*, const std::string&>{"test_host", installation.test_host},
        {"production_host", installation.production_host}}) {
    if (value.find_first_of("/\\") != std::string::npos) {
      return std::string(key) + " DEBE SER host O host:puerto, SIN ESQUEMA NI RUTA: " + value;
    }
    if (read_host_port(value).port == 0) {
      return std::string(key) + " DEBE SER host O host:puerto, CON puerto DE 1 A 65535: " + value;
    }
  }
  return "";
}

// What is wrong with the proxy, or "": it is "", "system", or a host with a port.
std::string proxy_problem(Entries& entries) {
  const std::string& proxy = entries.installation.proxy;
  if (proxy.empty() || proxy == "system") return "";
  const HostPort read = read_host_port(proxy);
  if (!read.host.empty() && read.port.value_or(0) != 0) return "";
  return "proxy DEBE SER host:puerto O system";
}

// What is wrong with the exchange limits, or ""; they are kept as numbers.
std::string limit_problem(Entries& entries) {
  Installation& installation = entries.installation;
  for (const auto& [key, text, high, value] :
       {std::tuple<const char*, const std::string&, int, int&>{
            "exchange_timeout_seconds", entries.exchange_timeout_seconds, 86400,
            installation.exchange_timeout_seconds},
        {"max_reply_mib", entries.max_reply_mib, 4096, installation.max_reply_mib}}) {
    if (!read_limit(text, high, value)) {
      return std::string(key) + " DEBE SER UN NUMERO ENTERO DE 1 A " + std::to_string(high);
    }
  }
  return "";
}

// The checks of the settings read, in the file's usual order: each gives what is wrong, or "",
// and keeps its settings in their final form.
using SettingCheck = std::string (*)(Entries&);
constexpr SettingCheck kSettingChecks[] = {cuit_problem, host_problem, proxy_problem,
                                           limit_problem};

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
  installation.path = path;
  auto text = file_text(path);
  if (auto* unread = std::get_if<InstallationLoad>(&text)) return std::move(*unread);
  if (const int line = take_entries(std::get<Secret>(text), entries); line > 0) {
    const std::string where = "LINEA " + std::to_string(line) + " DE " + path;
    return problem("ERROR EN ARCHIVO DE CONFIGURACION\r\n" + where,
                   "ERROR EN ARCHIVO DE CONFIGURACION, " + where);
  }
  for (const SettingCheck check : kSettingChecks) {
    if (const std::string what = check(entries); !what.empty()) {
      return problem("CONFIGURACION INVALIDA EN " + path + "\r\n" + what,
                     "CONFIGURACION INVALIDA EN " + path + ": " + what);
    }
  }
  return InstallationLoad{std::move(installation), {}};
}

}  // namespace zorpcot
