/*
 * Reads one HTTP request from a connection, plain or TLS, and builds the bytes of the reply. A
 * Channel does the handshake in its constructor, so handshake_error must be looked at before
 * reading. read_request then collects the head, checks the declared length against the limit and
 * reads the body. After a request refused as too large, the reply is written first and drain
 * called next, before the destructor closes the socket.
 */
#include "sandbox_http.h"

#include <openssl/err.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace zorpcot::sandbox {
namespace {

// Checked between reads, so the bytes held can pass this limit by up to one piece of 16384.
constexpr std::size_t kMaxHead = 64 * 1024;
constexpr int kWaitSeconds = 10;
// How long a connection is drained after an early reply, and how much is dropped at most.
constexpr auto kDrainTime = std::chrono::seconds(30);
constexpr std::uint64_t kDrainBytes = std::uint64_t{1} << 32;

std::string lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string status_text(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    case 413:
      return "Payload Too Large";
    case 405:
      return "Method Not Allowed";
    default:
      return "Error";
  }
}

void parse_head(const std::string& head, HttpRequest& request, std::uint64_t& length) {
  std::size_t line_end = head.find("\r\n");
  std::string request_line = head.substr(0, line_end);
  std::size_t space = request_line.find(' ');
  request.method = request_line.substr(0, space);
  if (space != std::string::npos) {
    std::size_t second = request_line.find(' ', space + 1);
    // For "POST /x HTTP/1.1" the spaces are at 4 and 7, so 7 - 4 - 1 = 2 characters are taken.
    // Without a second space the count wraps to a huge value and substr takes the rest.
    request.path = request_line.substr(space + 1, second - space - 1);
  }
  while (line_end != std::string::npos && line_end + 2 < head.size()) {
    std::size_t start = line_end + 2;
    line_end = head.find("\r\n", start);
    std::string line = head.substr(start, line_end - start);
    std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = lower(line.substr(0, colon));
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(" \t"));
    // length keeps its earlier value when the header is absent. Text without digits gives 0, and a
    // number too big for the type gives the largest value.
    if (name == "content-length") length = std::strtoull(value.c_str(), nullptr, 10);
    if (name == "content-type") request.content_type = value;
  }
}

}  // namespace

Channel::Channel(int fd, SSL_CTX* tls) : fd_(fd) {
  timeval wait{kWaitSeconds, 0};
  // The limit holds for each wait, not for the whole request. It also bounds the handshake, which
  // reads from the same socket.
  setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
  if (tls == nullptr) return;
  ssl_ = SSL_new(tls);
  SSL_set_fd(ssl_, fd_);
  // OpenSSL keeps its errors in a queue per thread; an old entry left there could be reported as
  // the reason for this failure.
  ERR_clear_error();
  if (SSL_accept(ssl_) != 1) {
    unsigned long error = ERR_peek_last_error();
    const char* reason = error ? ERR_reason_error_string(error) : nullptr;
    handshake_error_ = reason ? reason : "connection closed during the handshake";
  }
}

Channel::~Channel() {
  if (ssl_ != nullptr) {
    // OpenSSL does not allow a shutdown on a connection whose handshake failed.
    if (handshake_error_.empty()) SSL_shutdown(ssl_);
    SSL_free(ssl_);
  }
  ::close(fd_);
}

std::size_t Channel::read(char* buffer, std::size_t size) {
  if (ssl_ != nullptr) {
    std::size_t count = 0;
    // End of stream, time-out and error all come out as 0, which read_request takes as the end of
    // the connection.
    return SSL_read_ex(ssl_, buffer, size, &count) == 1 ? count : 0;
  }
  ssize_t count = ::recv(fd_, buffer, size, 0);
  return count > 0 ? static_cast<std::size_t>(count) : 0;
}

bool Channel::write_all(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    std::size_t count = 0;
    if (ssl_ != nullptr) {
      if (SSL_write_ex(ssl_, bytes.data() + done, bytes.size() - done, &count) != 1) return false;
    } else {
      // send may take fewer bytes than offered, hence the loop. The flag turns a closed peer into
      // an error return instead of a SIGPIPE.
      ssize_t sent = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (sent <= 0) return false;
      count = static_cast<std::size_t>(sent);
    }
    done += count;
  }
  return true;
}

// Closing a socket with unread data makes TCP reset the connection, which can destroy the reply
// before the client has read it. So the sending side is closed first and incoming bytes are thrown
// away, without decryption, until the peer closes, falls silent or a limit is reached.
void Channel::drain() {
  if (ssl_ != nullptr) SSL_shutdown(ssl_);
  ::shutdown(fd_, SHUT_WR);
  const auto give_up = std::chrono::steady_clock::now() + kDrainTime;
  char piece[16384];
  std::uint64_t dropped = 0;
  while (dropped < kDrainBytes && std::chrono::steady_clock::now() < give_up) {
    const ssize_t count = ::recv(fd_, piece, sizeof piece, 0);
    if (count <= 0) return;
    dropped += static_cast<std::uint64_t>(count);
  }
}

RequestRead read_request(ByteSource& source, std::size_t max_body) {
  RequestRead read;
  std::string received;
  char piece[16384];
  std::size_t head_end;
  // Searches everything received so far, so an end mark split between two reads is still found.
  while ((head_end = received.find("\r\n\r\n")) == std::string::npos) {
    if (received.size() > kMaxHead) {
      // Even an unfinished head is parsed, so that the refusal can use the method and path.
      parse_head(received, read.request, read.declared);
      read.outcome = RequestRead::Outcome::too_large;
      return read;
    }
    std::size_t count = source.read(piece, sizeof piece);
    if (count == 0) return read;
    received.append(piece, count);
  }
  HttpRequest& request = read.request;
  // The 2 keeps the line end of the last header.
  parse_head(received.substr(0, head_end + 2), request, read.declared);
  if (read.declared > max_body) {
    read.outcome = RequestRead::Outcome::too_large;
    return read;
  }
  const auto length = static_cast<std::size_t>(read.declared);
  // The reads for the head may already have brought the start of the body.
  request.body = received.substr(head_end + 4);
  while (request.body.size() < length) {
    std::size_t count = source.read(piece, std::min(sizeof piece, length - request.body.size()));
    if (count == 0) return read;
    request.body.append(piece, count);
  }
  // Those reads may also have brought too much: with a declared length of 5 and 8 bytes after the
  // head, the last 3 are cut.
  request.body.resize(length);
  read.outcome = RequestRead::Outcome::complete;
  return read;
}

std::string reply_bytes(int status, const std::string& content_type, const std::string& body,
                        Framing framing, std::size_t chunk_size) {
  std::string reply = "HTTP/1.1 " + std::to_string(status) + " " + status_text(status) + "\r\n";
  reply += "Content-Type: " + content_type + "\r\n";
  reply += "Connection: close\r\n";
  switch (framing) {
    case Framing::length:
      reply += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
      break;
    case Framing::chunked: {
      reply += "Transfer-Encoding: chunked\r\n\r\n";
      // chunk_size is the step, so it must be above 0. A body of 10 with chunks of 4 goes out as
      // 4, 4 and 2; an empty body sends just the closing zero chunk.
      for (std::size_t at = 0; at < body.size(); at += chunk_size) {
        std::string chunk = body.substr(at, chunk_size);
        char size[24];
        // Chunk sizes are written in hexadecimal, so 26 bytes are announced as "1a".
        std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
        reply += size + chunk + "\r\n";
      }
      reply += "0\r\n\r\n";
      break;
    }
    // With no length given, the client knows the body is complete only when the connection closes.
    case Framing::close:
      reply += "\r\n" + body;
      break;
  }
  return reply;
}

}  // namespace zorpcot::sandbox
