#include "core/help_language.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace zorpcot {
namespace {

// The locale comes from LC_ALL, else LC_MESSAGES, else LANG, else the system; C and POSIX keep
// English whatever LANGUAGE says; otherwise LANGUAGE's list, else the locale, names the
// catalogues, most specific first and without the character set.
TEST(HelpLanguage, LocaleAndCatalogueNames) {
  struct Case {
    std::map<std::string, std::string> variables;
    std::string system_locale;
    std::string locale;
    std::vector<std::string> languages;
  };
  const Case cases[] = {
      {{{"LANG", "es_AR.UTF-8"}}, "", "es_AR.UTF-8", {"es_AR", "es"}},
      {{{"LANG", "C"}}, "", "C", {}},
      {{{"LANG", "POSIX"}}, "es_AR", "POSIX", {}},
      {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "es"}}, "", "C.UTF-8", {}},
      {{}, "", "", {}},
      {{}, "es_AR", "es_AR", {"es_AR", "es"}},
      {{{"LANG", "en_US.UTF-8"}}, "es_AR", "en_US.UTF-8", {"en_US", "en"}},
      {{{"LANG", "es_AR.UTF-8"}, {"LC_MESSAGES", "C"}}, "", "C", {}},
      {{{"LANG", "C"}, {"LC_MESSAGES", "es_ES.UTF-8"}}, "", "es_ES.UTF-8", {"es_ES", "es"}},
      {{{"LC_ALL", "es_AR.UTF-8"}, {"LC_MESSAGES", "C"}}, "", "es_AR.UTF-8", {"es_AR", "es"}},
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "es_AR:en"}},
       "",
       "en_US.UTF-8",
       {"es_AR", "es", "en"}},
      {{{"LANG", "es"}}, "", "es", {"es"}},
      {{{"LANG", "ca_ES.UTF-8@valencia"}},
       "",
       "ca_ES.UTF-8@valencia",
       {"ca_ES@valencia", "ca@valencia", "ca_ES", "ca"}},
      {{{"LANG", "es_AR.ISO-8859-1"}}, "", "es_AR.ISO-8859-1", {"es_AR", "es"}},
  };
  for (const Case& c : cases) {
    const MapEnvironment environment(c.variables);
    const HelpLocale help = help_locale(environment, c.system_locale);
    SCOPED_TRACE(c.locale + " from system \"" + c.system_locale + "\"");
    EXPECT_EQ(help.locale, c.locale);
    EXPECT_EQ(help.languages, c.languages);
  }
}

// The catalogue of the first language that has one, looked for in every folder before the next
// language; English when no language has one or the first found is not a catalogue.
TEST(HelpLanguage, CatalogueOfTheFirstLanguageFound) {
  const std::string spanish = test::slurp(ZORPCOT_CATALOGUES "es/LC_MESSAGES/zorpcot.mo");
  ASSERT_TRUE(MessageCatalogue::parse(spanish).has_value());
  test::TempDir dir;
  const std::string sep(1, kDirectorySeparator);
  const std::string beside = dir.mkdir("beside") + sep;
  const std::string shared = dir.mkdir("shared") + sep;
  const std::string catalogue = sep + "LC_MESSAGES" + sep + "zorpcot.mo";
  dir.write("shared" + sep + "es" + catalogue, spanish);
  dir.write("beside" + sep + "pt" + catalogue, "not a catalogue");
  struct Case {
    std::vector<std::string> languages;
    std::string expected;
  };
  const Case cases[] = {
      {{"es_AR", "es"}, "carpeta de entrada"},
      {{"fr", "es"}, "carpeta de entrada"},
      {{"pt", "es"}, "input folder"},
      {{"en_US", "en"}, "input folder"},
      {{}, "input folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.languages.empty() ? "none" : c.languages[0]);
    EXPECT_EQ(help_catalogue(c.languages, {beside, shared}).translate("input folder"), c.expected);
  }
}

}  // namespace
}  // namespace zorpcot
