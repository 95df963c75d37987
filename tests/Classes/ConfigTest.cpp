/*
 * Tests Config::Read by writing a small XML document into a scratch folder and checking the fields
 * it fills. The fixture swaps in an assertion handler that collects each failed condition and its
 * message in g_failed, so a test can check which checks tripped without stopping the read. SetUp
 * installs that handler and TearDown puts the earlier one back. The cases cover resource roots and
 * the folders joined to them, maps, spells, colours, spawn point types, the site triples, numbers
 * held inside their range, and files that are missing, empty or damaged.
 */
#include "Classes/Dictionary/Config/Config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Assert.h"
#include "support/ScratchFolder.h"

namespace {

// One tripped assertion: the condition's text and the message given with it.
struct Failed {
    std::string condition, message;
};
// Shared between the handler and the tests; SetUp clears it, so each test sees only its own
// failures.
std::vector<Failed> g_failed;

// Matches the handler signature; the file and line arguments are dropped because the tests compare
// only the condition and the message.
void Record(const char* condition, const char* message, const char*, int) { g_failed.push_back({condition, message}); }

// Reads a document written to a scratch file, recording failed assertions.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_failed.clear();
        // The earlier handler is kept so TearDown can restore it once the test ends.
        previous_ = SetAssertionHandler(&Record);
    }
    void TearDown() override { SetAssertionHandler(previous_); }

    bool Read(const std::string& body) {
        // Each call rewrites the same config.xml and reads it into the same config object, so a
        // test that reads twice resets config itself when it needs a clean start.
        return config.Read(tmp.Write("config.xml", "<config>\n" + body + "</config>\n").c_str());
    }

    ScratchFolder tmp;
    Config config;

private:
    AssertionHandler previous_ = nullptr;
};

// Gives the graphics root "Res/" and the common root "Common/" that the folder cases are joined
// onto.
const char kRoots[] = "<resource-pc p=\"Res/\"/><resource-common p=\"Common/\"/>\n";

}  // namespace

TEST_F(ConfigTest, FolderJoinedToItsRootByTheFlag) {
    struct Case {
        const char* element;
        const char* flag;
        // Pointer to the PathSet field the element should fill, so one loop can check every folder
        // element.
        std::string Config::PathSet::*member;
        const char* expected;
    } cases[] = {
        {"textures", "1", &Config::PathSet::TexturesPath, "Res/Textures/"},
        {"textures", "0", &Config::PathSet::TexturesPath, "Textures/"},
        {"ui", "1", &Config::PathSet::UiPath, "Res/Textures/"},
        {"uitexture", "2.5", &Config::PathSet::UiTexturePath, "Res/Textures/"},  // any non-zero number
        {"videos", "0.9", &Config::PathSet::VideosPath, "Textures/"},            // truncated to 0
        {"fonts", "1", &Config::PathSet::FontsPath, "Res/Textures/"},
        {"meshes", "1", &Config::PathSet::MeshesPath, "Res/Textures/"},
        {"mapviews", "1", &Config::PathSet::MapViewsPath, "Res/Textures/"},
        {"language", "1", &Config::PathSet::LanguagePath, "Common/Textures/"},  // common root
        {"logic", "1", &Config::PathSet::LogicPath, "Common/Textures/"},
        {"sounds", "1", &Config::PathSet::SoundsPath, "Common/Textures/"},
        {"maps", "1", &Config::PathSet::MapsPath, "Common/Textures/"},
        {"waves", "1", &Config::PathSet::WavesPath, "Common/Textures/"},
        {"defenders", "1", &Config::PathSet::DefendersPath, "Common/Textures/"},
        {"attackers", "1", &Config::PathSet::AttackersPath, "Common/Textures/"},
        {"weapons", "1", &Config::PathSet::WeaponsPath, "Common/Textures/"},
        {"anims", "1", &Config::PathSet::AnimsPath, "Common/Textures/"},
        {"particles", "1", &Config::PathSet::ParticlesPath, "Common/Textures/"},
        {"Textures", "1", &Config::PathSet::TexturesPath, ""},  // names are case-sensitive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " " + c.flag);
        // Reset before each case so that a field set by an earlier case cannot make a later one
        // pass; the uppercase "Textures" case relies on TexturesPath starting empty.
        config = Config();
        // The first attribute is the flag and the second the text, whatever their names.
        ASSERT_TRUE(Read(std::string(kRoots) + "<" + c.element + " any=\"" + c.flag + "\" other=\"Textures/\"/>\n"));
        // Worked example: textures with flag "1" gives "Res/" + "Textures/", while with "0" the
        // text stands alone; language with "1" gives "Common/" + "Textures/".
        EXPECT_EQ(c.expected, config.Paths.*c.member);
    }
    // Every case sets both roots before its folder, so no folder check should trip.
    EXPECT_TRUE(g_failed.empty());
}

TEST_F(ConfigTest, RootsByFirstAttributeAndLaterValuesWin) {
    // Root elements are read by their first attribute whatever its name, so resource-ipad takes
    // "P/" and its z attribute is ignored.
    ASSERT_TRUE(
        Read("<resource-iphone a=\"I/\"/><resource-iphone4 x=\"I4/\"/><resource-ipad y=\"P/\" z=\"no\"/>"
             "<resource-pc q=\"Old/\"/><resource-mac m=\"M/\"/><resource-common c=\"C/\"/>"
             "<textures f=\"1\" t=\"T/\"/><resource-pc q=\"New/\"/><fonts f=\"1\" t=\"F/\"/>"
             "<resource-common/>"));
    const Config::PathSet& p = config.Paths;
    EXPECT_EQ("I/", p.ResourcesIphonePath);
    EXPECT_EQ("I4/", p.ResourcesIphone4Path);
    EXPECT_EQ("P/", p.ResourcesIpadPath);
    // The second resource-pc replaces the first.
    EXPECT_EQ("New/", p.ResourcesPcPath);
    EXPECT_EQ("M/", p.ResourcesMacPath);
    EXPECT_EQ("", p.ResourcesCommonPath);  // a root element without attributes empties it
    EXPECT_EQ("Old/T/", p.TexturesPath);   // a folder takes the root as it stood then
    EXPECT_EQ("New/F/", p.FontsPath);
}

TEST_F(ConfigTest, FolderBeforeItsRootFailsTheAssertion) {
    // "language" needs the graphics root although it is joined to the common one.
    ASSERT_TRUE(
        Read("<resource-common c=\"Common/\"/><language f=\"1\" t=\"lang/\"/><logic f=\"1\" t=\"L/\"/>"
             "<resource-pc p=\"Res/\"/>"));
    // Only language trips the check: logic, also read before resource-pc, is joined to the common
    // root without asserting on the graphics one.
    ASSERT_EQ(1u, g_failed.size());
    EXPECT_NE(std::string::npos, g_failed[0].condition.find("graphics_resources_path"));
    EXPECT_EQ("IPHONE OR IPAD RESOURCES PATH EMPTY OR DOESNT EXISTS", g_failed[0].message);
    // The failed assertion does not stop the read; the path is still stored, joined to the common
    // root that was set.
    EXPECT_EQ("Common/lang/", config.Paths.LanguagePath);
    EXPECT_EQ("Common/L/", config.Paths.LogicPath);

    g_failed.clear();
    // Reset so the common root set above is gone for the second document.
    config = Config();
    // Without the common root: the assertion names it; stored joined to the empty root.
    ASSERT_TRUE(Read("<resource-pc p=\"Res/\"/><sounds f=\"1\" t=\"S/\"/><ui f=\"1\" t=\"U/\"/>"));
    ASSERT_EQ(1u, g_failed.size());
    // sounds asserts on the missing common root; ui has its graphics root and adds no failure,
    // which is why exactly one is expected.
    EXPECT_NE(std::string::npos, g_failed[0].condition.find("Paths.ResourcesCommonPath"));
    EXPECT_EQ("S/", config.Paths.SoundsPath);
    EXPECT_EQ("Res/U/", config.Paths.UiPath);
}

TEST_F(ConfigTest, MapsSpellsColoursSpawnPointsAndEndpoints) {
    ASSERT_TRUE(
        Read("<list><map name=\"Harrowmere\"/><map n=\"Second\"/></list>"
             "<attack type=\"firestorm\" weapon=\"10\" price=\"100\" cooldown=\"30\"/>"
             "<attack cooldown=\"5.9\" price=\"3.9\" weapon=\"11\" type=\"firestorm\"/>"
             "<attack type=\"firestorm\" weapon=\"12\" price=\"300\"/>"
             "<attack type=\"slowdown\" weapon=\"1\" price=\"2\" cooldown=\"3\"/>"
             "<attack type=\"lightning\" weapon=\"7\" price=\"8\" cooldown=\"9\"/>"
             "<attack type=\"Firestorm\" weapon=\"99\"/><attack weapon=\"98\"/>"
             "<color name=\"Red\" r=\"300\" g=\"-1\" b=\"12.8\"/><color a=\"5\" name=\"x\"/><color/>"
             "<spawnpointtype t=\"1\" v=\"20\"/><spawnpointtype t=\"1\" v=\"30\"/><spawnpointtype/>"
             "<submission a=\"http://127.0.0.1/s\" b=\"key\" c=\"ignored\"/>"
             "<website x=\"X\" y=\"Y\" z=\"Z\"/><bannersite u=\"1\" v=\"2\" w=\"http://127.0.0.1/b\"/>"
             "<interface a=\"\" b=\"\" c=\"hud.dds\"/>"));
    // Map names come from the first attribute of each map inside list, whether it is called "name"
    // or "n".
    EXPECT_EQ((std::vector<std::string>{"Harrowmere", "Second"}), config.Maps);

    // Spell attributes are found by name: the second attack lists them in another order and still
    // reads weapon 11. Types must match exactly, so "Firestorm" and an attack with no type are
    // dropped.
    ASSERT_EQ(3u, config.Spells[Config::kFirestorm].size());  // file order; other types dropped
    const SpellDefinition& level1 = config.Spells[Config::kFirestorm][1];
    EXPECT_EQ(11, level1.weapon);
    EXPECT_EQ(3, level1.price);  // truncated toward zero
    EXPECT_EQ(5, level1.cooldown);
    // A missing cooldown reads as 0.
    EXPECT_EQ(0, config.Spells[Config::kFirestorm][2].cooldown);
    ASSERT_EQ(1u, config.Spells[Config::kSlowdown].size());
    EXPECT_EQ(3, config.Spells[Config::kSlowdown][0].cooldown);
    ASSERT_EQ(1u, config.Spells[Config::kLightning].size());
    EXPECT_EQ(7, config.Spells[Config::kLightning][0].weapon);

    ASSERT_EQ(3u, config.Colors.size());
    EXPECT_EQ("Red", config.Colors[0].name);
    // Worked channels: 300 - 256 = 44, -1 wraps to 255, and 12.8 truncates to 12. None of this
    // counts as a held value, which is why HeldValues stays empty below.
    EXPECT_EQ(Color(44, 255, 12, 0), config.Colors[0].color);  // low bytes; no "a" is transparent
    EXPECT_EQ(Color(0, 0, 0, 5), config.Colors[1].color);
    // An empty color element still adds an entry, with an empty name.
    EXPECT_EQ("", config.Colors[2].name);

    ASSERT_EQ(3u, config.SpawnPointTypes.size());
    // Repeated types are all kept in file order, and an empty element gives type 0.
    EXPECT_EQ(30, config.SpawnPointTypes[1].value);
    EXPECT_EQ(0, config.SpawnPointTypes[2].type);

    // Submission takes the first two attributes by position; the third is ignored.
    EXPECT_EQ("http://127.0.0.1/s", config.Submission[0]);
    EXPECT_EQ("key", config.Submission[1]);
    // The third attribute comes first, then the first and the second.
    EXPECT_EQ("Z", config.Website.first);
    EXPECT_EQ("X", config.Website.second);
    EXPECT_EQ("Y", config.Website.third);
    // As with the website, BannerSite.first is the third attribute.
    EXPECT_EQ("http://127.0.0.1/b", config.BannerSite.first);
    // Here the first two attributes are empty, and first still gets the third one's text.
    EXPECT_EQ("hud.dds", config.Interface.first);
    EXPECT_TRUE(config.HeldValues.empty());
    EXPECT_TRUE(g_failed.empty());
}

// A number out of its range is held at the nearer end and named, on the standard error
// and in the record, so the data check can count it; the next read starts afresh.
TEST_F(ConfigTest, HeldNumbersAreNamed) {
    // The held-value lines also go to the standard error, which is captured here so they can be
    // checked.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(
        Read("<attack type=\"firestorm\" weapon=\"1\" price=\"-2147483648\" cooldown=\"1e30\"/>"
             "<spawnpointtype t=\"1\" v=\"-101\"/>"));
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string file = tmp / "config.xml";
    // Each line names the file, the element and the attribute, the value as read, and where it was
    // held. 1e30 first becomes 2147483647 and is then held at 1000000. The spawn point attribute
    // is named by a number rather than by a quoted name.
    const std::vector<std::string> expected = {
        file + ": <attack> attribute \"price\" -2147483648 held at 0",
        file + ": <attack> attribute \"cooldown\" 2147483647 held at 1000000",
        file + ": <spawnpointtype> attribute 1 -101 held at -100",
    };
    EXPECT_EQ(expected, config.HeldValues);
    // Each line must appear on the standard error followed by a newline.
    for (const std::string& line : expected) EXPECT_NE(std::string::npos, said.find(line + "\n")) << said;
    ASSERT_EQ(1u, config.Spells[Config::kFirestorm].size());
    // The held value, not the one read, is what gets stored.
    EXPECT_EQ(0, config.Spells[Config::kFirestorm][0].price);
    EXPECT_EQ(1000000, config.Spells[Config::kFirestorm][0].cooldown);
    EXPECT_EQ(-100, config.SpawnPointTypes.at(0).value);

    // -100 is the low end itself, so it is kept unchanged; the new read empties HeldValues instead
    // of carrying the earlier lines.
    ASSERT_TRUE(Read("<spawnpointtype t=\"1\" v=\"-100\"/>"));
    EXPECT_TRUE(config.HeldValues.empty());
}

TEST_F(ConfigTest, MissingEmptyOrMalformedFilesAreReported) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(config.Read((tmp / "absent.xml").c_str()));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("file not found"));
    // A failed read leaves the paths as they were.
    EXPECT_TRUE(config.Paths.TexturesPath.empty());

    testing::internal::CaptureStderr();
    // An empty file is refused with its own message.
    EXPECT_FALSE(config.Read(tmp.Write("empty.xml", "").c_str()));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("no elements"));

    // A damaged document is refused as a missing one: nothing of it is kept, and
    // the reader's line names the file and the line of the fault.
    struct Damaged {
        const char* text;
        const char* where;
    } damaged[] = {
        {"<config><resource-pc p=\"Res/\"/><textures f=\"1\" t=\"T/\"/>\n<maplist><map name=\"A\"/>", "line 2"},
        {"<a b>", "line 1"},
        {"<config>\n<resource-pc p=\"Res/\"/><!-- x", "line 2"},
        {"<!x>", "line 1"},
        {"< ", "line 1"},
    };
    for (const Damaged& d : damaged) {
        // A new Config for each case, so nothing from a previous case can hide a value kept by
        // this one.
        Config fresh;
        testing::internal::CaptureStderr();
        // Writing cut.xml replaces the previous case's text.
        EXPECT_FALSE(fresh.Read(tmp.Write("cut.xml", d.text).c_str())) << d.text;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, said.find(std::string("cut.xml: ") + d.where)) << said;
        // Even elements read before the fault, such as resource-pc in the first case, are not
        // kept.
        EXPECT_TRUE(fresh.Paths.ResourcesPcPath.empty()) << d.text;
        EXPECT_TRUE(fresh.Maps.empty()) << d.text;
    }
    // g_failed was not cleared after the missing and empty files, so matching the damaged count
    // alone shows that those two refusals tripped no assertion.
    EXPECT_EQ(std::size(damaged), g_failed.size()) << "each refusal fails the open check";
    g_failed.clear();
    EXPECT_TRUE(g_failed.empty());
}
