// SPDX-License-Identifier: GPL-3.0-or-later
// The token rules of a listener that needs one (a non-loopback listener, simulated by the
// require_token flag), the origin checks, and the token file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "core/link/commands.h"
#include "service/token.h"
#include "tests/service/service_rig.h"
#include "tests/support/temp_dir.h"

namespace rb482::service::testing {
namespace {

// Sends requests to a running service on a simulated processor and checks which ones it lets
// through. A missing or wrong token is answered with 401, a foreign origin or host name with 403,
// and a refused write must not reach the processor. TokenRules runs these checks with a token
// required, LoopbackRules with the rig's default options. The remaining tests call the helpers
// directly: creating and loading the token file, comparing tokens, recognising loopback addresses
// and drawing the link as a QR code. This fixed token has 64 characters, as long as a generated
// one.
const std::string kToken(64, 'a');

ServerOptions WithToken() {
  ServerOptions o;
  o.require_token = true;
  o.token = kToken;
  return o;
}

using Headers = std::vector<std::pair<std::string, std::string>>;

// The rig is built with the token options before SetUp runs, and a failed assertion in SetUp keeps
// the test body from running, so each test starts with the simulator connected.
class TokenRules : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(rig.WaitConnected()); }
  // An origin is scheme, host and port together, so the rig's own port has to be part of it.
  std::string Origin() const { return "http://127.0.0.1:" + std::to_string(rig.port); }
  ServiceRig rig{WithToken()};
};

TEST_F(TokenRules, ReadsNeedTheToken) {
  const std::string cookie = "rb482d_token=" + kToken;
  // Each row is one GET with its own headers. The good cookie stands behind "x=1; " so that the
  // token has to be found among several cookies, and "aaaa" is a true prefix of the token, which
  // must not be enough.
  struct Case {
    const char* what;
    std::string path;
    Headers headers;
    int status;
  } cases[] = {
      {"nothing", "/api/v1/status", {}, 401},
      {"nothing, page", "/", {}, 401},
      {"header", "/api/v1/status", {{"X-RB482-Token", kToken}}, 200},
      {"wrong header", "/api/v1/status", {{"X-RB482-Token", std::string(64, 'b')}}, 401},
      {"short header", "/api/v1/status", {{"X-RB482-Token", "aaaa"}}, 401},
      {"bearer", "/api/v1/status", {{"Authorization", "Bearer " + kToken}}, 200},
      {"cookie", "/api/v1/status", {{"Cookie", "x=1; " + cookie}}, 200},
      {"wrong cookie", "/api/v1/status", {{"Cookie", "rb482d_token=zz"}}, 401},
      {"token in the link, wrong", "/?token=" + std::string(64, 'c'), {}, 401},
      // The link's token counts once, for the cookie: not on API requests.
      {"token in an API query", "/api/v1/status?x=1", {}, 401},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Get(rig.port, c.path, c.headers).status, c.status);
  }
}

TEST_F(TokenRules, TheLinkSetsAnHttpOnlyCookie) {
  const HttpAnswer a = Get(rig.port, "/?token=" + kToken);
  // The redirect to "/" takes the token out of the address; from then on the cookie carries it.
  ASSERT_EQ(a.status, 303);
  EXPECT_EQ(a.raw[http::field::location], "/");
  const std::string cookie(a.raw[http::field::set_cookie]);
  EXPECT_NE(cookie.find("rb482d_token=" + kToken), std::string::npos);
  // HttpOnly hides the cookie from scripts in the page, and SameSite=Strict stops browsers from
  // sending it along with requests that other sites start.
  EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
  EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos);
}

TEST_F(TokenRules, WritesNeedTheTokenAndTheSameOrigin) {
  const std::string cookie = "rb482d_token=" + kToken;
  struct Case {
    const char* what;
    Headers headers;
    int status;
  } cases[] = {
      {"nothing", {}, 401},
      {"cookie without origin", {{"Cookie", cookie}}, 403},
      {"cookie from elsewhere", {{"Cookie", cookie}, {"Origin", "http://evil.example"}}, 403},
      {"header from elsewhere",
       {{"X-RB482-Token", kToken}, {"Origin", "http://evil.example"}},
       403},
  };
  // Forgets the requests made while connecting, so that the zero count below speaks for the three
  // refused writes alone.
  rig.sim.ClearRequests();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Put(rig.port, "/api/v1/volume/music", json{{"value", 30}}, c.headers).status,
              c.status);
  }
  EXPECT_EQ(rig.Received(+Cmd::kWriteDsp), 0);
  // The token in a header is enough without an Origin, while the cookie alone got 403 above: a
  // browser attaches cookies by itself, but a custom header has to be set by the client on
  // purpose.
  EXPECT_EQ(Put(rig.port, "/api/v1/volume/music", json{{"value", 31}}, {{"X-RB482-Token", kToken}})
                .status,
            200);
  EXPECT_EQ(Put(rig.port, "/api/v1/volume/music", json{{"value", 32}},
                {{"Cookie", cookie}, {"Origin", Origin()}})
                .status,
            200);
  // The two accepted writes use different values, so reading 32 from the simulator proves that the
  // second one arrived too, not just the 31 before it.
  EXPECT_EQ(DecodedInt(SimParams(rig.sim), 4, 34), 32);
}

TEST_F(TokenRules, TheEventsSocketNeedsTheTokenToo) {
  // Three attempts: no token at all, the right cookie from a foreign origin, and the right cookie
  // from the service's own origin. Only the last may open, and it must then receive a snapshot
  // message.
  EXPECT_FALSE(EventsClient(rig.port).Open());
  EXPECT_FALSE(
      EventsClient(rig.port, {{"Cookie", "rb482d_token=" + kToken}, {"Origin", "http://x.y"}})
          .Open());
  EventsClient ok(rig.port, {{"Cookie", "rb482d_token=" + kToken}, {"Origin", Origin()}});
  ASSERT_TRUE(ok.Open());
  EXPECT_TRUE(ok.WaitFor([](const json& m) { return m["type"] == "snapshot"; }));
}

TEST(LoopbackRules, OtherOriginsAndHostNamesAreRefused) {
  ServiceRig rig;
  ASSERT_TRUE(rig.WaitConnected());
  const std::string port = std::to_string(rig.port);
  EXPECT_EQ(Get(rig.port, "/api/v1/status").status, 200);
  // A page elsewhere cannot write, and a name pointed at 127.0.0.1 cannot read.
  EXPECT_EQ(
      Put(rig.port, "/api/v1/volume/music", json{{"value", 3}}, {{"Origin", "http://evil.example"}})
          .status,
      403);
  // The connection still goes to the local port; only the Host header differs, so the refusal
  // rests on the name alone.
  EXPECT_EQ(Get(rig.port, "/api/v1/status", {{"Host", "evil.example:" + port}}).status, 403);
  EXPECT_EQ(Get(rig.port, "/api/v1/status", {{"Host", "localhost:" + port}}).status, 200);
  EXPECT_EQ(Put(rig.port, "/api/v1/volume/music", json{{"value", 4}},
                {{"Origin", "http://127.0.0.1:" + port}})
                .status,
            200);
}

TEST(ApiServerStart, AListenerThatNeedsATokenRefusesToStartWithout) {
  ServiceRig rig;
  ServerOptions o;
  o.address = "127.0.0.1";
  o.port = 0;
  o.require_token = true;
  // The rig only lends its room here. The options ask for a token but set none, so Start has to
  // fail and say why.
  ApiServer server(*rig.room, o);
  std::string error;
  EXPECT_FALSE(server.Start(error));
  EXPECT_FALSE(error.empty());
}

mode_t ModeOf(const std::string& path) {
  // Zeroed first, so a path that cannot be read yields mode 0 and fails the comparison instead of
  // giving a random value.
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 0777;
}

TEST(TokenFile, IsCreatedPrivateAndReadBack) {
  testing_support::TempDir dir;
  // Neither cfg nor cfg/rb482 exists yet, so the call has to create the directories as well as the
  // file.
  const std::string path = dir.File("cfg/rb482/rb482d.token");
  std::string token, error, note;
  ASSERT_TRUE(LoadOrCreateToken(path, token, error, &note)) << error;
  // 64 hex digits stand for 32 bytes.
  EXPECT_EQ(token.size(), 64u);
  EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(ModeOf(path), 0600u);
  EXPECT_EQ(ModeOf(dir.File("cfg/rb482")), 0700u);
  EXPECT_FALSE(note.empty());
  std::string again;
  // The second call finds the file and must return the same token. It also leaves out the note,
  // which is optional.
  ASSERT_TRUE(LoadOrCreateToken(path, again, error)) << error;
  EXPECT_EQ(again, token);
  // Another start makes another token.
  std::string other;
  ASSERT_TRUE(LoadOrCreateToken(dir.File("other.token"), other, error));
  EXPECT_NE(other, token);
}

TEST(TokenFile, AnOpenFileIsNarrowedAndBadOnesRefused) {
  testing_support::TempDir dir;
  const std::string open = dir.File("open.token");
  std::ofstream(open) << std::string(40, 'x') << "\n";
  ::chmod(open.c_str(), 0644);
  std::string token, error, note;
  ASSERT_TRUE(LoadOrCreateToken(open, token, error, &note)) << error;
  // An existing token need not look like a generated one: 40 times "x" is accepted, and the line's
  // newline is not part of it.
  EXPECT_EQ(token, std::string(40, 'x'));
  // A file others can read is not refused; its mode is tightened from 0644 to 0600 and the note
  // mentions the new mode.
  EXPECT_EQ(ModeOf(open), 0600u);
  EXPECT_NE(note.find("0600"), std::string::npos);

  const std::string link = dir.File("link.token");
  // The link points at the file that has just loaded well, so the refusal can only be due to the
  // link itself.
  ASSERT_EQ(::symlink(open.c_str(), link.c_str()), 0);
  EXPECT_FALSE(LoadOrCreateToken(link, token, error));
  const std::string weak = dir.File("weak.token");
  std::ofstream(weak) << "short\n";
  EXPECT_FALSE(LoadOrCreateToken(weak, token, error));
  // A directory in place of the file is refused as well.
  EXPECT_FALSE(LoadOrCreateToken(dir.path(), token, error));
}

TEST(TokenCompare, AndLoopbackAddresses) {
  EXPECT_TRUE(SameToken("abc", "abc"));
  EXPECT_FALSE(SameToken("abc", "abd"));
  EXPECT_FALSE(SameToken("abc", "abcd"));
  // Two empty tokens do not match, so an unset token cannot be met by a request that brings an
  // empty one.
  EXPECT_FALSE(SameToken("", ""));
  for (const char* a : {"127.0.0.1", "127.1.2.3", "::1", "localhost"})
    EXPECT_TRUE(IsLoopbackAddress(a)) << a;
  for (const char* a : {"0.0.0.0", "::", "192.168.1.5", "example.com"})
    EXPECT_FALSE(IsLoopbackAddress(a)) << a;
}

TEST(QrCode, EncodesTheLinkAsHalfBlocks) {
  const std::string qr = QrTerminalText("http://192.168.1.5:8048/?token=" + kToken);
  ASSERT_FALSE(qr.empty());
  // Square: as many characters per line as twice the number of lines, less one row.
  size_t lines = 0, width = 0;
  // Only text that ends in a newline is counted, so the last row needs one too.
  for (size_t at = 0, nl; (nl = qr.find('\n', at)) != std::string::npos; at = nl + 1) {
    ++lines;
    size_t chars = 0;
    // Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and are
    // skipped, so a half block of three bytes counts as one.
    for (size_t i = at; i < nl; ++i) chars += (uint8_t(qr[i]) & 0xC0) != 0x80;
    if (width == 0) width = chars;
    EXPECT_EQ(chars, width);
  }
  // Each text line shows two rows of the code, rounded up for an odd height: a width of 29 needs
  // 15 lines.
  EXPECT_EQ(lines, (width + 1) / 2);
  EXPECT_GE(width, 25u + 4u);
}

}  // namespace
}  // namespace rb482::service::testing
