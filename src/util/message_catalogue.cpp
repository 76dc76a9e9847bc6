#include "util/message_catalogue.h"

#include <algorithm>
#include <cstdint>

namespace zorpcot {
namespace {

// The .mo file's head: its magic number, then 32-bit words in the writer's byte order.
constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::size_t kCountWord = 2;             // the number of strings
constexpr std::size_t kOriginalTableWord = 3;     // where the originals' table begins
constexpr std::size_t kTranslationTableWord = 4;  // where the translations' table begins
constexpr std::size_t kHeadWords = 5;
constexpr std::size_t kWordBytes = 4;

// The file's 32-bit words, read in its byte order.
class Words {
 public:
  explicit Words(std::string_view bytes) : bytes_(bytes) {}

  // Whether the magic number is there, in either order (which then reads every later word).
  bool known_order() {
    if (bytes_.size() < kHeadWords * kWordBytes) return false;
    if (at(0) == kMagic) return true;
    swapped_ = true;
    return at(0) == kMagic;
  }

  // The word at the byte offset, or nothing when it lies outside the bytes.
  std::optional<std::uint32_t> word(std::size_t offset) const {
    if (offset > bytes_.size() || bytes_.size() - offset < kWordBytes) return std::nullopt;
    return at(offset);
  }

  // The string whose length and offset stand at the table entry, or nothing.
  std::optional<std::string_view> string(std::size_t table, std::size_t index) const {
    const std::size_t entry = table + index * 2 * kWordBytes;
    const auto length = word(entry);
    const auto offset = word(entry + kWordBytes);
    if (!length || !offset || *offset > bytes_.size() || bytes_.size() - *offset < *length) {
      return std::nullopt;
    }
    return bytes_.substr(*offset, *length);
  }

 private:
  std::uint32_t at(std::size_t offset) const {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < kWordBytes; ++i) {
      const std::size_t byte = swapped_ ? kWordBytes - 1 - i : i;
      value |= std::uint32_t{static_cast<unsigned char>(bytes_[offset + byte])} << (8 * i);
    }
    return value;
  }

  std::string_view bytes_;
  bool swapped_ = false;
};

}  // namespace

std::optional<MessageCatalogue> MessageCatalogue::parse(std::string_view bytes) {
  Words words(bytes);
  if (!words.known_order()) return std::nullopt;
  const std::uint32_t count = *words.word(kCountWord * kWordBytes);
  const std::uint32_t originals = *words.word(kOriginalTableWord * kWordBytes);
  const std::uint32_t translations = *words.word(kTranslationTableWord * kWordBytes);
  if (count > bytes.size() / (2 * kWordBytes)) return std::nullopt;  // tables cannot hold it
  MessageCatalogue catalogue;
  catalogue.entries_.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto original = words.string(originals, i);
    const auto translation = words.string(translations, i);
    if (!original || !translation) return std::nullopt;
    // A plural entry holds its forms after NULs: the first is the text's own. The entry of
    // the empty text is the catalogue's header, no translation.
    const std::string_view text = original->substr(0, original->find('\0'));
    const std::string_view first = translation->substr(0, translation->find('\0'));
    if (!text.empty()) catalogue.entries_.emplace_back(text, first);
  }
  // msgfmt writes the originals sorted already; sorting again costs little and trusts nothing.
  std::sort(catalogue.entries_.begin(), catalogue.entries_.end());
  return catalogue;
}

std::string_view MessageCatalogue::translate(std::string_view original) const {
  const auto found =
      std::lower_bound(entries_.begin(), entries_.end(), original,
                       [](const auto& entry, std::string_view text) { return entry.first < text; });
  if (found == entries_.end() || found->first != original || found->second.empty()) {
    return original;
  }
  return found->second;
}

}  // namespace zorpcot
