#include "core/delimited_row.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "util/windows_1252.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zorpcot {
namespace {

// The bytes among the kRowStep bytes at p that cutting a row looks at, one bit per byte.
struct SpecialBytes {
  unsigned quotes = 0;
  unsigned commas = 0;
  unsigned line_ends = 0;  // CR and LF
  unsigned eight_bit = 0;  // 128 or more
};

SpecialBytes special_bytes(const char* p) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const auto where = [&bytes](char c) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
  };
  return {where('"'), where(','), where('\r') | where('\n'),
          static_cast<unsigned>(_mm_movemask_epi8(bytes))};
#else
  SpecialBytes found;
  for (std::size_t i = 0; i < kRowStep; ++i) {
    const unsigned bit = 1u << i;
    if (p[i] == '"') found.quotes |= bit;
    if (p[i] == ',') found.commas |= bit;
    if (p[i] == '\r' || p[i] == '\n') found.line_ends |= bit;
    if (static_cast<unsigned char>(p[i]) >= 0x80) found.eight_bit |= bit;
  }
  return found;
#endif
}

}  // namespace

// The row is copied kRowStep bytes at a time, each step up to the next quote, CR or LF.
CutRow cut_row(std::string_view bytes, std::uint64_t offset, TextTable& table,
               TerminatorCounter& counter) {
  const std::size_t end = std::min(bytes.size(), kRowWindow);
  const char* const in = bytes.data();
  char* const out = table.begin_row(end);
  std::size_t pos = 0;      // in the window
  std::size_t written = 0;  // bytes of the row so far
  bool inside = false;      // within double quotes
  bool line_break = false;  // a CR or an LF kept in the row's text
  unsigned eight_bit = 0;   // bytes of 128 or more seen
  for (;;) {
    std::memcpy(out + written, in + pos, kRowStep);
    const std::size_t left = end - pos;
    const unsigned in_window = left < kRowStep ? (1u << left) - 1 : (1u << kRowStep) - 1;
    const SpecialBytes special = special_bytes(in + pos);
    eight_bit |= special.eight_bit & in_window;
    const unsigned stops = (special.quotes | special.line_ends) & in_window;
    const std::size_t plain =
        stops != 0 ? static_cast<std::size_t>(std::countr_zero(stops)) : std::min(kRowStep, left);
    for (unsigned commas = special.commas & ((1u << plain) - 1); commas != 0;
         commas &= commas - 1) {
      table.end_field(written + static_cast<std::size_t>(std::countr_zero(commas)));
    }
    pos += plain;
    written += plain;
    if (stops == 0) {
      if (pos == end) break;
      continue;
    }
    const char c = in[pos++];
    if (c == '"') {
      inside = !inside;
      continue;
    }
    counter.line_end(offset + pos - 1, c);
    if (!inside && pos < end && in[pos] == (c == '\r' ? '\n' : '\r')) {
      counter.line_end(offset + pos, in[pos]);
      table.end_row(written);
      return {pos + 1, true, line_break, eight_bit != 0};
    }
    out[written++] = c;
    line_break = true;
  }
  table.end_row(written);
  return {end, false, line_break, eight_bit != 0};
}

std::optional<CutRow> cut_row_in(TextEncoding encoding, std::string_view bytes,
                                 std::uint64_t offset, TextTable& table, TerminatorCounter& counter,
                                 std::string& buffer) {
  const CutRow row = cut_row(bytes, offset, table, counter);
  if (encoding != TextEncoding::utf8 || !row.eight_bit || !row.terminated || row.line_break) {
    return row;
  }
  table.resize(table.size() - 1);
  buffer.resize(row.taken + kRowStep);
  const std::optional<std::size_t> converted =
      utf8_to_windows_1252(bytes.substr(0, row.taken), buffer.data());
  if (!converted) return std::nullopt;
  TerminatorCounter unused;
  cut_row({buffer.data(), *converted}, offset, table, unused);
  return row;
}

}  // namespace zorpcot
