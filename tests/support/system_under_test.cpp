/*
 * Translates between the test's local paths and the names the program under test uses, and says
 * how to start that program. Everything depends on wine_build_: when it is empty, paths pass
 * through nearly unchanged; otherwise they are mapped to and from Wine's drive Z:.
 */
#include "support/system_under_test.h"

#include <cstdlib>
#include <filesystem>

namespace zorpcot::test {
namespace {

namespace fs = std::filesystem;

std::string lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The entry of the folder whose name matches without regard to letter case, else the name.
std::string matching_entry(const fs::path& folder, const std::string& name) {
  // With an error code neither call throws: a folder that cannot be read yields no entries and the
  // name comes back as given. An exact match is preferred, since two local names may differ only
  // in case.
  std::error_code error;
  if (fs::exists(folder / name, error)) return name;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::string candidate = entry.path().filename().string();
    if (lower(candidate) == lower(name)) return candidate;
  }
  return name;
}

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

SystemUnderTest::SystemUnderTest() : wine_build_(variable("ZORPCOT_WINE_BUILD")) {}

const SystemUnderTest& SystemUnderTest::chosen() {
  // The environment is read once, at the first call; later changes to ZORPCOT_WINE_BUILD have no
  // effect.
  static const SystemUnderTest system;
  return system;
}

std::string SystemUnderTest::program() const {
  return windows() ? "/usr/bin/wine" : ZORPCOT_BINARY;
}

std::vector<std::string> SystemUnderTest::leading_arguments() const {
  if (!windows()) return {};
  // Wine is given the first program by its local path, but that program receives the second as an
  // argument, so it is in the Windows form.
  return {wine_build_ + "/with-temp.exe", program_path(wine_build_ + "/zorpcot.exe")};
}

std::map<std::string, std::string> SystemUnderTest::environment() const {
  if (!windows()) return {};
  const std::string debug = variable("WINEDEBUG");
  // An empty override disables a DLL; without mscoree and mshtml Wine does not offer to install
  // Mono and Gecko, which would hold up a test.
  return {{"WINEPREFIX", variable("WINEPREFIX")},
          {"WINEDEBUG", debug.empty() ? "-all" : debug},
          {"WINEDLLOVERRIDES", "mscoree,mshtml="},
          {"DISPLAY", variable("DISPLAY")}};
}

std::string SystemUnderTest::program_path(const std::string& local) const {
  // Relative paths and empty text stay as they are; "/tmp/a" becomes "Z:\tmp\a".
  if (!windows() || local.empty() || local[0] != '/') return local;
  std::string path = "Z:" + local;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

std::string SystemUnderTest::program_folder(const std::string& local) const {
  std::string folder = program_path(local);
  if (folder.empty() || folder.back() != separator()) folder += separator();
  return folder;
}

std::map<std::string, std::string> SystemUnderTest::temporary_environment(
    const std::string& local) const {
  if (!windows()) return {{"TMPDIR", local}};
  return {{"ZORPCOT_TEST_TEMP", program_path(local)}};
}

std::string SystemUnderTest::temporary_folder(const std::string& local) const {
  if (!windows()) return local.back() == '/' ? local : local + "/";
  std::string folder = program_path(local);
  // The expected folder is in capitals, ASCII letters only: "/tmp/a" gives "Z:\TMP\A\".
  for (char& c : folder) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return folder + "\\";
}

std::string SystemUnderTest::local_path(const std::string& program) const {
  if (!windows() || program.size() < 3 || lower(program.substr(0, 3)) != "z:\\") return program;
  fs::path local = "/";
  std::size_t start = 3;
  while (start <= program.size()) {
    std::size_t end = program.find_first_of("\\/", start);
    if (end == std::string::npos) end = program.size();
    const std::string name = program.substr(start, end - start);
    // Each name is looked up in the folder resolved so far, so the parts must be taken from left
    // to right. With /tmp/a.txt on disk, "Z:\TMP\A.TXT" goes to /tmp and then to /tmp/a.txt; a
    // name without a match is kept as written.
    if (!name.empty()) local /= matching_entry(local, name);
    start = end + 1;
  }
  std::string text = local.string();
  // Empty parts were dropped in the loop, so a trailing separator has to be put back.
  if (program.back() == '\\' && text.back() != '/') text += '/';
  return text;
}

}  // namespace zorpcot::test
