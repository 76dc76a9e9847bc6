#include "platform/fault_text.h"

#include "platform/fault_sink.h"

namespace zorpcot {
namespace {

char g_notice_file[4096];
bool g_has_notice_file = false;

void put_chain(FaultText& out, const FaultFacts& fault, bool html) {
  for (int i = 0; i < fault.depth; ++i) {
    if (i > 0) out.put(html ? " &gt; " : " > ");
    if (html) {
      out.put_html(fault.chain[i]);
    } else {
      out.put(fault.chain[i]);
    }
  }
}

}  // namespace

void set_fault_notice_file(const char* notice_file) {
  g_has_notice_file = false;
  if (notice_file == nullptr) return;
  std::size_t i = 0;
  for (; notice_file[i] != '\0' && i + 1 < sizeof g_notice_file; ++i)
    g_notice_file[i] = notice_file[i];
  g_notice_file[i] = '\0';
  g_has_notice_file = true;
}

const char* fault_notice_file() { return g_has_notice_file ? g_notice_file : nullptr; }

void FaultText::put_number(long value, int width) {
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0 && count < 24);
  for (int i = count; i < width; ++i) put('0');
  while (count > 0) put(digits[--count]);
}

void FaultText::put_html(const char* text, std::size_t limit) {
  for (; text != nullptr && *text != '\0' && limit > 0; ++text, --limit) {
    switch (*text) {
      case '<':
        put("&lt;");
        break;
      case '>':
        put("&gt;");
        break;
      case '&':
        put("&amp;");
        break;
      case '"':
        put("&quot;");
        break;
      case '\'':
        put("&#39;");
        break;
      default:
        put(*text);
    }
  }
}

void FaultText::put_json(const char* text) {
  static const char kHex[] = "0123456789abcdef";
  put('"');
  for (; text != nullptr && *text != '\0'; ++text) {
    const auto byte = static_cast<unsigned char>(*text);
    if (*text == '"' || *text == '\\') {
      put('\\');
      put(*text);
    } else if (byte < 0x20 || byte >= 0x80) {
      put("\\u00");
      put(kHex[byte >> 4]);
      put(kHex[byte & 15]);
    } else {
      put(*text);
    }
  }
  put('"');
}

void compose_fault_report(FaultText& out, const FaultFacts& fault, const char* title,
                          const UtcTime& now) {
  out.put("<div class=\"fault\">\r\n<h3>");
  out.put_html(title);
  out.put("</h3>\r\n<p>Fecha: ");
  out.put_number(now.year, 4);
  out.put('-');
  out.put_number(now.month, 2);
  out.put('-');
  out.put_number(now.day, 2);
  out.put(' ');
  out.put_number(now.hour, 2);
  out.put(':');
  out.put_number(now.minute, 2);
  out.put(':');
  out.put_number(now.second, 2);
  out.put(" UTC");
  out.put("</p>\r\n<p>Tipo: ");
  out.put_html(fault.kind);
  if (fault.name != nullptr && *fault.name != '\0') {
    out.put(' ');
    out.put_html(fault.name);
  }
  out.put("</p>\r\n<p>Descripcion: ");
  out.put_html(fault.description);
  out.put("</p>\r\n<p>Operaciones: ");
  put_chain(out, fault, true);
  out.put("</p>\r\n</div>\r\n");
}

void compose_fault_notice(FaultText& out, const FaultFacts& fault) {
  out.put(fault.kind);
  if (fault.name != nullptr && *fault.name != '\0') {
    out.put(' ');
    out.put(fault.name);
  }
  out.put(": ");
  out.put(fault.description, 2048);
  out.put("\r\n\r\nOperaciones: ");
  put_chain(out, fault, false);
}

void compose_notice_json(FaultText& out, const char* title, const char* text) {
  out.put("{\"kind\":\"stop\",\"title\":");
  out.put_json(title);
  out.put(",\"text\":");
  out.put_json(text);
  out.put("}\n");
}

void compose_console_notice(FaultText& out, const char* title, const char* text) {
  out.put("[stop] ");
  out.put(title);
  out.put('\n');
  out.put(text);
  out.put("\n\n");
}

}  // namespace zorpcot
