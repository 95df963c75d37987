// The score request's payload and built-in texts, and the judging of the score
// server's replies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Battle/BattleMessageBoxes.h"
#include "Classes/Battle/GameWindow.h"
#include "Classes/Battle/HighscoreTable.h"
#include "Classes/Online/OnlineServers.h"
#include "Classes/Online/ScorePayload.h"
#include "Core/Service.h"
#include "Core/TextHelpers.h"
#include "IO/MemoryStream.h"
#include "support/TestServer.h"
#include "tools/catalogue/Online.h"

namespace {

using Morvane::GameWindow;

// Takes the place of the battle message boxes in the service registry. Close counts its calls, so
// each parse can be checked to close the wait box exactly once. ShowMessage keeps each "layout:
// text" line in order and reports success. The summary and warning calls do nothing and report
// false.
class RecordingBoxes : public BattleMessageBoxes {
public:
    bool ShowSummary() override { return false; }
    void SetSummaryAttackText(const std::wstring&) override {}
    void SetSummaryInfoText(const std::wstring&) override {}
    bool ShowWarning(const std::wstring&) override { return false; }
    void Close() override { ++closed; }
    bool ShowMessage(const std::string& layout, const std::string& text) override {
        shown.push_back(layout + ": " + text);
        return true;
    }
    int closed = 0;
    std::vector<std::string> shown;
};

// SetUp registers boxes_ before each test and TearDown removes it, so every box the parsers open
// or close lands in this test's own recorder. The member outlives TearDown, so the registry never
// points at a destroyed object.
class ScoreReplyTest : public ::testing::Test {
protected:
    void SetUp() override { Service<BattleMessageBoxes>::Register(&boxes_); }
    void TearDown() override { Service<BattleMessageBoxes>::Unregister(); }
    RecordingBoxes boxes_;
};

// Every field gets its own value, so a swapped pair would show in the decoded comparison. The time
// is negative, and the demo is built with an explicit length of 8 so that its zero byte and the
// "body" after it stay in the payload.
ScorePayload SamplePayload() {
    ScorePayload payload;
    payload.email = "keeper@example.org";
    payload.playerName = "Harrowmere";
    payload.mapName = "Ashfold";
    payload.score = 4711;
    payload.wave = 3;
    payload.deviceChecksum = 0x0123456789ABCDEFull;
    payload.time = -5;
    payload.language = 2;
    payload.loadCount = 1;
    payload.demo = std::string("DEM\0body", 8);
    return payload;
}

TEST(ScorePayloadTest, FieldsInOrderScrambledWithItsLengthAndEncoded) {
    const ScorePayload payload = SamplePayload();
    MemoryStream stream;
    // Write reports success as 1; the buffer is only read after that.
    ASSERT_EQ(1, payload.Write(stream));
    int length = 0;
    const char* bytes = stream.GetBuffer(length);
    ASSERT_GE(length, 8);
    EXPECT_EQ(std::string("\x00\x52\x43\x53\xE9\x03\x00\x00", 8), std::string(bytes, 8));
    // Field 3 is the e-mail, field 4 the name, each a length and its bytes.
    EXPECT_EQ(std::string("\x12\x00\x00\x00keeper@example.org\x0A\x00\x00\x00Harrowmere", 36),
              std::string(bytes + 8, 36));
    // 8 + 22 + 14 + 11 + 3 x 4 + 8 + 3 x 4 + 12.
    EXPECT_EQ(99, length);

    // The server's decoder undoes key, scramble and Base64 and checks every field.
    const testsupport::TestServer::Score decoded = testsupport::TestServer::DecodeScore(EncodeScorePayload(payload));
    // On a refusal, the decoder's failed text is printed beside the expectation to name the field
    // that did not match.
    EXPECT_TRUE(decoded.accepted) << decoded.failed;
    EXPECT_EQ(payload.email, decoded.email);
    EXPECT_EQ(payload.playerName, decoded.name);
    EXPECT_EQ(payload.mapName, decoded.map);
    EXPECT_EQ(payload.score, decoded.score);
    EXPECT_EQ(payload.wave, decoded.wave);
    EXPECT_EQ(payload.deviceChecksum, decoded.deviceChecksum);
    EXPECT_EQ(payload.time, decoded.time);
    EXPECT_EQ(payload.language, decoded.language);
    EXPECT_EQ(payload.loadCount, decoded.loadCount);
    EXPECT_EQ(payload.demo, decoded.demo);
}

TEST(OnlineServersTest, EachScrambledTextIsTheCataloguesAndHoldsNoZeroByte) {
    namespace texts = online::texts;
    namespace plain = catalogue::online;
    // The size is taken with sizeof on the array, so it counts the terminating zero.
    struct Case {
        const char* scrambled;
        size_t size;
        const char* plain;
    } cases[] = {
        {texts::kScoreEndpoint, sizeof(texts::kScoreEndpoint), plain::kScoreEndpoint},
        {texts::kScorePath, sizeof(texts::kScorePath), plain::kScorePath},
        {texts::kBannerEndpoint, sizeof(texts::kBannerEndpoint), plain::kBannerEndpoint},
        {texts::kBannerLinkPiece, sizeof(texts::kBannerLinkPiece), plain::kBannerLinkPiece},
        {texts::kBannerImagePiece, sizeof(texts::kBannerImagePiece), plain::kBannerImagePiece},
        {texts::kBannerFallbackPiece, sizeof(texts::kBannerFallbackPiece), plain::kBannerFallbackPiece},
        {texts::kBannerCommonQuery, sizeof(texts::kBannerCommonQuery), plain::kBannerCommonQuery},
        {texts::kBannerNamePiece, sizeof(texts::kBannerNamePiece), plain::kBannerNamePiece},
    };
    for (const Case& c : cases) {
        // A zero byte inside the scrambled text would cut the string short, so its length would
        // fall below sizeof minus one.
        EXPECT_EQ(c.size - 1, std::string(c.scrambled).size()) << c.plain;
        EXPECT_EQ(c.plain, ScrambleString(c.scrambled));
        // The scrambled form must differ from the catalogue's plain text, so no text sits in the
        // build unscrambled.
        EXPECT_NE(c.plain, std::string(c.scrambled));
    }
}

TEST_F(ScoreReplyTest, SubmitRepliesGiveTheirResultAndPrintTheirText) {
    // Each case gives whether the request was sent, the reply body, the expected verdict and the
    // exact text printed to stdout.
    struct Case {
        bool sent;
        const char* reply;
        bool accepted;
        const char* printed;
    } cases[] = {
        {true, "<response result=\"1\" info=\"Score received\"/>", true, ""},
        {true, "<response result=\"0\" info=\"Too late\"/>", false, "Too late"},
        {true, "<response info=\"No result\"/>", false, "No result"},
        {true, "<response result=\"0\"/>", false, ""},
        {true, "<?xml version=\"1.0\"?><response result=\"1\" info=\"x\"/>", false,
         "Error getting info from server (1)"},
        {true, "<!-- first --><response result=\"1\"/>", false, "Error getting info from server (1)"},
        {true, "<html><body>500</body></html>", false, "Error getting info from server (1)"},
        {true, "", false, "Error getting info from server (2)"},
        {true, "Internal error <<", false, "Error getting info from server (2)"},
        {true, "<response result=\"0\" info=\"100% %s%n full\"/>", false, "100% %s%n full"},
        {false, "<response result=\"1\"/>", false, "Error connecting to server (3)"},
    };
    // The expected count rises by one per case, so every call closes the wait box once, whether it
    // accepts, refuses or never connected.
    int closed = 0;
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        const bool accepted = GameWindow::ParseSubmitReply(c.sent, c.reply);
        // The "100% %s%n full" case must come back verbatim, so the info text is printed as it
        // stands and not read as a format.
        EXPECT_EQ(c.printed, testing::internal::GetCapturedStdout()) << c.reply;
        EXPECT_EQ(c.accepted, accepted) << c.reply;
        EXPECT_EQ(++closed, boxes_.closed) << "the wait box closes: " << c.reply;
    }
    // The form's three-argument call ignores the spare text.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(GameWindow::ParseSubmitReply(true, "<response result=\"0\"/>", "<response result=\"7\"/>"));
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    // No case in this test opens a message box; the submit replies only print.
    EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(ScoreReplyTest, HighscoreListsFillTheRowsAndShowTheMessage) {
    // The single stale row shows that a successful list replaces the rows rather than appending to
    // them.
    std::vector<HighscoreEntry> rows(1, HighscoreEntry("stale", 1));
    HighscoreEntry own;
    // The unknown <other/> element is passed over. Listed rows get position -1, while the own
    // entry takes its pos attribute. showmsgboxtext="1" opens msgboxtext in the MsgBox.xml layout.
    EXPECT_TRUE(GameWindow::ParseHighscoreReply(
        true,
        "<list><response result=\"1\" showmsgboxtext=\"1\" msgboxtext=\"Top two\"/>"
        "<highscore login=\"Ada\" score=\"900\"/><other/><highscore login=\"Bo\" score=\"800\"/>"
        "<ownhighscore pos=\"7\" login=\"Me\" score=\"100\"/></list>",
        rows, own));
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ(-1, rows[0].position);
    EXPECT_EQ("Ada", rows[0].name);
    EXPECT_EQ(900, rows[0].score);
    EXPECT_EQ("Bo", rows[1].name);
    EXPECT_EQ(7, own.position);
    EXPECT_EQ("Me", own.name);
    EXPECT_EQ(100, own.score);
    EXPECT_EQ(std::vector<std::string>{"MsgBox.xml: Top two"}, boxes_.shown);

    // A failed request keeps the rows and says so; a reply without "response" says (5).
    EXPECT_FALSE(GameWindow::ParseHighscoreReply(false, "", rows, own));
    EXPECT_EQ(2u, rows.size());
    EXPECT_FALSE(GameWindow::ParseHighscoreReply(true, "<list/>", rows, own));
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ((std::vector<std::string>{"MsgBox.xml: Top two", "MsgBox.xml: Error connecting to server",
                                        "MsgBox.xml: Error getting info from server (5)"}),
              boxes_.shown);
    // One close for each of the three calls, successful or not.
    EXPECT_EQ(3, boxes_.closed);
}

// A well-formed reply of the given length: the text between head and tail made of
// the unit repeated, then filled up with "x".
std::string ReplyOfLength(const std::string& head, const std::string& unit, const std::string& tail, size_t length) {
    // Units are added while a whole one still fits before the tail, then "x" fills the rest. For
    // example, with head "ab", unit "xyz", tail "c" and length 8: "abxyz" (5+3+1 = 9 > 8 stops),
    // then 8-5-1 = 2 "x" give "abxyzxx" plus "c", 8 bytes.
    std::string reply = head;
    while (reply.size() + unit.size() + tail.size() <= length) reply += unit;
    // Head plus tail must not exceed length; otherwise this size_t subtraction wraps around.
    reply.append(length - reply.size() - tail.size(), 'x');
    return reply + tail;
}

// A reply is read whatever its length, up to the transport's 4 MiB; only the reader's
// check refuses one, when its character references would cost too much to read.
TEST_F(ScoreReplyTest, RepliesOfAnyLengthAreReadUnlessTheCheckRefusesThem) {
    const std::string head = "<response result=\"1\" info=\"";
    const std::string tail = "\"/>";
    // 4 << 20 = 4,194,304 bytes.
    const size_t transportLimit = 4u << 20;
    struct Case {
        std::string reply;
        bool accepted;
        const char* printed;
    } cases[] = {
        {ReplyOfLength(head, "x", tail, transportLimit), true, ""},
        {ReplyOfLength(head, "&#38;", tail, 15000), true, ""},
        {ReplyOfLength(head, "&#38;", tail, transportLimit), false, "Error getting info from server (2)"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(c.accepted, GameWindow::ParseSubmitReply(true, c.reply)) << c.reply.size();
        EXPECT_EQ(c.printed, testing::internal::GetCapturedStdout()) << c.reply.size();
    }
    // Each of the three cases closed the wait box once.
    EXPECT_EQ(3, boxes_.closed);

    // A list of 3,000 rows is read whole.
    std::string list = "<list><response result=\"1\" showmsgboxtext=\"1\" msgboxtext=\"Top\"/>";
    // Scores count down from 9000, so row 2999, the last, holds 6001.
    for (int row = 0; row < 3000; ++row)
        list += "<highscore login=\"Player" + std::to_string(row) + "\" score=\"" + std::to_string(9000 - row) + "\"/>";
    list += "<ownhighscore pos=\"2\" login=\"Me\" score=\"1\"/></list>";
    // This ensures the list really exceeds 100,000 bytes, so the test covers a large reply.
    ASSERT_GT(list.size(), 100000u);
    std::vector<HighscoreEntry> rows;
    HighscoreEntry own;
    EXPECT_TRUE(GameWindow::ParseHighscoreReply(true, list, rows, own));
    ASSERT_EQ(3000u, rows.size());
    EXPECT_EQ("Player2999", rows.back().name);
    EXPECT_EQ(6001, rows.back().score);
    EXPECT_EQ(2, own.position);
    EXPECT_EQ((std::vector<std::string>{"MsgBox.xml: Top"}), boxes_.shown);
}

}  // namespace
