#include "platform/notices.h"

#include <cstdio>

#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/json_text.h"
#include "platform/process_id.h"
#include "platform/windows_1252_characters.h"

namespace zorpcot {
namespace {

// The Unicode code point of a Windows-1252 byte; U+FFFD for the five bytes without one.
char16_t windows1252_code_point(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 0x80 || byte >= 0xA0) return byte;
  const char16_t code = kWindows1252High[byte - 0x80];
  return code < 0xA0 ? 0xFFFD : code;  // an undefined byte, kept as its control character
}

void append_utf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The text with its CR LF line breaks as bare line feeds: the console's stream writes each as
// its own line end (CR LF on Windows, whose text mode would otherwise make them CR CR LF).
std::string console_lines(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  }
  return out;
}

// One line of the notice log: {"kind","title","text","time","pid"}, the texts in UTF-8.
std::string notice_log_line(NoticeKind kind, const std::string& title, const std::string& text,
                            const std::string& time, long process_id) {
  return std::string("{\"kind\":\"") + notice_kind_name(kind) + "\",\"title\":" + json_text(title) +
         ",\"text\":" + json_text(text) + ",\"time\":\"" + time +
         "\",\"pid\":" + std::to_string(process_id) + "}\n";
}

}  // namespace

const char* notice_kind_name(NoticeKind kind) {
  switch (kind) {
    case NoticeKind::information:
      return "information";
    case NoticeKind::warning:
      return "warning";
    case NoticeKind::stop:
      return "stop";
  }
  return "information";
}

std::string windows1252_to_utf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) append_utf8(out, windows1252_code_point(c));
  return out;
}

std::u16string windows1252_to_utf16(const std::string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (const char c : text) out += windows1252_code_point(c);
  return out;
}

void ConsoleNotices::show(NoticeKind kind, const std::string& title, const std::string& text) {
  std::string block = "[" + std::string(notice_kind_name(kind)) + "] " +
                      windows1252_to_utf8(console_lines(title)) + "\n" +
                      windows1252_to_utf8(console_lines(text)) + "\n\n";
  std::fwrite(block.data(), 1, block.size(), stderr);
  std::fflush(stderr);
}

FileNotices::FileNotices(std::string path, const Clock& clock, long process_id)
    : path_(std::move(path)), clock_(clock), process_id_(process_id) {}

bool FileNotices::append_line(const std::string& line) const {
  File file = File::open_append(path_);
  return file.valid() && file.append_whole(line);
}

void FileNotices::show(NoticeKind kind, const std::string& title, const std::string& text) {
  if (!on_standard_error_) {
    const std::string line =
        notice_log_line(kind, title, text, iso_8601(clock_.now()), process_id_);
    if (append_line(line)) return;
    on_standard_error_ = true;
    const std::string why = "zorpcot: EL ARCHIVO DE AVISOS " + path_ +
                            " NO SE PUEDE ESCRIBIR; LOS AVISOS SIGUEN EN LA SALIDA DE ERROR\n";
    std::fwrite(why.data(), 1, why.size(), stderr);
  }
  console_.show(kind, title, text);
}

std::unique_ptr<Notices> make_notices(const Environment& environment, DesktopSession& session,
                                      const Clock& clock) {
  const std::string choice = environment.get("ZORPCOT_NOTICES");
  if (choice.rfind("file:", 0) == 0) {
    return std::make_unique<FileNotices>(choice.substr(5), clock, current_process_id());
  }
  if (choice == "console") return std::make_unique<ConsoleNotices>();
  return make_system_notices(environment, session);
}

}  // namespace zorpcot
