#include "web/http_client.h"

#include <gtest/gtest.h>

#include <string>

#include "loopback_server.h"
#include "platform/platform.h"

namespace {

using webtest::LoopbackServer;
using webtest::ServerScript;

// Short limits, so that no test waits seconds.
constexpr web::FetchLimits kFast{300, 1500, 20};

std::string Ok(const std::string& body) {
  return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + body;
}

// ---- Address splitting ----

TEST(SplitUrl, TakesHostPortAndPath) {
  const web::UrlParts explicitPort = web::SplitUrl("http://example.com:8080/files/a.dat");
  EXPECT_TRUE(explicitPort.valid);
  EXPECT_EQ(explicitPort.host, "example.com");
  EXPECT_EQ(explicitPort.port, 8080);
  EXPECT_EQ(explicitPort.path, "/files/a.dat");

  const web::UrlParts defaultPort = web::SplitUrl("http://example.com/files/a.dat?x=1&y=2");
  EXPECT_EQ(defaultPort.host, "example.com");
  EXPECT_EQ(defaultPort.port, 80);
  EXPECT_EQ(defaultPort.path, "/files/a.dat");

  const web::UrlParts userInfo = web::SplitUrl("http://user:secret@10.1.2.3:81/p");
  EXPECT_EQ(userInfo.host, "10.1.2.3");
  EXPECT_EQ(userInfo.port, 81);
  EXPECT_EQ(userInfo.path, "/p");
}

TEST(SplitUrl, EdgeForms) {
  const web::UrlParts noPath = web::SplitUrl("http://example.com");
  EXPECT_TRUE(noPath.valid);
  EXPECT_EQ(noPath.host, "example.com");
  EXPECT_EQ(noPath.path, "/");

  // A colon inside the path is no port, and an "@" in the path is no user-info.
  const web::UrlParts colonInPath = web::SplitUrl("http://example.com/a:b@c");
  EXPECT_EQ(colonInPath.host, "example.com");
  EXPECT_EQ(colonInPath.port, 80);
  EXPECT_EQ(colonInPath.path, "/a:b@c");

  EXPECT_FALSE(web::SplitUrl("example.com/files").valid);
  EXPECT_FALSE(web::SplitUrl("http://example.com/a\r\nX-Injected: 1").valid);
  EXPECT_FALSE(web::SplitUrl("http://example.com/a b").valid);
  EXPECT_FALSE(web::SplitUrl("http://example.com:0/").valid);
  EXPECT_FALSE(web::SplitUrl("http://example.com:70000/").valid);
  EXPECT_EQ(web::SplitUrl("http://h:8080x/").port, 8080);
}

// ---- The token of a response ----

TEST(TokenFromResponse, TakesTheTrimmedStartOfTheBody) {
  EXPECT_EQ(web::TokenFromResponse(Ok("  7  ")), "7");
  EXPECT_EQ(web::TokenFromResponse(Ok("")), "");
  // The body ends at a further blank line, and the text at a zero byte.
  EXPECT_EQ(web::TokenFromResponse(Ok("33\r\n\r\n1")), "33");
  EXPECT_EQ(web::TokenFromResponse(Ok(std::string("3\0"
                                                  "31",
                                                  4))),
            "3");
  // Without a blank line there is no body.
  EXPECT_EQ(web::TokenFromResponse("HTTP/1.0 200 OK\r\n331"), "");
  // 8-bit text comes back as UTF-8, one character per byte.
  EXPECT_EQ(web::TokenFromResponse(Ok("\xE9t\xE9s")), "\xC3\xA9t\xC3\xA9");
}

// ---- Fetching from a real server ----

TEST(FetchToken, SendsTheRequestBytesInOrder) {
  LoopbackServer server({Ok("331")});
  EXPECT_EQ(web::FetchToken(server.Url("/files/flurrix.dat?ignored"), "Agent 1.0", kFast), "331");
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0],
            "GET /files/flurrix.dat HTTP/1.0\r\n"
            "Host: 127.0.0.1\r\n"
            "Accept: */*\r\n"
            "User-Agent: Agent 1.0\r\n"
            "Connection: close\r\n\r\n");
}

TEST(FetchToken, EmptyUserAgentSendsTheBuiltInOne) {
  LoopbackServer server({Ok("330")});
  EXPECT_EQ(web::FetchToken(server.Url(), "", kFast), "330");
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_NE(
      server.Requests()[0].find(std::string("\r\nUser-Agent: ") + web::kBuiltInUserAgent + "\r\n"),
      std::string::npos);
}

TEST(FetchToken, ReadsBodiesThroughARealConnection) {
  LoopbackServer blanks({Ok(" 331 \r\n")});
  EXPECT_EQ(web::FetchToken(blanks.Url(), "a", kFast), "331");
  LoopbackServer fourDigits({Ok("3312")});
  EXPECT_EQ(web::FetchToken(fourDigits.Url(), "a", kFast), "331");
  LoopbackServer noBlankLine({"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n331"});
  EXPECT_EQ(web::FetchToken(noBlankLine.Url(), "a", kFast), "");
  // A host name resolves too.
  LoopbackServer byName({Ok("332")});
  EXPECT_EQ(web::FetchToken("http://localhost:" + std::to_string(byName.Port()) + "/", "a", kFast),
            "332");
}

TEST(FetchToken, LooksOnlyAtTheFirst2048Bytes) {
  // The body starts inside the first 2048 bytes; the rest is cut off.
  LoopbackServer big({Ok("331 " + std::string(4000, 'x'))});
  EXPECT_EQ(web::FetchToken(big.Url(), "a", kFast), "331");
  // Headers filling the 2048 bytes leave no body.
  LoopbackServer longHeaders(
      {"HTTP/1.0 200 OK\r\nX-Pad: " + std::string(2100, 'p') + "\r\n\r\n331"});
  EXPECT_EQ(web::FetchToken(longHeaders.Url(), "a", kFast), "");
}

TEST(FetchToken, FailuresGiveTheEmptyText) {
  EXPECT_EQ(web::FetchToken("", "a", kFast), "");
  EXPECT_EQ(web::FetchToken("no scheme here", "a", kFast), "");
  EXPECT_EQ(web::FetchToken("http://127.0.0.1:" + std::to_string(webtest::RefusedPort()) + "/", "a",
                            kFast),
            "");
  EXPECT_EQ(web::FetchToken("http://no-such-host.invalid/files/flurrix.dat", "a", kFast), "");
}

// ---- Servers that stall: every wait is bounded ----

class StallingServer : public ::testing::Test {
 protected:
  // Runs the fetch and returns its token; the time taken lands in elapsedMs.
  std::string TimedFetch(const std::string& url, const web::FetchLimits& limits) {
    const uint64_t start = platform::MonotonicMs();
    std::string token = web::FetchToken(url, "a", limits);
    elapsedMs = platform::MonotonicMs() - start;
    return token;
  }
  uint64_t elapsedMs = 0;
};

TEST_F(StallingServer, SilentServerEndsAfterTheIdleLimit) {
  LoopbackServer server({"", true});
  EXPECT_EQ(TimedFetch(server.Url(), kFast), "");
  EXPECT_GE(elapsedMs, kFast.idleMs);
  EXPECT_LT(elapsedMs, kFast.totalMs);
}

TEST_F(StallingServer, HeadersThenSilenceEndsAfterTheIdleLimit) {
  LoopbackServer headersOnly({"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n", true});
  EXPECT_EQ(TimedFetch(headersOnly.Url(), kFast), "");
  EXPECT_LT(elapsedMs, kFast.totalMs);

  // What arrived before the stall is used.
  LoopbackServer partBody({Ok("331"), true});
  EXPECT_EQ(TimedFetch(partBody.Url(), kFast), "331");
  EXPECT_GE(elapsedMs, kFast.idleMs);
  EXPECT_LT(elapsedMs, kFast.totalMs);
}

TEST_F(StallingServer, TricklingServerEndsAfterTheTotalLimit) {
  // A byte every 50 ms never lets the idle limit run out; the total limit ends the exchange.
  LoopbackServer trickle({Ok("331"), true, 50});
  const web::FetchLimits limits{300, 800, 20};
  EXPECT_EQ(TimedFetch(trickle.Url(), limits), "331");
  EXPECT_GE(elapsedMs, limits.totalMs);
  EXPECT_LT(elapsedMs, limits.totalMs + 1000);
}

TEST_F(StallingServer, DroppedConnectionAttemptEndsAfterTheIdleLimit) {
  webtest::FullListener full;
  if (full.Port() == 0) GTEST_SKIP() << "the accept queue could not be filled here";
  EXPECT_EQ(TimedFetch("http://127.0.0.1:" + std::to_string(full.Port()) + "/", kFast), "");
  EXPECT_GE(elapsedMs, kFast.idleMs);
  EXPECT_LT(elapsedMs, kFast.totalMs);
}

}  // namespace
