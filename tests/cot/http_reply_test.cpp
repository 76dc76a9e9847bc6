// Reading the service's reply from a real loopback connection: every framing, early ends,
// silences, a reply that begins late and one without a head. The stream's wait is shortened
// to keep the tests quick; the submission itself uses 5000 ms.
#include "cot/http_reply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/network.h"
#include "support/loopback_server.h"

namespace zorpcot {
namespace {

using test::LoopbackServer;
using Steps = std::vector<LoopbackServer::Step>;

constexpr int kWaitMs = 500;
constexpr std::uint64_t kNoLimit = ~std::uint64_t{0};
// Later than one wait.
constexpr int kLateMs = kWaitMs * 3 / 2;

struct ReplyCase {
  const char* what;
  Steps reply;
  bool close_after_reply;
  std::string body;
};

Reply reply_from(LoopbackServer& server, std::uint64_t max_body, int exchange_ms = 120000) {
  auto network = make_system_network();
  Connection connection =
      network->open({"127.0.0.1", server.port(), false, "", {}}, Timeouts{kWaitMs, exchange_ms});
  if (!connection.stream) return Reply{"<no connection: " + connection.error + ">", {}, ""};
  Reply reply = read_reply(*connection.stream, max_body);
  connection.stream.reset();
  server.finish();
  return reply;
}

std::string read_from(LoopbackServer& server) { return reply_from(server, kNoLimit).body; }

constexpr bool kClose = true;
constexpr bool kStayOpen = false;

TEST(HttpReply, BodyFollowsTheFramingOfTheReply) {
  const std::string xml = "<a><b>1</b></a>";
  const ReplyCase cases[] = {
      {"chunked 5, 3, 0",
       {{"HTTP/1.1 200 OK\r\nTransfer-Encoding: "
         "chunked\r\n\r\n5\r\nhello\r\n3\r\nabc\r\n0\r\n\r\n"}},
       kStayOpen,
       "helloabc"},
      {"chunk extensions, upper-case hex, trailers, chunked in another case",
       {{"HTTP/1.1 200 OK\r\ntransfer-encoding: gzip, CHUNKED\r\n\r\n"
         "A;name=value\r\n0123456789\r\n0;last\r\nX-Trailer: 1\r\nX-Other: 2\r\n\r\n"}},
       kStayOpen,
       "0123456789"},
      {"length 10, 15 sent",
       {{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n123456789012345"}},
       kClose,
       "1234567890"},
      {"no length: until close",
       {{"HTTP/1.1 200 OK\r\nServer: x\r\n\r\n" + xml}, {"<c/>", 50}},
       kClose,
       xml + "<c/>"},
      {"length 0: until close",
       {{"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\nlate"}},
       kClose,
       "late"},
      {"status 500 with an HTML body",
       {{"HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/html\r\n"
         "Content-Length: 27\r\n\r\n<html><b>Error</b></html>\r\n"}},
       kClose,
       "<html><b>Error</b></html>\r\n"},
      {"redirect not followed",
       {{"HTTP/1.1 302 Found\r\nLocation: /x\r\nContent-Length: 5\r\n\r\nmoved"}},
       kClose,
       "moved"},
      {"chunked wins over a length given before it",
       {{"HTTP/1.1 200 OK\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n"
         "4\r\nabcd\r\n0\r\n\r\n"}},
       kClose,
       "abcd"},
      {"a length after chunked is ignored",
       {{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 2\r\n\r\n"
         "4\r\nabcd\r\n0\r\n\r\n"}},
       kClose,
       "abcd"},
      {"header names in any case, value after blanks, line without colon skipped",
       {{"HTTP/1.1 200 OK\r\nno colon here\r\nCONTENT-length: \t 3\r\n\r\nabcdef"}},
       kClose,
       "abc"},
      {"length read as a number: 4.9 takes 4",
       {{"HTTP/1.1 200 OK\r\nContent-Length: 4.9xyz\r\n\r\nabcdefg"}},
       kClose,
       "abcd"},
      {"bare LF line ends", {{"HTTP/1.1 200 OK\nContent-Length: 2\n\nokay"}}, kClose, "ok"},
      {"reply in small pieces",
       {{"HTTP/1.1 200 O"},
        {"K\r\nContent-Le", 20},
        {"ngth: 6\r", 20},
        {"\n\r\nab", 20},
        {"cdef", 20}},
       kStayOpen,
       "abcdef"},
  };
  for (const ReplyCase& c : cases) {
    LoopbackServer server(
        {.reply = c.reply, .read_request = false, .close_after_reply = c.close_after_reply});
    EXPECT_EQ(read_from(server), c.body) << c.what;
  }
}

TEST(HttpReply, EarlyEndOrSilenceKeepsWhatArrived) {
  const ReplyCase cases[] = {
      {"closes early inside a length",
       {{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npartial"}},
       kClose,
       "partial"},
      {"silence inside a length",
       {{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npartial"}},
       kStayOpen,
       "partial"},
      {"silence without a length", {{"HTTP/1.1 200 OK\r\n\r\nsome"}}, kStayOpen, "some"},
      {"closes inside a chunk",
       {{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n10\r\nde"}},
       kClose,
       "abcde"},
      {"closes after a chunk's data",
       {{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc"}},
       kClose,
       "abc"},
      {"closes inside the headers", {{"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n"}}, kClose, ""},
      {"closes inside the status line", {{"HTTP/1.1 2"}}, kClose, ""},
      {"closes at once", {}, kClose, ""},
      {"announced length far beyond what comes",
       {{"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\nsmall"}},
       kClose,
       "small"},
      {"announced chunk size far beyond what comes",
       {{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFFFFFFFF\r\nsmall"}},
       kClose,
       "small"},
  };
  for (const ReplyCase& c : cases) {
    LoopbackServer server(
        {.reply = c.reply, .read_request = false, .close_after_reply = c.close_after_reply});
    EXPECT_EQ(read_from(server), c.body) << c.what;
  }
}

TEST(HttpReply, LateReplyStillHasItsHeadReadAndAReplyWithoutHeadIsTakenWhole) {
  // The first byte may come long after one wait; the waits between bytes stay short.
  const std::string late = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  const ReplyCase cases[] = {
      {"chunked reply starting after three waits",
       {{late, kWaitMs * 3}, {"5\r\n<a>1<\r\n", 50}, {"4\r\n/a>\n\r\n0\r\n\r\n", 50}},
       kStayOpen,
       "<a>1</a>\n"},
      {"head split inside HTTP/ after a late start",
       {{"HT", kLateMs}, {"TP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabcdef", 50}},
       kClose,
       "abc"},
      {"no head: everything until close",
       {{"<a>1</a>", kLateMs}, {"\r\nHTTP/1.1 200 OK\r\n", 50}},
       kClose,
       "<a>1</a>\r\nHTTP/1.1 200 OK\r\n"},
      {"no head: until a wait runs out", {{"<a/>"}}, kStayOpen, "<a/>"},
      {"closes after part of HTTP/", {{"HTT"}}, kClose, ""},
      {"a lower-case head is no head",
       {{"http/1.1 200 OK\r\n\r\nx"}},
       kClose,
       "http/1.1 200 OK\r\n\r\nx"},
  };
  for (const ReplyCase& c : cases) {
    LoopbackServer server(
        {.reply = c.reply, .read_request = false, .close_after_reply = c.close_after_reply});
    const Reply reply = reply_from(server, kNoLimit);
    EXPECT_EQ(reply.failure, Reply::Failure::none) << c.what;
    EXPECT_EQ(reply.body, c.body) << c.what;
  }
}

TEST(HttpReply, StatusLineIsKeptAsItCame) {
  const ReplyCase cases[] = {
      {"502",
       {{"HTTP/1.1 502 Bad Gateway\r\nContent-Length: 1\r\n\r\nx"}},
       kClose,
       "HTTP/1.1 502 Bad Gateway"},
      {"bare LF", {{"HTTP/1.0 200 OK\n\nx"}}, kClose, "HTTP/1.0 200 OK"},
      {"no head", {{"<a/>"}}, kClose, ""},
  };
  for (const ReplyCase& c : cases) {
    LoopbackServer server({.reply = c.reply, .read_request = false});
    EXPECT_EQ(reply_from(server, kNoLimit).status_line, c.body) << c.what;
  }
}

// Interim (1xx) responses before the final one are skipped with their headers, whatever they
// announce: the final response's status line and its framing give the reply.
TEST(HttpReply, InterimResponsesBeforeTheFinalOneAreSkipped) {
  const struct {
    const char* what;
    Steps reply;
    std::string status_line;
    std::string body;
  } cases[] = {
      {"100 Continue",
       {{"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabcdef"}},
       "HTTP/1.1 200 OK",
       "abc"},
      {"100 and 103 with headers and a length of their own, each in its own piece",
       {{"HTTP/1.1 100 Continue\r\nContent-Length: 1\r\n\r\n"},
        {"HTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n", 20},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n", 20}},
       "HTTP/1.1 200 OK",
       "ok"},
      {"100 then an error page",
       {{"HTTP/1.1 100 Continue\n\nHTTP/1.1 502 Bad Gateway\nContent-Length: 4\n\ngone"}},
       "HTTP/1.1 502 Bad Gateway",
       "gone"},
      {"a code of four digits is no interim response",
       {{"HTTP/1.1 1000 Odd\r\nContent-Length: 1\r\n\r\nxy"}},
       "HTTP/1.1 1000 Odd",
       "x"},
      {"closes after the interim response",
       {{"HTTP/1.1 100 Continue\r\n\r\n"}},
       "HTTP/1.1 100 Continue",
       ""},
  };
  for (const auto& c : cases) {
    LoopbackServer server({.reply = c.reply, .read_request = false});
    const Reply reply = reply_from(server, kNoLimit);
    EXPECT_EQ(reply.failure, Reply::Failure::none) << c.what;
    EXPECT_EQ(reply.status_line, c.status_line) << c.what;
    EXPECT_EQ(reply.body, c.body) << c.what;
  }
}

TEST(HttpReply, NoFirstByteWithinTheExchangeIsExpired) {
  LoopbackServer server({.read_request = false, .close_after_reply = false});
  const Reply reply = reply_from(server, kNoLimit, kWaitMs * 3);
  EXPECT_EQ(reply.failure, Reply::Failure::expired);
  EXPECT_EQ(reply.body, "");
}

TEST(HttpReply, RepliesPastTheLimitsAreGivenUp) {
  const std::string head = "HTTP/1.1 200 OK\r\n";
  const std::string long_line(kMaxReplyLine + 1, 'x');
  const std::string limit_body(1000, 'b');
  struct LimitCase {
    const char* what;
    Steps reply;
    Reply::Failure failure;
    std::string body;
  };
  const LimitCase cases[] = {
      {"body of exactly the limit by length",
       {{head + "Content-Length: 1000\r\n\r\n" + limit_body}},
       Reply::Failure::none,
       limit_body},
      {"body over the limit by length",
       {{head + "Content-Length: 1001\r\n\r\n" + limit_body + "b"}},
       Reply::Failure::too_large,
       ""},
      {"body over the limit until close",
       {{head + "\r\n" + limit_body + "b"}},
       Reply::Failure::too_large,
       ""},
      {"chunks adding up past the limit",
       {{head + "Transfer-Encoding: chunked\r\n\r\n3E8\r\n" + limit_body + "\r\n"},
        {"1\r\nb\r\n0\r\n\r\n"}},
       Reply::Failure::too_large,
       ""},
      {"status line over the line limit",
       {{long_line + "\r\n\r\nbody"}},
       Reply::Failure::too_large,
       ""},
      {"header line over the line limit",
       {{head + "X-Long: " + long_line + "\r\n\r\nbody"}},
       Reply::Failure::too_large,
       ""},
      {"chunk-size line over the line limit",
       {{head + "Transfer-Encoding: chunked\r\n\r\n1;" + long_line + "\r\nb\r\n0\r\n\r\n"}},
       Reply::Failure::too_large,
       ""},
      {"a header line of the line limit",
       {{head + "X: " + std::string(kMaxReplyLine - 4, 'h') + "\r\nContent-Length: 2\r\n\r\nok"}},
       Reply::Failure::none,
       "ok"},
  };
  for (const LimitCase& c : cases) {
    LoopbackServer server({.reply = c.reply, .read_request = false});
    const Reply reply = reply_from(server, limit_body.size());
    EXPECT_EQ(reply.failure, c.failure) << c.what;
    EXPECT_EQ(reply.body, c.body) << c.what;
  }
}

TEST(HttpReply, ExchangeOverItsTimeIsGivenUpEvenWhileBytesKeepComing) {
  // A byte every 100 ms never lets a single wait run out; the exchange's bound ends it.
  const ReplyCase cases[] = {
      {"header lines forever", {{"HTTP/1.1 200 OK\r\n"}, {"X: y\r\n", 100, 100}}, kClose, ""},
      {"body dripping", {{"HTTP/1.1 200 OK\r\n\r\n"}, {"b", 100, 100}}, kClose, ""},
  };
  for (const ReplyCase& c : cases) {
    LoopbackServer server({.reply = c.reply, .read_request = false});
    const Reply reply = reply_from(server, kNoLimit, 1000);
    EXPECT_EQ(reply.failure, Reply::Failure::expired) << c.what;
    EXPECT_EQ(reply.body, "") << c.what;
  }
}

}  // namespace
}  // namespace zorpcot
