/*
 * Builds small JPEG files in memory and checks what read_jpeg_info reports for them, or that it
 * reports nothing. The helpers nest: frame makes a header payload, segment wraps a payload in its
 * marker and length, and the cases join segments after the start marker. Accepted files give their
 * size and components, while unsupported codings and damaged data must give no value.
 */
#include "receipt/jpeg_info.h"

#include <gtest/gtest.h>

namespace zorpcot {
namespace {

// Takes ints so that values above 127, such as 0xFF, can be listed without a narrowing error; the
// cast makes each a single byte.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

// A marker segment: FF, the marker, the big-endian length and the payload.
std::string segment(int marker, const std::string& payload) {
  // The length counts its own two bytes but not the marker. A three-component frame has a payload
  // of 6 + 3 * 3 = 15 bytes, so 17 is written.
  const std::size_t length = payload.size() + 2;
  return bytes({0xFF, marker, static_cast<int>(length >> 8), static_cast<int>(length & 0xFF)}) +
         payload;
}

// A frame header payload: precision, height, width, components (and their tables).
std::string frame(int precision, int height, int width, int components) {
  // Height comes before width, each with its high byte first: 1169 is 0x0491 and becomes 04 91.
  std::string payload =
      bytes({precision, height >> 8, height & 0xFF, width >> 8, width & 0xFF, components});
  for (int i = 0; i < components; ++i) payload += bytes({i + 1, 0x11, 0});
  return payload;
}

const std::string kStart = bytes({0xFF, 0xD8});
// The explicit lengths here and below keep the zero bytes inside the payloads, at which a plain
// literal would end.
const std::string kJfif = segment(0xE0, std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14));
const std::string kAdobe = segment(0xEE, std::string("Adobe\0\144\0\0\0\0\2", 12));
const std::string kScan = segment(0xDA, bytes({1, 1, 0, 0, 63, 0})) + "data" + bytes({0xFF, 0xD9});

TEST(JpegInfo, ReadsTheFrameHeader) {
  struct Case {
    const char* what;
    std::string file;
    std::optional<JpegInfo> info;
  };
  // The expected JpegInfo gives width first, the reverse of the frame's order. The truncated case
  // keeps 9 bytes: 2 of start marker, 4 of marker and length, and 3 of payload, so it ends before
  // the width. The overlong case declares 0x4000 bytes and supplies two.
  const Case cases[] = {
      {"baseline colour", kStart + kJfif + segment(0xC0, frame(8, 1169, 827, 3)) + kScan,
       JpegInfo{827, 1169, 3, false}},
      {"extended gray", kStart + segment(0xC1, frame(8, 2, 300, 1)) + kScan,
       JpegInfo{300, 2, 1, false}},
      {"progressive", kStart + kJfif + segment(0xC2, frame(8, 10, 20, 3)) + kScan,
       JpegInfo{20, 10, 3, false}},
      {"Adobe CMYK", kStart + kAdobe + segment(0xC0, frame(8, 10, 20, 4)) + kScan,
       JpegInfo{20, 10, 4, true}},
      {"fill bytes before a marker",
       kStart + bytes({0xFF, 0xFF}) + kJfif + segment(0xC0, frame(8, 1, 1, 3)),
       JpegInfo{1, 1, 3, false}},
      {"tables before the frame",
       kStart + segment(0xDB, std::string(65, '\1')) + segment(0xC4, std::string(20, '\2')) +
           segment(0xC0, frame(8, 5, 6, 1)),
       JpegInfo{6, 5, 1, false}},
      {"12-bit samples", kStart + segment(0xC1, frame(12, 10, 20, 3)) + kScan, std::nullopt},
      {"lossless", kStart + segment(0xC3, frame(8, 10, 20, 3)) + kScan, std::nullopt},
      {"arithmetic coding", kStart + segment(0xC9, frame(8, 10, 20, 3)) + kScan, std::nullopt},
      {"two components", kStart + segment(0xC0, frame(8, 10, 20, 2)) + kScan, std::nullopt},
      {"height left to a DNL marker", kStart + segment(0xC0, frame(8, 0, 20, 3)) + kScan,
       std::nullopt},
      {"scan before any frame", kStart + kJfif + kScan, std::nullopt},
      {"truncated frame", (kStart + segment(0xC0, frame(8, 10, 20, 3))).substr(0, 9), std::nullopt},
      {"length past the end", kStart + bytes({0xFF, 0xE0, 0x40, 0x00, 1, 2}), std::nullopt},
      {"garbage between segments", kStart + kJfif + "x" + segment(0xC0, frame(8, 1, 1, 3)),
       std::nullopt},
      {"a bitmap", "BM\x36\x00\x00\x00", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto info = read_jpeg_info(c.file);
    // Must stop the case on a mismatch, since the comparison below dereferences both values.
    ASSERT_EQ(info.has_value(), c.info.has_value());
    if (info) {
      EXPECT_EQ(*info, *c.info);
    }
  }
}

}  // namespace
}  // namespace zorpcot
