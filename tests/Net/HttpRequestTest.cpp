/*
 * Tests HttpRequest against a local TestServer to which the platform layer redirects every
 * connection. Each route can be given a fault that shapes its reply. On failure, every output must
 * be left untouched. On success, the reply goes either into text or, in raw mode, into a caller
 * buffer limited by a capacity. A non-200 status is still a success, with the page as the reply.
 * Further tests check the POST the server receives and the port and flags chosen from the endpoint
 * prefix. A last test checks that each scrambled text unscrambles to the catalogue's plain text.
 */
#include "Net/HttpRequest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/TextHelpers.h"
#include "Net/OnlineTexts.h"
#include "platform/win32/WinInet.h"
#include "support/TestServer.h"
#include "tools/catalogue/Online.h"

namespace {

using testsupport::TestServer;
using Route = TestServer::Route;
using Fault = TestServer::Fault;
namespace online = catalogue::online;

// The explicit length of 17 keeps every byte, including the zero bytes, which text mode would cut
// off.
const std::string kImage("\x89PNG\r\n\x1a\n\0\x01\x02image", 17);

std::string PathOf(Route route) {
    const std::string common = online::kBannerCommonQuery;
    // Link and Image share the common query, and every other route uses the score path.
    switch (route) {
        case Route::Link: return std::string(online::kBannerLinkPiece) + "?" + common;
        case Route::Image: return std::string(online::kBannerImagePiece) + "?" + common;
        default: return online::kScorePath;
    }
}

class HttpRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Listening());
        server.SetBody(Route::Image, kImage);
        // Every connection goes to the local server for the length of each test.
        platform::SetNetRedirect(server.Address());
        // Short enough for the stalling and dripping server (its body takes
        // 6.6 s, a byte each 200 ms), long for the rest on a loaded machine.
        platform::SetNetTimeouts(5000, 1500, 4500);
        server.SetDripMs(200);
    }
    void TearDown() override {
        // Clears the redirect and the time-outs so that they do not carry into other tests.
        platform::SetNetRedirect("");
        platform::SetNetTimeouts(0, 0, 0);
    }
    TestServer server;
};

TEST_F(HttpRequestTest, RepliesAgainstTheServersModes) {
    const std::string link = "https://www.dunmarch.invalid/news";
    const std::string page404 = "<html><head><title>404</title>";
    struct Case {
        const char* what;
        Route route;
        Fault fault;
        bool raw;
        int capacity;
        bool ok;
        std::string reply;  // text, or the bytes in raw mode
        int status;
    } cases[] = {
        {"text", Route::Link, Fault::None, false, 0, true, link, 200},
        {"bytes", Route::Image, Fault::None, true, 17, true, kImage, 200},
        {"capacity one short", Route::Image, Fault::None, true, 16, false, "", 0},
        {"zero byte in text", Route::Link, Fault::ZeroByte, false, 0, true, link.substr(0, link.size() / 2), 200},
        {"zero byte in bytes", Route::Image, Fault::ZeroByte, true, 18, true,
         kImage.substr(0, 8) + std::string(1, '\0') + kImage.substr(8), 200},
        {"404 as text", Route::Link, Fault::NotFound, false, 0, true, page404, 404},
        {"500 as text", Route::Link, Fault::ServerError, false, 0, true, "<html><head><title>500</title>", 500},
        {"empty body as text", Route::Link, Fault::EmptyBody, false, 0, true, "", 200},
        {"empty body as bytes", Route::Image, Fault::EmptyBody, true, 0, true, "", 200},
        {"refused", Route::Link, Fault::Refuse, false, 0, false, "", 0},
        {"stall past the receive time-out", Route::Link, Fault::Stall, false, 0, false, "", 0},
        {"drip past the whole time-out", Route::Link, Fault::Drip, false, 0, false, "", 0},
        {"closed mid-body", Route::Link, Fault::CloseMidBody, false, 0, false, "", 0},
        {"over the 4 MiB limit", Route::Link, Fault::Oversize, false, 0, false, "", 0},
    };
    for (const Case& c : cases) {
        server.SetFault(c.route, c.fault);
        // The outputs start from sentinels ("untouched", 0xAB bytes, -7, -1), so that any write
        // made on a failure would show.
        std::string text = "untouched";
        std::vector<unsigned char> buffer(64, 0xAB);
        int length = -7;
        int status = -1;
        // A null buffer selects text mode. In raw mode the capacity bounds the body: 17 bytes fit
        // a capacity of 17 but not 16.
        const bool ok = HttpRequest(online::kBannerEndpoint, PathOf(c.route), "", text, c.raw ? buffer.data() : nullptr,
                                    &length, c.capacity, &status);
        // The fault is reset at once so that the next case starts from a normal reply.
        server.SetFault(c.route, Fault::None);
        EXPECT_EQ(c.ok, ok) << c.what;
        if (!c.ok) {
            EXPECT_EQ("untouched", text) << c.what;
            EXPECT_EQ(std::vector<unsigned char>(64, 0xAB), buffer) << c.what;
            EXPECT_EQ(-7, length) << c.what;
            EXPECT_EQ(-1, status) << c.what;
            continue;
        }
        EXPECT_EQ(c.status, status) << c.what;
        if (c.raw) {
            EXPECT_EQ("untouched", text) << c.what;
            ASSERT_EQ(static_cast<int>(c.reply.size()), length) << c.what;
            EXPECT_EQ(0, std::memcmp(c.reply.data(), buffer.data(), c.reply.size())) << c.what;
            // The sentinel byte just past the body proves that the capacity was not used as a
            // write length.
            EXPECT_EQ(0xAB, buffer[c.reply.size()]) << c.what << ": nothing written behind the body";
        } else if (c.status == 200) {
            EXPECT_EQ(c.reply, text) << c.what;
        } else {
            // Error pages are checked by their start only, since text.find must return 0.
            EXPECT_EQ(0u, text.find(c.reply)) << c.what << ": " << text;
        }
    }
}

TEST_F(HttpRequestTest, TheRequestCarriesItsVerbHeadersAndBody) {
    std::string reply;
    ASSERT_TRUE(HttpRequest(online::kScoreEndpoint, online::kScorePath, "not a payload", reply));
    EXPECT_EQ("<response result=\"0\" info=\"Refused: base64\"/>", reply);
    const std::vector<TestServer::Request> got = server.Requests(Route::Score);
    // Exactly one request reaches the score route, so the request is sent once and not retried.
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ("POST", got[0].method);
    EXPECT_EQ(online::kScorePath, got[0].target);
    EXPECT_EQ("not a payload", got[0].body);
    // The Host header carries the endpoint's host, not the redirect's address.
    EXPECT_NE(std::string::npos, got[0].headers.find(std::string("\r\nHost: scores.dunmarch.invalid")));
    EXPECT_NE(std::string::npos, got[0].headers.find(std::string("\r\nUser-Agent: ") + online::kAgentName + "\r\n"));
    EXPECT_NE(std::string::npos, got[0].headers.find(std::string("\r\n") + online::kHeaders));
}

TEST_F(HttpRequestTest, ThePrefixChoosesPortAndFlagsAtTheConnection) {
    // Not redirected: hosts under ".invalid" fail before any look-up.
    platform::SetNetRedirect("");
    struct Case {
        std::string endpoint;
        std::string host;
        int port;
        DWORD flags;
    } cases[] = {
        {"https://scores.dunmarch.invalid", "scores.dunmarch.invalid", 443, 0x4C00000},
        {"http://banner.dunmarch.invalid", "banner.dunmarch.invalid", 80, 0x4400000},
        {"ftp://banner.dunmarch.invalid", "", 80, 0x4400000},
        {"banner.dunmarch.invalid", "", 80, 0x4400000},
    };
    // An https prefix gives port 443 and an http prefix gives port 80. An ftp prefix or no prefix
    // gives an empty host, port 80 and the plain flags, and still fails before any network
    // attempt. No case reaches the server.
    for (const Case& c : cases) {
        std::string reply = "untouched";
        EXPECT_FALSE(HttpRequest(c.endpoint, "/x", "", reply)) << c.endpoint;
        EXPECT_EQ("untouched", reply);
        const platform::InternetConnectionRecord last = platform::LastInternetConnection();
        EXPECT_EQ(c.host, last.host) << c.endpoint;
        EXPECT_EQ(c.port, last.port) << c.endpoint;
        EXPECT_EQ(c.flags, last.flags) << c.endpoint;
        EXPECT_FALSE(last.networkAttempt) << c.endpoint;
    }
    EXPECT_EQ(0, server.Count(Route::Other));
}

TEST(OnlineTextsTest, EachScrambledTextIsTheCataloguesAndHoldsNoZeroByte) {
    namespace texts = Net::texts;
    const struct {
        const char* scrambled;
        size_t size;
        const char* plain;
    } cases[] = {
        {texts::kSecurePrefix, sizeof(texts::kSecurePrefix), online::kSecurePrefix},
        {texts::kPlainPrefix, sizeof(texts::kPlainPrefix), online::kPlainPrefix},
        {texts::kAgentName, sizeof(texts::kAgentName), online::kAgentName},
        {texts::kHeaders, sizeof(texts::kHeaders), online::kHeaders},
        {texts::kVerb, sizeof(texts::kVerb), online::kVerb},
    };
    for (const auto& c : cases) {
        // strlen equal to size − 1 means no zero byte before the end. The plain text must come
        // from ScrambleString and must differ from the stored form.
        EXPECT_EQ(c.size - 1, std::strlen(c.scrambled)) << c.plain;
        EXPECT_EQ(c.plain, ScrambleString(c.scrambled));
        EXPECT_NE(c.plain, std::string(c.scrambled));
    }
}

}  // namespace
