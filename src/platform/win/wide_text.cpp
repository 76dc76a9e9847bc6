/*
 * Converts 8-bit text to UTF-16 with two calls of the same system function, the first to measure
 * and the second to fill.
 */
#include "platform/win/wide_text.h"

#include <windows.h>

namespace zorpcot {

std::wstring wide_text(const std::string& text, unsigned code_page) {
  if (text.empty()) return {};
  // The length is passed explicitly, so embedded NULs are converted too and no terminator is
  // counted.
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(code_page, 0, text.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(code_page, 0, text.data(), size, wide.data(), length);
  return wide;
}

}  // namespace zorpcot
