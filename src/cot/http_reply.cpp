#include "cot/http_reply.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "core/conversions.h"
#include "platform/memory.h"
#include "platform/network.h"
#include "util/ascii.h"
#include "util/http_status.h"

namespace zorpcot {
namespace {

// Bytes taken from the stream as they are asked for. Once the stream has closed, failed or a
// wait has run out, the reader is at its end and hands out only what it still holds. Once the
// exchange has expired or a limit was passed, the reader has failed and hands out nothing more.
class ReplyReader {
 public:
  ReplyReader(Stream& stream, std::uint64_t max_body) : stream_(stream), max_body_(max_body) {}

  // One line without its LF and a CR before it; none (nothing consumed) when the stream ends
  // before the LF or the line is longer than kMaxReplyLine.
  std::optional<std::string> line() {
    for (;;) {
      std::size_t lf = held_.find('\n', scanned_);
      if (lf != std::string::npos && lf - start_ <= kMaxReplyLine) {
        std::string text = held_.substr(start_, lf - start_);
        start_ = scanned_ = lf + 1;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        return text;
      }
      if (held_.size() - start_ > kMaxReplyLine) {
        fail(Reply::Failure::too_large);
        return std::nullopt;
      }
      scanned_ = held_.size();
      if (!fill()) return std::nullopt;
    }
  }

  // Appends up to count bytes of the body to out; fewer when the stream ends first. The body
  // may not grow past the limit.
  void take(std::uint64_t count, std::string& out) {
    for (;;) {
      std::size_t available = held_.size() - start_;
      std::size_t now = count < available ? static_cast<std::size_t>(count) : available;
      if (out.size() + now > max_body_) {
        fail(Reply::Failure::too_large);
        return;
      }
      out.append(held_, start_, now);
      start_ += now;
      scanned_ = start_;
      count -= now;
      if (count == 0 || !fill()) return;
    }
  }

  // Appends everything the stream still gives to out.
  void take_rest(std::string& out) { take(std::numeric_limits<std::uint64_t>::max(), out); }

  // Whether the reply begins with a head: its first bytes are those of "HTTP/", or it ends
  // before they differ (then its head is cut short).
  bool head_first() {
    static constexpr std::string_view kHead = "HTTP/";
    while (held_.size() - start_ < kHead.size() && fill()) {
    }
    return kHead.starts_with(std::string_view(held_).substr(start_, kHead.size()));
  }

  Reply::Failure failure() const { return failure_; }
  // The most the body may hold.
  std::uint64_t max_body() const { return max_body_; }

 private:
  void fail(Reply::Failure failure) {
    failure_ = failure;
    ended_ = true;
  }

  // Receives more bytes; false at the end of the stream.
  bool fill() {
    if (ended_) return false;
    held_.erase(0, start_);  // drop what was consumed
    scanned_ -= start_;
    start_ = 0;
    // The answer's first byte may take as long as the exchange allows; later ones one wait.
    const WaitLength wait = begun_ ? WaitLength::single : WaitLength::rest_of_exchange;
    Stream::Received got = stream_.receive(piece_.data(), piece_.size(), wait);
    if (got.status == Stream::Status::data && got.count > 0) {
      held_.append(piece_.data(), got.count);
      begun_ = true;
      return true;
    }
    // A first wait that ran out ran to the exchange's end, whatever rounding said.
    if (got.status == Stream::Status::expired ||
        (!begun_ && got.status == Stream::Status::timeout)) {
      failure_ = Reply::Failure::expired;
    }
    ended_ = true;
    return false;
  }

  Stream& stream_;
  std::uint64_t max_body_;
  Reply::Failure failure_ = Reply::Failure::none;
  std::array<char, 16384> piece_;
  std::string held_;         // received bytes from the first unconsumed one on
  std::size_t start_ = 0;    // first unconsumed byte in held_
  std::size_t scanned_ = 0;  // held_ holds no LF between start_ and here
  bool ended_ = false;
  bool begun_ = false;  // a byte has arrived
};

// The most a Content-Length makes the reader set aside before the bytes arrive.
constexpr std::uint64_t kReserveBound = std::uint64_t{1} << 28;

struct Framing {
  bool chunked = false;
  std::uint64_t length = 0;
};

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && upper_case(a) == upper_case(b);
}

// The Content-Length value by Number reading; 0 for none, negative or not a number.
// Number reading (a double past 64 bits, trailing text ignored) as the older system framed it.
std::uint64_t length_value(std::string_view value) {
  Number n = read_number(value);
  double real = n.as_double();
  if (n.whole) return n.integer > 0 ? static_cast<std::uint64_t>(n.integer) : 0;
  if (!(real > 0)) return 0;
  if (real >= 1.8e19) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(real);
}

// Applies one header line to the framing; lines without ":" are skipped.
void apply_header(std::string_view line, Framing& framing) {
  std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return;
  std::string_view name = line.substr(0, colon);
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  if (equal_ignoring_case(name, "content-length")) {
    framing.length = length_value(value);
  } else if (equal_ignoring_case(name, "transfer-encoding") &&
             upper_case(value).find("CHUNKED") != std::string::npos) {
    framing.chunked = true;
  }
}

// A chunk-size line: the part before the first ";" as a hexadecimal number, leading blanks
// skipped, up to the first other character; saturates instead of overflowing.
std::uint64_t chunk_size(std::string_view line) {
  line = line.substr(0, line.find(';'));
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  std::uint64_t size = 0;
  for (char c : line) {
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (digit < 0) break;
    if (size > (std::numeric_limits<std::uint64_t>::max() >> 4)) {
      return std::numeric_limits<std::uint64_t>::max();
    }
    size = size * 16 + static_cast<std::uint64_t>(digit);
  }
  return size;
}

std::string chunked_body(ReplyReader& reader) {
  std::string body;
  for (;;) {
    std::optional<std::string> size_line = reader.line();
    if (!size_line) return body;
    std::uint64_t size = chunk_size(*size_line);
    if (size == 0) break;
    std::size_t before = body.size();
    reader.take(size, body);
    if (body.size() - before < size || !reader.line()) return body;
  }
  while (std::optional<std::string> trailer = reader.line()) {
    if (trailer->empty()) break;
  }
  return body;
}

// Reads a head: the status line into status_line, then the header lines up to the empty line
// into the framing; false when it did not arrive whole.
bool read_head(ReplyReader& reader, std::string& status_line, Framing& framing) {
  std::optional<std::string> status = reader.line();
  if (!status) return false;
  status_line = std::move(*status);
  for (;;) {
    std::optional<std::string> header = reader.line();
    if (!header) return false;
    if (header->empty()) return true;
    apply_header(*header, framing);
  }
}

// Reads the final response's head, skipping the interim (1xx) ones before it, which have no
// body; false when it did not arrive whole.
bool read_final_head(ReplyReader& reader, std::string& status_line, Framing& framing) {
  for (;;) {
    framing = Framing{};
    if (!read_head(reader, status_line, framing)) return false;
    const std::optional<HttpStatus> status = read_status_line(status_line);
    if (!status || !status->interim()) return true;
  }
}

// The body by the framing rules, or "" when the head did not arrive whole; the final status
// line goes to status_line.
std::string body_of(ReplyReader& reader, std::string& status_line) {
  if (!reader.head_first()) {  // a reply without a head, taken whole
    std::string everything;
    reader.take_rest(everything);
    return everything;
  }
  Framing framing;
  if (!read_final_head(reader, status_line, framing)) return "";

  if (framing.chunked) return chunked_body(reader);
  std::string body;
  if (framing.length > 0) {
    // Room for the announced length at once, up to the body's limit and a bound that a lying
    // server cannot push far: the body then grows without being moved.
    body.reserve(
        static_cast<std::size_t>(std::min({framing.length, reader.max_body(), kReserveBound})));
    prefer_large_pages(body.data(), body.capacity());
    reader.take(framing.length, body);
  } else {
    reader.take_rest(body);
  }
  return body;
}

}  // namespace

Reply read_reply(Stream& stream, std::uint64_t max_body) {
  ReplyReader reader(stream, max_body);
  Reply reply;
  reply.body = body_of(reader, reply.status_line);
  if (reader.failure() != Reply::Failure::none) reply = Reply{"", reader.failure(), ""};
  return reply;
}

}  // namespace zorpcot
