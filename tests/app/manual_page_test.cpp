#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/run_positions.h"
#include "support/temp_dir.h"
#include "util/message_catalogue.h"

namespace zorpcot {
namespace {

// The manual page's entries of the run argument section, in order: each position's number and
// its text, the lines after it joined by single blanks, up to the next entry or section.
std::vector<std::pair<std::string, std::string>> manual_entries(const std::string& page_text,
                                                                const std::string& section) {
  std::istringstream page(page_text);
  std::vector<std::pair<std::string, std::string>> entries;
  bool in_section = false;
  bool numbered = false;  // the next line names an entry's number
  for (std::string line; std::getline(page, line);) {
    if (line.starts_with(".SH")) in_section = line == ".SH " + section;
    if (!in_section || line.starts_with(".SH")) continue;
    if (numbered) entries.push_back({line, ""});
    if (!numbered && !entries.empty() && !line.starts_with(".")) {
      std::string& text = entries.back().second;
      for (const char c : line) {
        if (c != ' ' || (!text.empty() && text.back() != ' ')) text += c;
      }
      text += ' ';
    }
    numbered = line.starts_with(".TP");
  }
  return entries;
}

// The manual pages open each position's entry with the meaning and the default of the one
// table that --help and the usage notice follow, in the page's language (the help's catalogue
// for the Spanish page, which po4a makes from the English one); they may say more after them.
TEST(ManualPage, TellsEachPositionAsTheTable) {
  struct Case {
    const char* page;
    const char* section;
    const char* number_form;  // the entry's number as the page writes it
    const char* required;
    const char* default_told;
    std::string catalogue;
  };
  const Case cases[] = {
      {ZORPCOT_SOURCE_DIR "/docs/zorpcot.1.in", "RUN ARGUMENT", ".B %s", " (required).",
       " (default: %s).", ""},
      {ZORPCOT_MANUAL_PAGES "es/zorpcot.1", "\"ARGUMENTO DE CORRIDA\"", "\\fB%s\\fP",
       " (obligatoria).", " (por omisión: %s).", ZORPCOT_CATALOGUES "es/LC_MESSAGES/zorpcot.mo"},
  };
  const auto filled = [](std::string form, const std::string& value) {
    return form.replace(form.find("%s"), 2, value);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    MessageCatalogue catalogue;
    if (!c.catalogue.empty()) catalogue = MessageCatalogue::parse(test::slurp(c.catalogue)).value();
    const auto entries = manual_entries(test::slurp(c.page), c.section);
    ASSERT_EQ(entries.size(), kRunPositionUses.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const RunPositionUse& use = kRunPositionUses[i];
      std::string opening(catalogue.translate(use.meaning));
      if (use.required) opening += c.required;
      if (!use.default_told.empty()) {
        opening += filled(c.default_told, std::string(catalogue.translate(use.default_told)));
      } else if (!use.required) {
        opening += ".";
      }
      if (!use.note.empty()) opening += " " + std::string(catalogue.translate(use.note));
      const auto& [number_line, text] = entries[i];
      EXPECT_EQ(number_line, filled(c.number_form, std::to_string(number(use.position))));
      EXPECT_EQ(text.substr(0, opening.size()), opening) << number_line;
    }
  }
}

}  // namespace
}  // namespace zorpcot
