#include "core/help_language.h"

#include <algorithm>
#include <string_view>

#include "platform/environment.h"
#include "platform/files.h"

namespace zorpcot {
namespace {

// The first of the variables that is set, else the system's locale.
std::string named_locale(const Environment& environment, const std::string& system_locale) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    std::string value = environment.get(name);
    if (!value.empty()) return value;
  }
  return system_locale;
}

// Whether the locale keeps programs' own texts: none, C or POSIX, with any character set.
bool untranslated_locale(std::string_view locale) {
  const std::string_view name = locale.substr(0, locale.find('.'));
  return name.empty() || name == "C" || name == "POSIX";
}

// The catalogue names of one language entry ("es_AR.UTF-8@mod"), most specific first, without
// the character set, which the catalogues' folders do not name.
void add_catalogue_names(std::string_view entry, std::vector<std::string>& names) {
  const std::size_t at = entry.find('@');
  const std::string modifier(at == std::string_view::npos ? "" : entry.substr(at));
  const std::string_view name = entry.substr(0, std::min(entry.find('.'), at));
  const std::string language(name.substr(0, name.find('_')));
  if (language.empty()) return;
  const std::string territory(name.substr(language.size()));
  std::vector<std::string> forms;
  if (!modifier.empty()) {
    if (!territory.empty()) forms.push_back(language + territory + modifier);
    forms.push_back(language + modifier);
  }
  if (!territory.empty()) forms.push_back(language + territory);
  forms.push_back(language);
  for (std::string& form : forms) {
    if (std::find(names.begin(), names.end(), form) == names.end()) names.push_back(form);
  }
}

}  // namespace

HelpLocale help_locale(const Environment& environment, const std::string& system_locale) {
  HelpLocale help{named_locale(environment, system_locale), {}};
  if (untranslated_locale(help.locale)) return help;
  std::string_view entries = help.locale;
  const std::string language_list = environment.get("LANGUAGE");
  if (!language_list.empty()) entries = language_list;
  while (!entries.empty()) {
    const std::size_t colon = entries.find(':');
    add_catalogue_names(entries.substr(0, colon), help.languages);
    entries = colon == std::string_view::npos ? "" : entries.substr(colon + 1);
  }
  return help;
}

MessageCatalogue help_catalogue(const std::vector<std::string>& languages,
                                const std::vector<std::string>& folders) {
  const std::string tail =
      std::string(1, kDirectorySeparator) + "LC_MESSAGES" + kDirectorySeparator + "zorpcot.mo";
  for (const std::string& language : languages) {
    for (const std::string& folder : folders) {
      const std::string path = folder + language + tail;
      if (!is_regular_file(path)) continue;
      // A catalogue that cannot be read leaves the help in English rather than half-translated.
      return MessageCatalogue::parse(read_whole_file(path)).value_or(MessageCatalogue());
    }
  }
  return MessageCatalogue();
}

}  // namespace zorpcot
