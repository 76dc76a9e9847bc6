/*
 * Composes the texts of a fatal fault into buffers the caller supplies: an HTML log entry, and the
 * stop notice as plain text, as a JSON line or as a console block. set_fault_notice_file() has to
 * run before the fault, because it stores the path, the offset from UTC and the process id that
 * the later steps only read.
 */
#include "platform/fault_text.h"

#include "platform/clock.h"
#include "platform/fault_sink.h"
#include "platform/process_id.h"
#include "util/json_text.h"

namespace zorpcot {
namespace {

char g_notice_file[4096];
bool g_has_notice_file = false;
// Taken when the notice file is set: a fault handler cannot ask for the local time zone.
int g_utc_offset_minutes = 0;
long g_process_id = 0;

void put_date_and_time(FaultText& out, const CivilTime& time, char between) {
  out.put_number(time.year, 4);
  out.put('-');
  out.put_number(time.month, 2);
  out.put('-');
  out.put_number(time.day, 2);
  out.put(between);
  out.put_number(time.hour, 2);
  out.put(':');
  out.put_number(time.minute, 2);
  out.put(':');
  out.put_number(time.second, 2);
}

// ISO 8601 local time with milliseconds and offset, as the notice log's other lines have it.
void put_local_time(FaultText& out, const FaultMoment& now) {
  // Shifting the seconds by the offset lets civil_time() yield local time.
  put_date_and_time(out, civil_time(now.seconds + g_utc_offset_minutes * 60LL), 'T');
  out.put('.');
  out.put_number(now.milliseconds, 3);
  // The sign is split off because put_number() takes no negative values: -210 minutes becomes '-',
  // 210 / 60 = 3 and 210 % 60 = 30, written "-03:30".
  const int offset = g_utc_offset_minutes < 0 ? -g_utc_offset_minutes : g_utc_offset_minutes;
  out.put(g_utc_offset_minutes < 0 ? '-' : '+');
  out.put_number(offset / 60, 2);
  out.put(':');
  out.put_number(offset % 60, 2);
}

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
  // A null name leaves the flag down, so fault_notice_file() returns null, while the earlier
  // offset and process id stay.
  g_has_notice_file = false;
  if (notice_file == nullptr) return;
  std::size_t i = 0;
  // Copies at most 4095 bytes, keeping one for the terminator.
  for (; notice_file[i] != '\0' && i + 1 < sizeof g_notice_file; ++i)
    g_notice_file[i] = notice_file[i];
  g_notice_file[i] = '\0';
  g_has_notice_file = true;
  g_utc_offset_minutes = SystemClock().now().utc_offset_minutes;
  g_process_id = current_process_id();
}

CivilTime civil_time(long long seconds) {
  long long days = seconds / 86400;
  long long rest = seconds % 86400;
  // Division truncates toward zero, so moments before 1970 need a step back: -1 gives day 0 and
  // rest -1, corrected to day -1 and 86399, which is 23:59:59 on 1969-12-31.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  // Civil date from days since 1970-01-01 (Howard Hinnant's algorithm).
  days += 719468;
  // Days now count from 0000-03-01, which puts the leap day at the end of its year. An era is 400
  // years or 146097 days; subtracting 146096 makes negative days round down. For 1970-01-01,
  // 719468 gives era 4 and day_of_era 135080.
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long day_of_era = days - era * 146097;
  // Leap days are taken out before dividing by 365: (135080 - 92 + 3 - 0) / 365 = 369, which
  // leaves day_of_year 306.
  const long long year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const long long day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  // Months count from March as 0, so January and February are 10 and 11 and belong to the next
  // calendar year. Day 306 gives mp 10, day 1, month 1 and year 369 + 1600 + 1 = 1970.
  const long long mp = (5 * day_of_year + 2) / 153;
  const long day = static_cast<long>(day_of_year - (153 * mp + 2) / 5 + 1);
  const long month = static_cast<long>(mp < 10 ? mp + 3 : mp - 9);
  const long year = static_cast<long>(year_of_era + era * 400 + (month <= 2 ? 1 : 0));
  return CivilTime{year,
                   month,
                   day,
                   static_cast<long>(rest / 3600),
                   static_cast<long>(rest / 60 % 60),
                   static_cast<long>(rest % 60)};
}

const char* fault_notice_file() { return g_has_notice_file ? g_notice_file : nullptr; }

void FaultText::put_number(long value, int width) {
  char digits[24];
  int count = 0;
  // Digits come out lowest first and are written back in reverse; the do loop gives 0 its one
  // digit. width only pads: 7 at width 3 is "007", and a longer number is not cut.
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0 && count < 24);
  for (int i = count; i < width; ++i) put('0');
  while (count > 0) put(digits[--count]);
}

void FaultText::put_html(const char* text, std::size_t limit) {
  // limit counts bytes before escaping; one byte can grow to six, as '"' does.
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
  put('"');
  char escaped[kLongestJsonByte];
  for (; text != nullptr && *text != '\0'; ++text) {
    const std::size_t length = put_json_byte(*text, escaped);
    // Copied by length, not as a terminated string.
    for (std::size_t i = 0; i < length; ++i) put(escaped[i]);
  }
  put('"');
}

void compose_fault_report(FaultText& out, const FaultFacts& fault, const char* title,
                          const FaultMoment& now) {
  out.put("<div class=\"fault\">\r\n<h3>");
  out.put_html(title);
  out.put("</h3>\r\n<p>Fecha: ");
  // UTC needs no stored offset, so the entry's time is right even when no notice file was set.
  put_date_and_time(out, civil_time(now.seconds), ' ');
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
  // Capped so that a long description leaves room for the chain.
  out.put(fault.description, 2048);
  out.put("\r\n\r\nOperaciones: ");
  put_chain(out, fault, false);
}

void compose_notice_json(FaultText& out, const char* title, const char* text,
                         const FaultMoment& now) {
  out.put("{\"kind\":\"stop\",\"title\":");
  out.put_json(title);
  out.put(",\"text\":");
  // text must not lie in out's own buffer, since appending would overwrite the terminator that
  // ends it.
  out.put_json(text);
  out.put(",\"time\":\"");
  put_local_time(out, now);
  out.put("\",\"pid\":");
  out.put_number(g_process_id, 1);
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
