/*
 * Parses a JSON text by recursive descent into a tree of JsonValue. read_json starts one JsonText
 * at the first byte; value looks at the next character and hands over to the reader for that kind,
 * and arrays and objects call value again for what they hold. The readers share one position, at_,
 * which moves forward only, so nothing is read twice by backtracking. The first false travels up
 * through the callers, and read_json then drops the partly filled tree.
 */
#include "util/json_reader.h"

#include "util/ascii.h"
#include "util/windows_1252.h"

namespace zorpcot {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads one value at a time from the text, advancing over what it read; every reader returns
// false at the first thing that is not JSON.
class JsonText {
 public:
  explicit JsonText(std::string_view text) : text_(text) {}

  // depth counts the arrays and objects already open around this value. read_json passes 0, so 32
  // nested brackets are read and the 33rd is refused before recursing.
  bool value(JsonValue& out, std::size_t depth) {
    skip_blanks();
    if (at_end()) return false;
    switch (text_[at_]) {
      case '{':
        return depth < kJsonDepth && object(out, depth + 1);
      case '[':
        return depth < kJsonDepth && array(out, depth + 1);
      case '"':
        out.kind = JsonValue::Kind::string;
        return string(out.text);
      case 't':
        out.kind = JsonValue::Kind::boolean;
        out.flag = true;
        return word("true");
      case 'f':
        out.kind = JsonValue::Kind::boolean;
        return word("false");
      case 'n':
        // Each caller passes a new value, so the default kind, null, already fits.
        return word("null");
      default:
        // Stray punctuation lands here too and is refused by number for want of a digit.
        out.kind = JsonValue::Kind::number;
        return number(out.text);
    }
  }

  // True when only blanks are left.
  bool only_blanks_left() {
    skip_blanks();
    return at_end();
  }

 private:
  bool at_end() const { return at_ >= text_.size(); }
  bool next_is(char c) const { return !at_end() && text_[at_] == c; }
  bool take(char c) {
    if (!next_is(c)) return false;
    ++at_;
    return true;
  }
  void skip_blanks() {
    while (!at_end() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }
  bool word(std::string_view w) {
    // substr stops at the text's end, so a cut-off "tru" compares unequal.
    if (text_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }
  std::size_t digits() {
    const std::size_t from = at_;
    while (!at_end() && is_digit(text_[at_])) ++at_;
    return at_ - from;
  }
  // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
  bool number(std::string& out) {
    const std::size_t from = at_;
    take('-');
    if (take('0')) {
      // A leading zero stands alone: "01" is refused, while "0.5" goes on to the fraction.
      if (!at_end() && is_digit(text_[at_])) return false;
    } else if (digits() == 0) {
      return false;
    }
    if (take('.') && digits() == 0) return false;
    if (take('e') || take('E')) {
      if (!take('+')) take('-');
      if (digits() == 0) return false;
    }
    out.assign(text_.substr(from, at_ - from));
    return true;
  }
  bool hex4(char32_t& code) {
    // at_ never passes the text's size, so this subtraction cannot wrap.
    if (text_.size() - at_ < 4) return false;
    code = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = hex_value(text_[at_++]);
      if (digit < 0) return false;
      code = code * 16 + static_cast<char32_t>(digit);
    }
    return true;
  }
  // \uXXXX, a surrogate pair joined; a lone surrogate is refused.
  bool unicode_escape(std::string& out) {
    char32_t code = 0;
    if (!hex4(code)) return false;
    // A low half with no high half before it.
    if (code >= 0xDC00 && code <= 0xDFFF) return false;
    if (code >= 0xD800 && code <= 0xDBFF) {
      char32_t low = 0;
      if (!take('\\') || !take('u') || !hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    char character[kLongestUtf8];
    out.append(character, put_utf8(code, character));
    return true;
  }
  bool escape(std::string& out) {
    if (at_end()) return false;
    const char c = text_[at_++];
    switch (c) {
      case '"':
      case '\\':
      case '/':
        out += c;
        return true;
      case 'b':
        out += '\b';
        return true;
      case 'f':
        out += '\f';
        return true;
      case 'n':
        out += '\n';
        return true;
      case 'r':
        out += '\r';
        return true;
      case 't':
        out += '\t';
        return true;
      case 'u':
        return unicode_escape(out);
      default:
        return false;
    }
  }
  bool string(std::string& out) {
    ++at_;  // the opening quote
    const std::size_t from = at_;
    while (!at_end() && text_[at_] != '"') {
      const auto byte = static_cast<unsigned char>(text_[at_]);
      // Control characters must be written as escapes. The unsigned byte matters: as a signed
      // char, bytes from 0x80 on would be negative and refused here.
      if (byte < 0x20) return false;
      if (byte == '\\') {
        ++at_;
        if (!escape(out)) return false;
      } else {
        out += text_[at_++];
      }
    }
    if (!take('"')) return false;
    // at_ is past the closing quote, hence the 1 taken off. Checking the raw text is enough: its
    // escapes are plain ASCII, and unicode_escape appends valid characters only.
    return utf8_shape(text_.substr(from, at_ - 1 - from)).valid;
  }
  bool array(JsonValue& out, std::size_t depth) {
    out.kind = JsonValue::Kind::array;
    ++at_;
    skip_blanks();
    if (take(']')) return true;
    do {
      out.items.emplace_back();
      // A trailing comma, as in "[1,]", fails here: value meets the bracket and finds no number in
      // it.
      if (!value(out.items.back(), depth)) return false;
      skip_blanks();
    } while (take(','));
    return take(']');
  }
  bool object(JsonValue& out, std::size_t depth) {
    out.kind = JsonValue::Kind::object;
    ++at_;
    skip_blanks();
    if (take('}')) return true;
    do {
      skip_blanks();
      out.members.emplace_back();
      if (!next_is('"') || !string(out.members.back().name)) return false;
      skip_blanks();
      if (!take(':') || !value(out.members.back().value, depth)) return false;
      skip_blanks();
    } while (take(','));
    return take('}');
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

// Needs no check of kind: in a tree from read_json, members stays empty for anything but an
// object.
const JsonValue* JsonValue::member(std::string_view name) const {
  for (const JsonMember& member : members) {
    if (member.name == name) return &member.value;
  }
  return nullptr;
}

std::optional<JsonValue> read_json(std::string_view text) {
  JsonText reader(text);
  JsonValue value;
  if (!reader.value(value, 0) || !reader.only_blanks_left()) return std::nullopt;
  return value;
}

}  // namespace zorpcot
