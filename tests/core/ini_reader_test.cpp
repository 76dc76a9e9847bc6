/*
 * Checks read_ini, which splits a settings text into entries of section, name and value and notes
 * the first line it could not read. One table compares the entries, the other the error line. A
 * bad line does not stop the reading, so both results can come from the same text.
 */
#include "core/ini_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorpcot {
namespace {

struct Entry {
  std::string section, name, value;
  bool operator==(const Entry&) const = default;
};

std::vector<Entry> entries_of(const IniText& ini) {
  std::vector<Entry> entries;
  for (const IniEntry& e : ini.entries)
    entries.push_back({e.section, e.name, std::string(e.value)});
  return entries;
}

// A semicolon opens a comment only after a blank: "b;c ; comment" gives b;c, and "=;b" keeps ;b.
// An indented line after an entry repeats that entry's name with its own text, but a new section
// header ends this, so the indented b=2 is an entry of its own.
TEST(IniReader, Entries) {
  struct Case {
    const char* text;
    std::vector<Entry> entries;
  };
  const Case cases[] = {
      {"[s]\na=1\n", {{"s", "a", "1"}}},
      {"a = 1\n", {{"", "a", "1"}}},  // before any section
      {"[s]\r\n  name  =  two words  \r\n", {{"s", "name", "two words"}}},
      {"[s]\na: 1\n", {{"s", "a", "1"}}},
      {"[s]\na = x=y:z\n", {{"s", "a", "x=y:z"}}},
      {"[s]\na = b;c ; comment\n", {{"s", "a", "b;c"}}},
      {"[s]\na =;b\n", {{"s", "a", ";b"}}},
      {"[s]\na = ;b\n", {{"s", "a", ""}}},
      {"[s]\na =\n", {{"s", "a", ""}}},
      {"; note\n# note\n\n[s]\n  ; indented note\na=1", {{"s", "a", "1"}}},
      {"\xEF\xBB\xBF[s]\na=1\n", {{"s", "a", "1"}}},
      {"[s] ; note\na=1\n", {{"s", "a", "1"}}},
      {"[ s ]\na=1\n", {{" s ", "a", "1"}}},
      {"[s]\na=1\n  more ; note\n", {{"s", "a", "1"}, {"s", "a", "more ; note"}}},
      {"[s]\n  lone\n", {}},  // a continuation needs an entry before it: an error line
      {"[s]\na=1\n[t]\n  b=2\n", {{"s", "a", "1"}, {"t", "b", "2"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(entries_of(read_ini(c.text)), c.entries) << c.text;
}

// Lines count from 1, blank ones included, and 0 means no error.
TEST(IniReader, FirstErrorLineAndReadingGoesOn) {
  struct Case {
    const char* text;
    int line;
  };
  const Case cases[] = {
      {"[s]\na=1\n", 0},    {"[s]\nno separator\n", 2}, {"[s\na=1\n", 1},
      {"[s ; ]\n", 1},  // the closing bracket is inside a comment
      {"[s]\na ; =1\n", 2}, {"[s]\n  lone\n", 2},       {"\n\nbad\nworse\n", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(read_ini(c.text).first_error_line, c.line) << c.text;
  const IniText ini = read_ini("[s]\nbad\na=1\n");
  EXPECT_EQ(entries_of(ini), (std::vector<Entry>{{"s", "a", "1"}}));
}

}  // namespace
}  // namespace zorpcot
