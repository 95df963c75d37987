/*
 * Exercises GameDictionary and its DictionaryXml reader against game-data files written into a
 * scratch folder: the folder scan behind Load, how each Read method refuses damaged or missing
 * files, and the shared rules for reading records. Those rules are that fields carry over between
 * records, the first record of a repeated key wins, and numbers are truncated and held within
 * bounds. Before each test the fixture points every Config path at a sub-folder of the scratch
 * folder, so files written under those names are what Load and ReadMaps find. Tests read the
 * dictionary's notes through SkippedMentions and count raised assertions through the recorder.
 */
#include "Classes/Dictionary/GameDictionary/GameDictionary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "Classes/Dictionary/Config/Config.h"
#include "Classes/Dictionary/GameDictionary/DictionaryXml.h"
#include "Core/Assert.h"
#include "support/AssertionRecorder.h"
#include "support/ScratchFolder.h"

namespace {

// Game-data files written into a scratch folder with one sub-folder per kind, and a
// Config naming them.
class GameDictionaryTest : public ::testing::Test {
protected:
    // Runs before each test. Every path ends in a separator because the scan joins folder and file
    // name directly; the scan-failure test shows what happens when one is dropped.
    void SetUp() override {
        Config::PathSet& p = config.Paths;
        p.WavesPath = tmp / "waves/";
        p.MapsPath = tmp / "maps/";
        p.WeaponsPath = tmp / "weapons/";
        p.AttackersPath = tmp / "attackers/";
        p.DefendersPath = tmp / "defenders/";
        p.MapViewsPath = tmp / "mapviews/";
    }

    // Returns the full path of the written file, which the Read tests pass straight to the reader
    // under test.
    std::string Write(const std::string& name, const std::string& body) { return tmp.Write(name, body); }

    // Substring match over the dictionary's skipped list, so callers pass a distinctive fragment
    // of a note rather than its whole text.
    bool SkippedMentions(const std::string& text) const {
        for (const std::string& line : dictionary.GetSkipped())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    // Collects the assertions raised by the code under test. Tests that expect a clean run check
    // that it stays empty; others count the open failures.
    AssertionRecorder assertions_;
    ScratchFolder tmp;
    Config config;
    GameDictionary dictionary;
};

// Builds one weapon element with a fixed class. extra goes between its tags, so callers insert
// child elements such as stats; Weapon(3, "HEAL") gives id 3, kind HEAL and no children.
std::string Weapon(int id, const char* kind = "DAMAGE", const char* extra = "") {
    return "<weapon id=\"" + std::to_string(id) + "\" kind=\"" + kind + "\" class=\"CLOSE\">" + extra + "</weapon>\n";
}

// Opening tag shared by defender tests. Callers append the children and the closing tag
// themselves.
const char kDefenderStart[] =
    "<defender id=\"D\" type=\"Fighter\" flags=\"\" mesh=\"d.pod\" attackanimation=\"strike_1\">\n";

}  // namespace

// ---- folder scan ----------------------------------------------------------------------

TEST_F(GameDictionaryTest, ScanReadsEveryNameContainingXmlInListOrder) {
    Write("weapons/a.xml", Weapon(1) + Weapon(3, "HEAL"));
    Write("weapons/b.xml.bak", Weapon(2) + Weapon(3, "SLOWDOWN"));  // 3 repeats: dropped
    Write("weapons/c.XML", Weapon(4));                              // upper-case ending: not read
    Write("weapons/notes.txt", Weapon(5));

    // Load reads every configured folder. A name is read when it contains the lower-case text xml,
    // so b.xml.bak is read and c.XML is not. Files are taken in list order, and a.xml comes first,
    // which is why id 3 keeps HEAL from a.xml rather than SLOWDOWN from b.xml.bak.
    EXPECT_TRUE(dictionary.Load(config));
    EXPECT_NE(nullptr, dictionary.FindWeapon(1));
    EXPECT_NE(nullptr, dictionary.FindWeapon(2));
    EXPECT_EQ(nullptr, dictionary.FindWeapon(4));
    EXPECT_EQ(nullptr, dictionary.FindWeapon(5));
    ASSERT_NE(nullptr, dictionary.FindWeapon(3));
    EXPECT_EQ(kWeaponHeal, dictionary.FindWeapon(3)->kind);
    // A name that is not read is reported in the notes, not passed over silently.
    EXPECT_TRUE(SkippedMentions("notes.txt"));
    EXPECT_TRUE(SkippedMentions("\"attackers\""));  // the empty folders are reported
    // Skipped names and empty folders are only noted; neither raises an assertion.
    EXPECT_TRUE(assertions_.Messages().empty());
}

TEST_F(GameDictionaryTest, ScanStopsAtTheFirstFileThatCannotBeOpened) {
    Write("weapons/a.xml", Weapon(1));
    Write("attackers/a.xml",
          "<attacker id=\"A\" type=\"Fighter\" flags=\"\" mesh=\"a.pod\" attackanimation=\"x\"></attacker>");
    // Without its separator every path is the folder glued to the name.
    config.Paths.WeaponsPath = tmp / "weapons";

    // The file name is joined straight onto weapons, so the open fails and Load returns false.
    // Attackers come later and are never read, so one failed open stops the whole scan.
    EXPECT_FALSE(dictionary.Load(config));
    // Exactly one assertion: the scan raises nothing more after the first failure.
    ASSERT_EQ(1u, assertions_.Messages().size());
    EXPECT_STREQ("Could not open file for reading", assertions_.Messages()[0].c_str());
    EXPECT_TRUE(dictionary.GetWeapons().empty());
    EXPECT_TRUE(dictionary.GetAttackers().empty());  // never reached
}

TEST_F(GameDictionaryTest, ReadersReturnFalseForAMissingOrDamagedFile) {
    // An empty file counts as an empty document for the wave and map readers, which return true
    // and add nothing.
    const std::string empty = Write("weapons/empty.xml", "");
    GameDictionary::WeaponTable weapons;
    GameDictionary::WaveTable waves;
    GameDictionary::MapTable maps;
    EXPECT_TRUE(dictionary.ReadWaves(empty, waves));
    EXPECT_TRUE(dictionary.ReadMaps(empty, maps, config));

    // A damaged file is refused as a missing one, with a note naming it; the
    // reader's own line on the standard error names the line of the fault.
    const struct {
        // Also used as the file name, so it is the text searched for in the captured diagnostics
        // and in the notes.
        const char* name;
        std::string text;
    } damaged[] = {
        {"junk.xml", std::string("\x89PNG\r\n\x1a\n\0\0\xff\xfe<", 12)},
        // Byte-order marks would make the parser convert the text: 8-bit files only.
        {"utf16.xml", std::string("\xff\xfe<\0w\0>\0\0", 9)},
        {"utf32.xml", std::string("\xff\xfe\0\0<\0\0", 7)},
        {"cut.xml", "<weapons><weapon id=\"1\" kind=\"DAM"},
        {"attribute.xml", "<weapons><weapon id></weapons>"},
        {"comment.xml", "<weapons>\n<!-- x"},
        {"bang.xml", "<!x>"},
        {"lone.xml", "< "},
    };
    // Each damaged body is fed to all three readers, and the tables are reused, so the emptiness
    // check after the loop shows that no reader inserted a partial record.
    for (const auto& d : damaged) {
        const std::string path = Write(std::string("weapons/") + d.name, d.text);
        // Standard error is captured for each file, so the search for the name followed by line
        // only sees that file's parse diagnostics.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(dictionary.ReadWeapons(path, weapons)) << d.name;
        EXPECT_FALSE(dictionary.ReadWaves(path, waves)) << d.name;
        EXPECT_FALSE(dictionary.ReadMaps(path, maps, config)) << d.name;
        EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find(std::string(d.name) + ": line "));
        EXPECT_TRUE(SkippedMentions(std::string(d.name) + ": could not be read")) << d.name;
    }
    EXPECT_TRUE(weapons.empty() && waves.empty() && maps.empty());
    // Damaged content raises no assertion; only the missing file below does. That is how a caller
    // can tell the two cases apart, since both return false.
    EXPECT_TRUE(assertions_.Messages().empty());

    // A missing file returns false like a damaged one but also raises the open-failure assertion,
    // taking the count from zero to one.
    EXPECT_FALSE(dictionary.ReadWeapons(tmp / "weapons/missing.xml", weapons));
    EXPECT_EQ(1u, assertions_.Messages().size());
}

// ---- shared reading rules -------------------------------------------------------------

TEST_F(GameDictionaryTest, WorkingRecordCarriesOverAndTheFirstKeyWins) {
    // Readers fill one working record and copy it into the table at each closing tag, so a field
    // absent from a later element keeps the previous value. The second id 1 is dropped whole with
    // a note. Id 3 reads every stats number as 0 because its stats element has no attributes. Id 4
    // is self-closing, never reaches a closing tag and is not inserted.
    const std::string path = Write("w.xml",
                                   "<weapons>"
                                   "<weapon id=\"1\" kind=\"SLOWDOWN\" class=\"DISTANT\">"
                                   "  <stats hitrate=\"7\" range=\"3.8\" value=\"3.5\" time=\"4\"/>"
                                   "  <meshes righthand=\"r\" lefthand=\"l\" missile=\"m\"/>"
                                   "  <sounds a=\"s1;s2;\" b=\"x;;y\" c=\"\"/>"
                                   "</weapon>"
                                   "<weapon id=\"2\" kind=\"heal\" class=\"CLOSE\"></weapon>"  // lower case: kind stays
                                   "<weapon id=\"1\" kind=\"HEAL\" class=\"MISSILE\">"
                                   "  <stats hitrate=\"99\"/></weapon>"
                                   "<weapon id=\"3\"><stats/></weapon>"
                                   "<weapon id=\"4\"/>"  // never ends
                                   "</weapons>");
    GameDictionary::WeaponTable table;
    ASSERT_TRUE(dictionary.ReadWeapons(path, table));

    // Ids 1, 2 and 3 only: the repeated id 1 and the unclosed id 4 add nothing.
    ASSERT_EQ(3u, table.size());
    const WeaponDefinition& first = table.at(1);
    EXPECT_EQ(kWeaponSlowdown, first.kind);
    EXPECT_EQ(7, first.hitRate);  // the second id 1 is dropped
    // range 3.8 truncates to 3 and value 3.5 to 3, toward zero.
    EXPECT_EQ(3, first.range);
    EXPECT_EQ(3, first.value);
    // Sound lists split on semicolons. A trailing semicolon adds no item, a doubled one keeps an
    // empty item, and an empty attribute gives an empty list.
    EXPECT_EQ((std::vector<std::string>{"s1", "s2"}), first.sounds.lists[0]);
    EXPECT_EQ((std::vector<std::string>{"x", "", "y"}), first.sounds.lists[1]);
    EXPECT_TRUE(first.sounds.lists[2].empty());

    const WeaponDefinition& second = table.at(2);
    // Id 2 has no stats, meshes or sounds of its own, so hitRate 7 and missile mesh m come from id
    // 1. Its lower-case kind is refused and noted, leaving SLOWDOWN, while its class CLOSE is
    // read.
    EXPECT_EQ(kWeaponSlowdown, second.kind);  // carried over
    EXPECT_EQ(kWeaponClose, second.weaponClass);
    EXPECT_EQ(7, second.hitRate);
    EXPECT_EQ("m", second.meshes.third);

    EXPECT_EQ(0, table.at(3).hitRate);  // an empty "stats" reads every number as 0
    EXPECT_TRUE(SkippedMentions("unknown kind \"heal\""));
    EXPECT_TRUE(SkippedMentions("is defined before"));
    EXPECT_TRUE(SkippedMentions("never ends"));
}

// Each case reads the id attribute of one element directly through DictionaryXml with a fresh
// notes vector, so noted reflects that single Int call. Decimal text is read with exponents
// allowed (1e3 gives 1000), truncated toward zero (-3.5 gives -3) and clamped to int32. Text that
// is not a number, trailing junk, hexadecimal, infinity and out-of-range values are noted, while
// 1e-999 quietly reads 0.
TEST_F(GameDictionaryTest, NumbersAreDecimalTextTruncatedToInt32) {
    struct Case {
        const char* text;
        int32_t expected;
        bool noted;
    } cases[] = {
        {"12", 12, false},
        {"12.9", 12, false},
        {"-3.5", -3, false},
        {" 90.0 ", 90, false},
        {"+7", 7, false},
        {"1e3", 1000, false},
        {".5", 0, false},
        {"2147483647", 2147483647, false},
        {"abc", 0, true},
        {"", 0, true},
        {"12abc", 12, true},
        {"0x10", 0, true},
        {"inf", 0, true},
        {"3000000000", std::numeric_limits<int32_t>::max(), true},
        {"-1e300", std::numeric_limits<int32_t>::min(), true},
        {"1e999", std::numeric_limits<int32_t>::max(), true},
        {"1e-999", 0, false},
    };
    for (const Case& c : cases) {
        const std::string path = Write("n.xml", std::string("<w id=\"") + c.text + "\"/>");
        std::vector<std::string> notes;
        // The reader writes its warnings into the vector it is given.
        DictionaryXml xml(path, notes);
        // Next moves to the first element, and Int then reads attributes of that element.
        ASSERT_TRUE(xml.Next());
        EXPECT_EQ(c.expected, xml.Int("id")) << c.text;
        EXPECT_EQ(c.noted, !notes.empty()) << c.text;
        // A missing attribute reads 0.
        EXPECT_EQ(0, xml.Int("absent"));
    }
}

// Every number the battle computes with is held where it is read, noted when it was
// not within its range: cells and seconds where their products in int32 fit, amounts
// and percentages where the battle's 64-bit products and sums do, the map's view where
// the camera's floats stay finite. Ids and thresholds it only compares stay as written.
TEST_F(GameDictionaryTest, NumbersAreHeldWhereTheBattleComputesWithThem) {
    GameDictionary::WeaponTable weapons;
    // Weapon 1 probes each stats field. hitrate 1e9 is held at the percent bound, range 5000000
    // and speed 1073741824 at the cell bound, time -2147483648 at -1, and explosionpercent -5 at
    // 0. explosionrange 1000000 lies exactly on the cell bound and draws no note. Weapon 2's value
    // of -1e30 is held at 0.
    ASSERT_TRUE(dictionary.ReadWeapons(
        Write("w.xml", Weapon(1, "DAMAGE",
                              "<stats hitrate=\"1e9\" range=\"5000000\" time=\"-2147483648\" speed=\"1073741824\" "
                              "explosionrange=\"1000000\" value=\"2147483647\" explosionpercent=\"-5\"/>") +
                           Weapon(2, "HEAL", "<stats value=\"-1e30\"/>")),
        weapons));
    GameDictionary::AttackerTable attackers;
    // hp lies exactly at the amount bound, speed 3e9 ends at the cell bound, viewrange -1000001 is
    // held at the negative cell bound and negative gold at 0. The weapon id is only looked up, so
    // it stays at the int32 maximum.
    ASSERT_TRUE(dictionary.ReadAttackers(
        Write("a.xml",
              "<attacker id=\"A\" type=\"Fighter\" flags=\"\" mesh=\"a.pod\" attackanimation=\"x\">"
              "<stats hp=\"2147483647\" speed=\"3e9\" viewrange=\"-1000001\"/><exstats gold=\"-2147483648\"/>"
              "<weapon id=\"2147483647\"/></attacker>"),
        attackers));
    GameDictionary::DefenderTable defenders;
    // Price attributes a to g fill the seven price slots in order. e at 10001 is held at the
    // percent bound, and g at 1000000 sits at the amount bound. Upgrade 1 holds hit points and
    // prices; upgrade 2 holds weapon ids, which stay as written.
    ASSERT_TRUE(dictionary.ReadDefenders(
        Write("d.xml", std::string(kDefenderStart) +
                           "<prices a=\"-2147483648\" b=\"1e6\" c=\"-1\" d=\"2147483647\" e=\"10001\" f=\"5\" "
                           "g=\"1000000\"/>"
                           "<exstats moverange=\"2147483647\" timeautoresurect=\"1000001\" healspotval=\"-7\"/>"
                           "<upgrades><upgrade n=\"1\"><hp a=\"-1\" b=\"3e9\" c=\"3\" d=\"4\"/>"
                           "<price a=\"-2147483648\" b=\"1\" c=\"2\" d=\"1000001\"/></upgrade>"
                           "<upgrade n=\"2\"><weapon a=\"-1\" b=\"2147483647\" c=\"3\" d=\"4\"/></upgrade>"
                           "</upgrades></defender>"),
        defenders));
    GameDictionary::WaveTable waves;
    // The entry time is held at the negative seconds bound. The spawn point and gold threshold are
    // only looked up or compared, so they keep the int32 extremes.
    ASSERT_TRUE(dictionary.ReadWaves(
        Write("v.xml", "<wave id=\"1\"><warrior name=\"A\" time=\"-1e30\" count=\"1\" spawn=\"2147483647\" "
                       "gold=\"-2147483648\"/></wave>"),
        waves));
    // Camera values are read by position, not by name. eyez 1e39 is first held at the float
    // range's end and then at the coordinate bound, which gives the two camera notes below, and a
    // field of view of 0 is raised to 1. The negative pick width is held at 0.
    Write("mapviews/view.xml",
          "<view><transformation a=\"1e30\" b=\"0\" c=\"0\" d=\"-2147483648\" e=\"0\" f=\"0\"/>"
          "<camera fov=\"0\" eyey=\"-80\" eyez=\"1e39\" targety=\"-1e30\"/>"
          "<point x=\"2147483647\" y=\"0\" z=\"0\"/><pickarea name=\"units\" w=\"-60\" h=\"1e30\"/></view>");
    GameDictionary::MapTable maps;
    // Start gold and wave gold at the int32 maximum are held at the amount bound. Ambient colours
    // are held within 0 to 255 except the fourth, which is stored unread. lmfactors a of 1e30 is
    // held at 1000, and the availability wave -2147483648 at 0.
    ASSERT_TRUE(dictionary.ReadMaps(
        Write("m.xml", "<map name=\"M\"><files mesh=\"\" meshA=\"\" data=\"\" view=\"view.xml\" music=\"\"/>"
                       "<stats gold=\"2147483647\"/><availability defender=\"D\" wave=\"-2147483648\"/>"
                       "<particle name=\"p.prt\" x=\"1e30\" y=\"-1e39\" z=\"2.5\"/>"
                       "<wave id=\"1\" gold=\"2147483647\" bonus=\"2147483647\" survival=\"-1\"/>"
                       "<sun><ambient r=\"300\" g=\"-1\" b=\"12\" a=\"999\"/><direction x=\"1e39\" y=\"1\" z=\"0\"/>"
                       "<lmfactors a=\"1e30\" b=\"0.5\"/></sun></map>"),
        maps, config));

    const WeaponDefinition& weapon = weapons.at(1);
    const AttackerDefinition& attacker = attackers.at("A");
    const DefenderDefinition& defender = defenders.at("D");
    const WaveEntry& entry = waves.at(1).entries.at(0);
    const MapDefinition& map = maps.at("M");
    // Compares as double, so int32 fields, floats and the bound constants share one helper; the
    // label names the field when a check fails.
    const auto expect = [](const char* what, double read, double expected) { EXPECT_EQ(expected, read) << what; };
    expect("weapon range", weapon.range, kMaxDataCells);
    expect("weapon time", weapon.time, -1);
    expect("weapon speed", weapon.speed, kMaxDataCells);
    expect("explosion range at the bound, as written", weapon.explosionRange, kMaxDataCells);
    expect("weapon value", weapon.value, kMaxDataAmount);
    expect("a value below 0", weapons.at(2).value, 0);
    expect("hit rate", weapon.hitRate, kMaxDataPercent);
    expect("explosion percent", weapon.explosionPercent, 0);
    expect("attacker speed", attacker.speed, kMaxDataCells);
    expect("attacker view range", attacker.viewRange, -kMaxDataCells);
    expect("attacker hit points", attacker.hp, kMaxDataAmount);
    expect("attacker gold", attacker.gold, 0);
    expect("weapon id, only looked up", attacker.weapon, 2147483647);
    expect("buy price", defender.prices[DefenderDefinition::kPricePurchase], 0);
    expect("sell percent alive", defender.prices[DefenderDefinition::kPriceSellAlivePercent], kMaxDataPercent);
    expect("sell percent dead", defender.prices[DefenderDefinition::kPriceSellDeadPercent], 0);
    expect("teleport price", defender.prices[DefenderDefinition::kPriceTeleport], kMaxDataAmount);
    expect("heal percent", defender.prices[DefenderDefinition::kPriceHealPercent], kMaxDataPercent);
    expect("resurrection percent", defender.prices[DefenderDefinition::kPriceResurrectPercent], 5);
    expect("hide price at the bound", defender.prices[DefenderDefinition::kPriceHide], kMaxDataAmount);
    expect("move range", defender.moveRange, kMaxDataCells);
    expect("resurrection time", defender.timeAutoResurect, kMaxDataSeconds);
    expect("spot heal", defender.healSpotVal, 0);
    expect("upgraded hit points", defender.upgrades[0].values[0], 0);
    expect("upgraded hit points", defender.upgrades[0].values[1], kMaxDataAmount);
    expect("upgrade price", defender.upgrades[0].prices[0], 0);
    expect("upgrade price", defender.upgrades[0].prices[3], kMaxDataAmount);
    expect("upgraded weapon ids", defender.upgrades[1].values[0], -1);
    expect("upgraded weapon ids", defender.upgrades[1].values[1], 2147483647);
    expect("wave entry time", entry.time, -kMaxDataSeconds);
    expect("wave entry spawn point, only looked up", entry.spawnPoint, 2147483647);
    expect("wave entry gold threshold, only compared", entry.goldThreshold, -2147483648.0);
    expect("start gold", map.stats.gold, kMaxDataAmount);
    expect("availability", map.availability.at(0).value, 0);
    expect("effect place x, cells", map.particles.at(0).position.x, kMaxDataCells);
    expect("effect place y, cells", map.particles.at(0).position.y, -kMaxDataCells);
    expect("wave gold", map.waves.at(0).gold, kMaxDataAmount);
    expect("bonus percent", map.waves.at(0).bonusPercent, kMaxDataPercent);
    expect("survival percent", map.waves.at(0).survivalPercent, 0);
    expect("ambient red", map.light.ambient[0], 255);
    expect("ambient green", map.light.ambient[1], 0);
    expect("ambient's fourth number, never read", map.light.ambient[3], 999);
    expect("light direction", map.light.direction.x, kMaxDataCoordinate);
    expect("light-map factor", map.light.lmFactors[0], 1000);
    expect("map rotation", map.view.transformation[0], kMaxDataCoordinate);
    expect("map translation", map.view.transformation[3], -kMaxDataCoordinate);
    // A field of view of 0 is raised to 1, with its own note.
    expect("field of view", map.view.camera[0], 1);
    expect("eye y", map.view.camera[1], -80);
    expect("eye z", map.view.camera[2], kMaxDataCoordinate);
    expect("target y", map.view.camera[3], -kMaxDataCoordinate);
    expect("boundary corner", map.view.points.at(0).x, kMaxDataCoordinate);
    expect("pick width", map.view.pickAreas.at(kPickUnits).width, 0);
    expect("pick height", map.view.pickAreas.at(kPickUnits).height, kMaxDataCoordinate);
    // Each note names the element, then the attribute by name or by position, then the value read
    // and the value held.
    for (const char* note : {"<stats> attribute \"range\" 5000000 held at 1000000",
                             "<stats> attribute \"time\" -2147483648 held at -1",
                             "<exstats> attribute \"timeautoresurect\" 1000001 held at 1000000",
                             "<stats> attribute \"value\" -2147483648 held at 0",
                             "<prices> attribute 0 -2147483648 held at 0",
                             "<camera> attribute 2 is beyond the float range; held at its end",
                             "<camera> attribute 2 3.40282e+38 held at 1e+06", "<camera> attribute 0 0 held at 1"})
        EXPECT_TRUE(SkippedMentions(note)) << note;
    // Values exactly at a bound, and ids that are only looked up, are stored without a note.
    EXPECT_FALSE(SkippedMentions("\"explosionrange\""));
    EXPECT_FALSE(SkippedMentions("<weapon> attribute 0"));
}

// An empty text gives no items and one trailing semicolon is dropped. Every other semicolon,
// leading or doubled, yields an empty item, so a;; gives a and one empty item.
TEST(SplitListTest, SemicolonLists) {
    const struct {
        const char* text;
        std::vector<std::string> items;
    } cases[] = {
        {"", {}},          {"a", {"a"}},       {"a;b", {"a", "b"}}, {"a;b;", {"a", "b"}}, {"a;;b", {"a", "", "b"}},
        {";a", {"", "a"}}, {"a;;", {"a", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.items, SplitList(c.text)) << '"' << c.text << '"';
}

// ---- units -----------------------------------------------------------------------------

TEST_F(GameDictionaryTest, AttackersReadTheirFieldsAndIgnoreFlags) {
    // The id-less record is noted and not inserted, but it still sets the working record's type to
    // Fighter. That is why Imp, whose type Goblin is unknown, ends up a Fighter. Imp also carries
    // Orc's hit points, since neither later record has stats.
    const std::string path = Write("a.xml",
                                   "<attackers>"
                                   "<attacker id=\"Orc\" type=\"Hero\" flags=\"DummyBrain\" mesh=\"orc.pod\""
                                   " attackanimation=\"strike_1;strike_2\">"
                                   "  <stats hp=\"110\" speed=\"10.7\" viewrange=\"3\"/><exstats gold=\"12\"/>"
                                   "  <weapon id=\"4\"/><animation name=\"orc.xml\"/><sounds list=\"a.wav;b.wav\"/>"
                                   "</attacker>"
                                   "<attacker type=\"Fighter\" flags=\"\" mesh=\"x\" attackanimation=\"\"></attacker>"
                                   "<attacker id=\"Imp\" type=\"Goblin\" flags=\"\" mesh=\"imp.pod\""
                                   " attackanimation=\"\"></attacker>"
                                   "</attackers>");
    GameDictionary::AttackerTable table;
    ASSERT_TRUE(dictionary.ReadAttackers(path, table));

    ASSERT_EQ(2u, table.size());  // the record without id is not inserted
    const AttackerDefinition& orc = table.at("Orc");
    EXPECT_EQ(kUnitHero, orc.type);
    // Attackers read flags as 0 whatever words the attribute holds.
    EXPECT_EQ(0, orc.flags);
    EXPECT_EQ("orc.pod", orc.mesh);
    EXPECT_EQ((std::vector<std::string>{"strike_1", "strike_2"}), orc.attackAnimations);
    EXPECT_EQ(110, orc.hp);
    // speed 10.7 truncates to 10.
    EXPECT_EQ(10, orc.speed);
    EXPECT_EQ(12, orc.gold);
    EXPECT_EQ(4, orc.weapon);
    EXPECT_EQ("orc.xml", orc.animation);
    EXPECT_EQ(2u, orc.sounds.size());

    const AttackerDefinition& imp = table.at("Imp");
    EXPECT_EQ(kUnitFighter, imp.type);  // the unknown type keeps the record's last one
    EXPECT_EQ(110, imp.hp);             // carried over
    EXPECT_TRUE(imp.attackAnimations.empty());
    EXPECT_TRUE(SkippedMentions("unknown type \"Goblin\""));
    EXPECT_TRUE(SkippedMentions("without \"id\""));
}

// Flags are words split on spaces and matched case-sensitively. Unknown words are ignored, a
// repeated word sets its bit once, and extra spaces at either end or between words change nothing.
TEST_F(GameDictionaryTest, DefenderFlagWords) {
    const struct {
        const char* flags;
        int32_t expected;
    } cases[] = {
        {"NoHealing  DummyBrain", kNoHealing | kDummyBrain},
        {"", 0},
        {"Invisible", 0},
        {"nohealing", 0},  // case-sensitive
        {"NoWeaponUpgrading NoWeaponUpgrading", kNoWeaponUpgrading},
        {" DummyBrain ", kDummyBrain},
        {"DummyBrain NoHealing NoWeaponUpgrading", kDummyBrain | kNoHealing | kNoWeaponUpgrading},
    };
    // Each case becomes its own defender, D0, D1 and so on, so one file covers every case and
    // results are checked by index. A later empty flags attribute gives 0, so flags do not carry
    // over from the record before.
    std::string body = "<defenders>";
    for (size_t i = 0; i < std::size(cases); ++i)
        body += "<defender id=\"D" + std::to_string(i) + "\" type=\"Fighter\" flags=\"" + cases[i].flags +
                "\" mesh=\"m\" attackanimation=\"a\"></defender>";
    const std::string path = Write("d.xml", body + "</defenders>");
    GameDictionary::DefenderTable table;
    ASSERT_TRUE(dictionary.ReadDefenders(path, table));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].expected, table.at("D" + std::to_string(i)).flags) << '"' << cases[i].flags << '"';
}

// Upgrade mode begins at <upgrades>, whether or not that element is self-closing, and </upgrades>
// does not end it. <upgrade n> selects entry n - 1, and each following hp, weapon or price row
// fills that entry's four values or prices in attribute order. An n with no entry, such as 3 or 0,
// is noted, and rows after it are ignored until a valid one.
TEST_F(GameDictionaryTest, DefenderFieldsAndUpgradeMode) {
    const std::string path =
        Write("d.xml",
              std::string("<defenders>") + kDefenderStart +
                  "  <prices a=\"100\" b=\"60\" c=\"30\" d=\"40\" e=\"40\" f=\"50\" g=\"20\"/>"
                  "  <exstats moverange=\"2\" timeautoresurect=\"30\" healspotval=\"5\" visible=\"true\"/>"
                  "  <hp a=\"1\" b=\"2\" c=\"3\" d=\"4\"/>"  // outside upgrade mode: ignored
                  "  <weapon id=\"100\"/>"
                  "  <upgrades>"
                  "    <hp a=\"9\" b=\"9\" c=\"9\" d=\"9\"/>"  // before any upgrade: ignored
                  "    <upgrade n=\"1\"><hp a=\"280\" b=\"350\" c=\"430\" d=\"520\"/>"
                  "      <price a=\"60\" b=\"90\" c=\"130\" d=\"180\"/></upgrade>"
                  "    <upgrade n=\"2\"><weapon a=\"101\" b=\"102\" c=\"103\" d=\"104\"/></upgrade>"
                  "  </upgrades>"
                  "  <price a=\"70\" b=\"110\" c=\"160\" d=\"220\"/>"          // still upgrade mode: entry 2's prices
                  "  <upgrade n=\"3\"/><hp a=\"7\" b=\"7\" c=\"7\" d=\"7\"/>"  // no entry 3: ignored
                  "  <upgrade n=\"0\"/><price a=\"7\" b=\"7\" c=\"7\" d=\"7\"/>"
                  "</defender>"
                  // Upgrades before the defender's own weapon: that weapon is an upgrade row.
                  "<defender id=\"E\" translate=\"UnitE\" type=\"DungeonKeeper\" flags=\"\" mesh=\"e\""
                  " attackanimation=\"a\"><exstats visible=\"True\"/>"
                  "  <upgrades/><upgrade n=\"2\"/><weapon a=\"7\"/></defender>"
                  "</defenders>");
    GameDictionary::DefenderTable table;
    ASSERT_TRUE(dictionary.ReadDefenders(path, table));

    const DefenderDefinition& d = table.at("D");
    // A defender with no translate attribute gets empty text.
    EXPECT_EQ("", d.translate);
    EXPECT_EQ(100, d.weapon);
    EXPECT_EQ(30, d.prices[DefenderDefinition::kPriceSellDeadPercent]);
    EXPECT_EQ(20, d.prices[DefenderDefinition::kPriceHide]);
    EXPECT_EQ(2, d.moveRange);
    EXPECT_EQ(30, d.timeAutoResurect);
    EXPECT_EQ(5, d.healSpotVal);
    EXPECT_TRUE(d.visible);
    const UpgradeEntry& hp = d.upgrades[DefenderDefinition::kUpgradeHitPoints];
    const UpgradeEntry& weapon = d.upgrades[DefenderDefinition::kUpgradeWeapon];
    EXPECT_EQ(280, hp.values[0]);
    EXPECT_EQ(520, hp.values[3]);
    EXPECT_EQ(180, hp.prices[3]);
    // Upgrade 2's weapon row fills kUpgradeWeapon, so n = 1 and n = 2 select the first and second
    // entries.
    EXPECT_EQ(101, weapon.values[0]);
    EXPECT_EQ(104, weapon.values[3]);
    // The price row after </upgrades> still went to entry 2, and the later rows of sevens were
    // dropped, so 70 to 220 remain.
    EXPECT_EQ(70, weapon.prices[0]);
    EXPECT_EQ(220, weapon.prices[3]);
    EXPECT_TRUE(SkippedMentions("<upgrade> 3 names no upgrade entry"));
    EXPECT_TRUE(SkippedMentions("<upgrade> 0 names no upgrade entry"));
    EXPECT_TRUE(SkippedMentions("<hp> outside <upgrades> ignored"));
    EXPECT_TRUE(SkippedMentions("<hp> before a valid <upgrade> ignored"));

    const DefenderDefinition& e = table.at("E");
    EXPECT_EQ("UnitE", e.translate);
    EXPECT_EQ(kUnitDungeonKeeper, e.type);
    EXPECT_FALSE(e.visible);   // only the exact text "true"
    EXPECT_EQ(100, e.weapon);  // carried over: its own <weapon> was an upgrade row
    EXPECT_EQ(7, e.upgrades[DefenderDefinition::kUpgradeWeapon].values[0]);
    // The absent b reads 0, so a row replaces all four values even when fewer are written.
    EXPECT_EQ(0, e.upgrades[DefenderDefinition::kUpgradeWeapon].values[1]);
}

// ---- waves and maps ------------------------------------------------------------------

TEST_F(GameDictionaryTest, WavesKeepTheirEntriesInOrder) {
    // A warrior before any wave is dropped and a nameless warrior is skipped. The repeated wave id
    // 1 is dropped whole, so C never appears, and wave 2 is kept with no entries.
    const std::string path = Write("w.xml",
                                   "<waves><warrior name=\"Lost\" time=\"0\" count=\"1\"/>"
                                   "<wave id=\"1\"><warrior name=\"A\" time=\"0\" count=\"3\" spawn=\"1\" gold=\"0\"/>"
                                   "<warrior name=\"B\" time=\"2.5\" count=\"2\" spawn=\"2\" gold=\"500\"/>"
                                   "<warrior/></wave>"
                                   "<wave id=\"1\"><warrior name=\"C\"/></wave>"
                                   "<wave id=\"2\"></wave></waves>");
    GameDictionary::WaveTable table;
    ASSERT_TRUE(dictionary.ReadWaves(path, table));
    ASSERT_EQ(2u, table.size());
    const std::vector<WaveEntry>& entries = table.at(1).entries;
    ASSERT_EQ(2u, entries.size());  // "Lost" before the wave, the nameless one skipped
    EXPECT_EQ("A", entries[0].name);
    EXPECT_EQ(3, entries[0].count);
    EXPECT_EQ("B", entries[1].name);
    // time 2.5 truncates to 2.
    EXPECT_EQ(2, entries[1].time);
    EXPECT_EQ(2, entries[1].spawnPoint);
    EXPECT_EQ(500, entries[1].goldThreshold);
    EXPECT_TRUE(table.at(2).entries.empty());
}

// Every unit is stepped against every other one, and an entry sends its whole count in
// one step: a wave sends no more attackers than its bound, through no more entries than
// its bound, and a map runs no more waves than its bound. What is cut is noted.
TEST_F(GameDictionaryTest, WavesAndMapsAreCutToTheirBounds) {
    // Wave 1's first entry is cut to the wave's attacker bound, leaving no room, so B's 5 is cut
    // to 0 while C's negative count is kept. Wave 2 has room for 10 after A, so B's 25 is cut to
    // 10.
    const int32_t most = WaveDefinition::kMaxAttackers;
    std::string waves =
        "<waves><wave id=\"1\"><warrior name=\"A\" time=\"0\" count=\"2147483647\" spawn=\"1\" gold=\"0\"/>"
        "<warrior name=\"B\" time=\"1\" count=\"5\"/><warrior name=\"C\" time=\"2\" count=\"-3\"/></wave>"
        "<wave id=\"2\"><warrior name=\"A\" time=\"0\" count=\"" +
        std::to_string(most - 10) + "\"/><warrior name=\"B\" time=\"1\" count=\"25\"/>";
    // i running from 2 to kMaxEntries inclusive adds kMaxEntries - 1 entries. With A and B that
    // makes kMaxEntries + 1, one past the bound, so the last one is dropped and noted.
    for (size_t i = 2; i <= WaveDefinition::kMaxEntries; ++i) waves += "<warrior name=\"E\" time=\"3\" count=\"0\"/>";
    waves += "</wave></waves>";
    GameDictionary::WaveTable table;
    ASSERT_TRUE(dictionary.ReadWaves(Write("w.xml", waves), table));

    const std::vector<WaveEntry>& one = table.at(1).entries;
    ASSERT_EQ(3u, one.size());
    EXPECT_EQ(most, one[0].count);
    EXPECT_EQ(0, one[1].count);  // kept with its time: later entries still wait for it
    EXPECT_EQ(1, one[1].time);
    EXPECT_EQ(-3, one[2].count);  // sends nothing, as written
    const std::vector<WaveEntry>& two = table.at(2).entries;
    ASSERT_EQ(WaveDefinition::kMaxEntries, two.size());
    EXPECT_EQ(most - 10, two[0].count);
    EXPECT_EQ(10, two[1].count);
    EXPECT_TRUE(SkippedMentions("count 2147483647 cut to " + std::to_string(most)));
    EXPECT_TRUE(SkippedMentions("count 5 cut to 0"));
    EXPECT_TRUE(SkippedMentions("count 25 cut to 10"));
    EXPECT_TRUE(SkippedMentions("beyond the wave's " + std::to_string(WaveDefinition::kMaxEntries) + " entries"));

    std::string map = "<maps><map name=\"M\">";
    // Ids 0 to kMaxWaves make kMaxWaves + 1 waves. The last is dropped, so the kept list ends at
    // id kMaxWaves - 1.
    for (size_t i = 0; i <= MapDefinition::kMaxWaves; ++i)
        map += "<wave id=\"" + std::to_string(i) + "\" gold=\"1\" bonus=\"0\" survival=\"0\"/>";
    map += "</map></maps>";
    GameDictionary::MapTable maps;
    // ReadMaps takes the config because it opens each map's view file from the map-view folder.
    ASSERT_TRUE(dictionary.ReadMaps(Write("maps/m.xml", map), maps, config));
    const std::vector<MapWave>& kept = maps.at("M").waves;
    ASSERT_EQ(MapDefinition::kMaxWaves, kept.size());
    EXPECT_EQ(static_cast<int32_t>(MapDefinition::kMaxWaves) - 1, kept.back().id);
    EXPECT_TRUE(SkippedMentions("beyond the map's " + std::to_string(MapDefinition::kMaxWaves) + " waves"));
    EXPECT_TRUE(assertions_.Messages().empty());
}

TEST_F(GameDictionaryTest, MapsReadTheirViewAndStartTheirOwnLists) {
    // This view lists eight points, and only the first six corners are kept. The second units pick
    // area replaces the first, and corpses is an unknown name, noted and left out, so two areas
    // remain.
    Write("mapviews/view_one.xml",
          "<view><transformation a=\"90.0\" b=\"0\" c=\"0\" d=\"10\" e=\"20\" f=\"30\"/>"
          "<camera a=\"45\" b=\"-40.5\" c=\"180\" d=\"110\"/>"
          "<point x=\"1\" y=\"2\" z=\"3\"/><point x=\"4\" y=\"5\" z=\"6\"/><point x=\"7\" y=\"8\" z=\"9\"/>"
          "<point x=\"10\" y=\"11\" z=\"12\"/><point x=\"13\" y=\"14\" z=\"15\"/><point x=\"16\" y=\"17\" z=\"18.9\"/>"
          "<point x=\"99\" y=\"99\" z=\"99\"/><point x=\"99\" y=\"99\" z=\"99\"/>"
          "<pickarea name=\"units\" w=\"60\" h=\"90\"/><pickarea name=\"units\" w=\"61\" h=\"91\"/>"
          "<pickarea name=\"spawnpoints\" w=\"70\" h=\"70\"/><pickarea name=\"corpses\" w=\"1\" h=\"1\"/>"
          "</view>");
    // Only three points, so corners 0 to 2 are overwritten and the rest carry over from the map
    // before.
    Write("mapviews/view_two.xml",
          "<view><point x=\"-1\" y=\"-2\" z=\"-3\"/><point x=\"-4\" y=\"-5\" z=\"-6\"/>"
          "<point x=\"-7\" y=\"-8\" z=\"-9\"/></view>");
    Write("mapviews/view_three.xml",
          "<view><point x=\"1\" y=\"1\" z=\"1\"/><point x=\"2\" y=\"2\" z=\"2\"/>"
          "<point x=\"3\" y=\"3\" z=\"3\"/></view>");
    const char kFiles[] = "<files mesh=\"m.pod\" meshA=\"\" data=\"Data_X.xml\" view=\"%s\" music=\"\"/>";
    // Builds the files element for one map; only the view name differs between maps.
    auto files = [&](const char* view) {
        char text[200];
        std::snprintf(text, sizeof(text), kFiles, view);
        return std::string(text);
    };
    // Map One's empty availability element is noted and not added. Map Four names a view file that
    // is absent, which raises the single assertion checked below.
    const std::string maps =
        Write("maps/maps.xml", "<maps><map name=\"One\">" + files("View_One.XML") +
                                   "<stats gold=\"350\" text=\"T\"/>"
                                   "<availability defender=\"Keeper\" wave=\"0\"/>"
                                   "<availability defender=\"Mage\" wave=\"4\"/><availability/>"
                                   "<particle name=\"torch.prt\" x=\"1.5\" y=\"2\" z=\"0.25\"/>"
                                   "<wave id=\"1\" gold=\"100\" bonus=\"10\" survival=\"5\"/>"
                                   "<sun><ambient r=\"1\" g=\"2\" b=\"3\" a=\"4\"/><direction x=\"-0.5\" y=\"1\"/>"
                                   "<lmfactors a=\"1\" b=\"0.5\"/></sun></map>"
                                   "<map name=\"Two\">" +
                                   files("view_two.xml") +
                                   "<wave id=\"2\" gold=\"1\" bonus=\"2\" survival=\"3\"/></map>"
                                   "<map name=\"Three\">" +
                                   files("view_three.xml") +
                                   "</map>"
                                   "<map name=\"Four\">" +
                                   files("view_missing.xml") + "</map></maps>");
    GameDictionary::MapTable table;
    ASSERT_TRUE(dictionary.ReadMaps(maps, table, config));
    ASSERT_EQ(4u, table.size());

    const MapDefinition& one = table.at("One");
    // The view name is stored lower-cased, so View_One.XML finds view_one.xml, while the data name
    // is kept as written.
    EXPECT_EQ("view_one.xml", one.files.view);
    EXPECT_EQ("Data_X.xml", one.files.data);  // the level lower-cases it when it reads it
    EXPECT_EQ(90, one.view.transformation[0]);
    EXPECT_EQ(30, one.view.transformation[5]);
    EXPECT_FLOAT_EQ(-40.5f, one.view.camera[1]);
    ASSERT_EQ(6u, one.view.points.size());
    EXPECT_FLOAT_EQ(1.0f, one.view.points[0].x);
    EXPECT_FLOAT_EQ(18.0f, one.view.points[5].z);  // truncated, then a float
    // The later of two pick areas with the same name wins.
    EXPECT_EQ(61, one.view.pickAreas.at(kPickUnits).width);
    EXPECT_EQ(70, one.view.pickAreas.at(kPickSpawnPoints).height);
    EXPECT_EQ(2u, one.view.pickAreas.size());
    EXPECT_EQ(350, one.stats.gold);
    EXPECT_EQ("T", one.stats.text);
    ASSERT_EQ(2u, one.availability.size());
    EXPECT_EQ("Mage", one.availability[1].defender);
    EXPECT_EQ(4, one.availability[1].value);
    ASSERT_EQ(1u, one.particles.size());
    EXPECT_FLOAT_EQ(0.25f, one.particles[0].position.z);
    ASSERT_EQ(1u, one.waves.size());
    EXPECT_EQ(10, one.waves[0].bonusPercent);
    EXPECT_EQ(4, one.light.ambient[3]);
    EXPECT_FLOAT_EQ(-0.5f, one.light.direction.x);
    // The absent z reads 0.
    EXPECT_FLOAT_EQ(0.0f, one.light.direction.z);
    EXPECT_FLOAT_EQ(0.5f, one.light.lmFactors[1]);

    // Each map starts its own lists; the view's fields carry over like every field.
    const MapDefinition& two = table.at("Two");
    EXPECT_TRUE(two.availability.empty());
    EXPECT_TRUE(two.particles.empty());
    ASSERT_EQ(1u, two.waves.size());
    EXPECT_EQ(2, two.waves[0].id);
    // Map Two has no stats, so its gold carries over from map One.
    EXPECT_EQ(350, two.stats.gold);
    EXPECT_FLOAT_EQ(-7.0f, two.view.points[2].x);
    EXPECT_FLOAT_EQ(10.0f, two.view.points[3].x);  // the first map's corners 3 to 5 stay
    EXPECT_EQ(90, two.view.transformation[0]);

    // A view file that cannot be opened: the map is inserted with the view it had.
    const MapDefinition& four = table.at("Four");
    EXPECT_FLOAT_EQ(3.0f, four.view.points[2].x);
    // The one assertion comes from the view file that could not be opened; the map is still
    // inserted.
    ASSERT_EQ(1u, assertions_.Messages().size());
    EXPECT_TRUE(SkippedMentions("view_missing.xml: could not be opened"));
    EXPECT_TRUE(SkippedMentions("beyond the six corners"));
    EXPECT_TRUE(SkippedMentions("unknown name \"corpses\""));
    EXPECT_TRUE(SkippedMentions("<availability> without a defender id"));
}

// No map before this one has set the corners, so all six start at zero, and a view that lists
// three leaves the last three at the origin.
TEST_F(GameDictionaryTest, TheFirstMapOfAFileFillsMissingCornersWithZero) {
    Write("mapviews/v.xml", "<view><point x=\"1\" y=\"2\" z=\"3\"/><point x=\"1\"/><point x=\"1\"/></view>");
    const std::string maps =
        Write("maps/m.xml", "<map name=\"M\"><files mesh=\"\" meshA=\"\" data=\"\" view=\"v.xml\" music=\"\"/></map>");
    GameDictionary::MapTable table;
    ASSERT_TRUE(dictionary.ReadMaps(maps, table, config));
    const std::vector<Vector3>& points = table.at("M").view.points;
    ASSERT_EQ(6u, points.size());
    for (int i = 3; i < 6; ++i) {
        EXPECT_FLOAT_EQ(0.0f, points[i].x);
        EXPECT_FLOAT_EQ(0.0f, points[i].z);
    }
    EXPECT_FLOAT_EQ(0.0f, points[1].y);  // absent coordinates read 0
}
