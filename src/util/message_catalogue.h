#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorpcot {

// Marks a text shown in the user's language: the text itself, which xgettext extracts into the
// catalogues' template (scripts/update-catalogues.sh) and the catalogue translates where it is
// shown.
constexpr std::string_view translatable(std::string_view text) { return text; }

// A gettext message catalogue as msgfmt compiles it (a .mo file): each original text with its
// translation, looked up by the original.
class MessageCatalogue {
 public:
  // An empty catalogue: every text stays as written.
  MessageCatalogue() = default;

  // The catalogue in the bytes of a .mo file, of either byte order; nothing when they are not
  // one (a wrong magic number, a table or a string outside the bytes).
  static std::optional<MessageCatalogue> parse(std::string_view bytes);

  // The translation of the original text, or the text itself when the catalogue has none (or an
  // empty one). The view lives as long as the catalogue and the text.
  std::string_view translate(std::string_view original) const;

 private:
  std::vector<std::pair<std::string, std::string>> entries_;  // sorted by original
};

}  // namespace zorpcot
