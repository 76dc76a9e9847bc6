/*
 * Gives each test its own folder and decides at the end whether to keep it. The constructor makes
 * the folder and the other methods build paths under it; the destructor asks the test framework
 * for the result so far. The free functions slurp and exists also take paths in the program's own
 * form and translate them first.
 */
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include "platform/files.h"
#include "support/system_under_test.h"

namespace zorpcot::test {
namespace fs = std::filesystem;

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  const fs::path root =
      (base != nullptr && *base != '\0' ? fs::path(base) : fs::temp_directory_path()) /
      "zorpcot-tests";
  fs::create_directories(root);
  std::string name = "test";
  if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
    name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
      // Parameterized tests have slashes in their names, which would otherwise make nested
      // folders: "Inst/Suite" and "Case/0" give "Inst_Suite.Case_0".
      if (c == '/') c = '_';
    }
  }
  // A fresh folder with a random suffix, as mkdtemp makes one, on every platform.
  static std::mt19937_64 draw(std::random_device{}());
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    std::string suffix;
    // The array's size includes the closing NUL, so one is subtracted to draw from the 36
    // characters alone.
    for (int i = 0; i < 6; ++i) suffix += kLetters[draw() % (sizeof kLetters - 1)];
    const fs::path candidate = root / (name + "." + suffix);
    // False means that the folder already exists, perhaps from a test running in parallel; it is
    // not shared, and another suffix is drawn.
    if (fs::create_directory(candidate)) path_ = candidate.string();
  }
  if (path_.empty()) throw std::runtime_error("cannot create a test folder in " + root.string());
  // Said now, unbuffered: a test that ctest stops at its timeout never reaches the destructor,
  // and its log must still name the folder it leaves behind.
  std::cerr << "test folder: " << path_ << "\n";
}

bool current_test_failed() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // There is no current test outside a test's run, and that counts as not failed.
  return info != nullptr && info->result()->Failed();
}

TempDir::~TempDir() {
  // Only failures recorded before this point keep the folder.
  if (current_test_failed()) {
    std::cerr << "kept test folder: " << path_ << "\n";
    return;
  }
  // A destructor must not throw, so a folder that cannot be removed is left without a word.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string TempDir::file(const std::string& name) const {
  return path_ + kDirectorySeparator + name;
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
  const fs::path full = file(name);
  fs::create_directories(full.parent_path());
  // Binary mode keeps line ends as given on every platform.
  std::ofstream out(full, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return full.string();
}

std::string TempDir::mkdir(const std::string& name) const {
  fs::create_directories(file(name));
  return file(name);
}

std::string slurp(const std::string& program_path) {
  const std::string path = SystemUnderTest::chosen().local_path(program_path);
  std::error_code error;
  // A folder also counts as missing, and an empty file gives "", so the two cases can be told
  // apart.
  if (!fs::is_regular_file(path, error)) return "<missing>";
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool exists(const std::string& path) {
  return is_regular_file(SystemUnderTest::chosen().local_path(path));
}

}  // namespace zorpcot::test
