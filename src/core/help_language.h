#pragma once

#include <string>
#include <vector>

#include "util/message_catalogue.h"

namespace zorpcot {

class Environment;

// The locale the help is written for, and the catalogue languages it asks for.
struct HelpLocale {
  std::string locale;                  // as named ("es_AR.UTF-8"); "" when none is
  std::vector<std::string> languages;  // catalogue names to look for, first first; none: English
};

// The locale as gettext takes it: LC_ALL, else LC_MESSAGES, else LANG, else the system's. None,
// C and POSIX (with any character set) keep the help in English; any other asks for the
// languages of LANGUAGE's colon-separated list, else the locale's, each as
// language_TERRITORY@modifier, language@modifier, language_TERRITORY and language.
HelpLocale help_locale(const Environment& environment, const std::string& system_locale);

// The catalogue of the first language with a zorpcot.mo in one of the folders
// (<folder><language>/LC_MESSAGES/zorpcot.mo), searched folder by folder; empty (English) when
// there is none or it cannot be read.
MessageCatalogue help_catalogue(const std::vector<std::string>& languages,
                                const std::vector<std::string>& folders);

}  // namespace zorpcot
