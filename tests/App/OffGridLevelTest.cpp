// A battle inside the game on a level whose markers stand off the grid: one of every
// type, written into the sample level before its own, so that the keeper's place and the
// attacker entry of the first wave's western attackers are among them. The level file is
// read from a folder of the scratch game folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "Classes/Battle/CDunmarchGame.h"
#include "Classes/Dictionary/GameDictionary/DataLimits.h"
#include "Classes/Level/CLevel.h"
#include "Classes/Level/CMissile.h"
#include "Classes/Level/CSpawnPoint.h"
#include "Classes/Level/CUnit.h"
#include "Classes/Loading/GlobalFonts.h"
#include "Core/FrameClock.h"
#include "Core/Language.h"
#include "Core/Service.h"
#include "GameFixture.h"
#include "Graphics/GraphicsDevice.h"
#include "platform/win32/Time.h"
#include "support/AssertionRecorder.h"
#include "tools/catalogue/GameData.h"

namespace {

namespace gd = catalogue::gamedata;

// Before the sample's markers: the keeper's place at column -1 (its cell look-up finds
// column 0), an entry far off with a route to a way point without a cell and to one at
// column -1, the last way point one past the grid's edge, a spot at (-1, -1) and one far
// off, and scenery off the grid (not placed).
const char kMarkers[] =
    "<Marker id=\"900\" type=\"0\" x=\"-1\" y=\"5\" facing=\"90\"/>\n"
    "<Marker id=\"901\" type=\"1\" x=\"60\" y=\"-7\" unused=\"0\" facing=\"180\" attackerId=\"1\"/>\n"
    "<Marker id=\"902\" type=\"3\" x=\"-3\" y=\"-3\"/>\n"
    "<Marker id=\"903\" type=\"4\" x=\"42\" y=\"31\"/>\n"
    "<Marker id=\"904\" type=\"3\" x=\"-1\" y=\"10\"/>\n"
    "<Marker id=\"905\" type=\"2\" x=\"-1\" y=\"-1\" boost=\"1\" facing=\"45\" defenderId=\"50\"/>\n"
    "<Marker id=\"906\" type=\"2\" x=\"2000000000\" y=\"3\" boost=\"0\" facing=\"0\" defenderId=\"51\"/>\n"
    "<Marker id=\"0\" type=\"5\" x=\"-1\" y=\"0\" unused=\"0\" visible=\"1\" blocksMovement=\"1\" blocksSight=\"1\" "
    "file=\"tree.pod\"/>\n";
const char kLinks[] =
    "<MarkerFrom id=\"901\"><LinkTo id=\"902\"/><LinkTo id=\"904\"/></MarkerFrom>\n"
    "<MarkerFrom id=\"902\"><LinkTo id=\"903\"/></MarkerFrom>\n"
    "<MarkerFrom id=\"905\"><LinkTo id=\"904\"/></MarkerFrom>\n";

class OffGridLevelTest : public ScratchGameTest {
protected:
    void SetUp() override {
        ScratchGameTest::SetUp();
        ResetFrameClock();
        LoadLanguageFile(kEnglish, game_->GetConfig().Paths.LanguagePath + FindLanguage(kEnglish)->file);
        LoadGlobalFonts();
    }
    void TearDown() override {
        window_->DestroyGame();
        LargeFont.reset();
        MediumFont.reset();
        SmallFont.reset();
        GameTest::TearDown();
    }

    // The sample level with the markers above, in a folder the configuration then names.
    void WriteLevel() {
        std::ifstream in(game_->GetConfig().Paths.LogicPath + gd::kLevelFile);
        std::ostringstream sample;
        sample << in.rdbuf();
        std::string text = sample.str();
        const size_t markers = text.find("<markers>\n"), links = text.find("</links>");
        ASSERT_TRUE(markers != std::string::npos && links != std::string::npos);
        text.insert(links, kLinks);
        text.insert(markers + 10, kMarkers);
        std::filesystem::create_directory("offgrid");
        std::ofstream("offgrid/" + std::string(gd::kLevelFile)) << text;
        game_->GetConfig().Paths.LogicPath = "offgrid/";
    }

    void Play(CDunmarchGame& battle, int steps) { gamefixture::PlayDrawn(battle, clock_, steps); }

    static std::pair<int32_t, int32_t> Place(const CUnit& unit) {
        return std::make_pair(unit.GetPosition().x, unit.GetPosition().y);
    }

    platform::ScopedFakeClock clock_{1000};
};

}  // namespace

TEST_F(OffGridLevelTest, ABattleOnMarkersOffTheGridPlaysIsSavedAndGoesOn) {
    AssertionRecorder assertions;
    ASSERT_NO_FATAL_FAILURE(WriteLevel());
    ASSERT_EQ(1, window_->StartGame(0));
    CDunmarchGame& battle = *window_->GetBattle();
    const CLevel& level = *battle.GetLevel();
    const boost::shared_ptr<CSpawnPoint> folded = level.FindSpawnPoint(CSpawnPoint::kDefenderSlot, 50).lock();
    const boost::shared_ptr<CSpawnPoint> outside = level.FindSpawnPoint(CSpawnPoint::kDefenderSlot, 51).lock();
    ASSERT_TRUE(folded && outside);
    EXPECT_EQ(kMaxDataCells * 500 + 250, outside->GetPosition().x);  // held to a million cells

    // The keeper comes to (-1, 5), which looks up cell (0, 5); archers on the spot at
    // (-1, -1) stand on cell (0, 0), on the spot without a cell at (0, 0, 0).
    Play(battle, 1);
    // The level is not the shipped one: the battle holds on its warning until closed.
    EXPECT_EQ(1, battle.GetInputMonitor()->GetStamp().IsModified());
    battle.CloseWarning();
    UnitList& units = battle.GetLevel()->GetUnitList();
    const boost::shared_ptr<CUnit> keeper = units.FindDungeonKeeper().lock();
    ASSERT_TRUE(keeper);
    EXPECT_EQ(std::make_pair(250, 2750), Place(*keeper));
    EXPECT_EQ(0, outside->GetPathValue());
    const boost::shared_ptr<CUnit> first = units.SpawnUnit(gd::kArcher, folded, CUnit::kDefender, false, true);
    const boost::shared_ptr<CUnit> second = units.SpawnUnit(gd::kArcher, outside, CUnit::kDefender, false, true);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(std::make_pair(250, 250), Place(*first));
    EXPECT_EQ(std::make_pair(0, 0), Place(*second));

    // The wave comes; its western attackers come in at the entry without a cell, on
    // (0, 0, 0), and fight there. No effect runs in this game (none is bound to the
    // emitter nodes), so a hit effect never ends, as one that does not play: the archers'
    // missiles outlive the attackers they struck, which leave the list 10 s after dying.
    // Saved once a missile holds such a unit.
    std::set<int32_t> seen;
    int32_t fromNowhere = 0;
    int32_t held = -1;
    for (int step = 0; step < 1800 && held == -1; ++step) {
        Play(battle, 1);
        for (const boost::shared_ptr<CUnit>& unit : units.GetUnits())
            if (unit->IsAttacker() && seen.insert(unit->GetId()).second)
                fromNowhere += Place(*unit) == std::make_pair(0, 0);
        for (const boost::shared_ptr<CMissile>& missile : battle.GetLevel()->GetMissiles())
            if (const boost::shared_ptr<CUnit>& target = missile->GetTarget())
                if (!units.FindShared(target.get())) held = target->GetId();
    }
    EXPECT_GE(fromNowhere, 1);
    ASSERT_NE(-1, held);
    const size_t count = units.GetUnits().size();
    const size_t missiles = battle.GetLevel()->GetMissiles().size();

    // Continued from the file: the level is read again from the same folder. The missile
    // comes back without the unit that has gone.
    ASSERT_EQ(1, window_->WriteSavegame(0));
    ASSERT_EQ(1, window_->StartGame(1));
    CDunmarchGame& continued = *window_->GetBattle();
    UnitList& restored = continued.GetLevel()->GetUnitList();
    EXPECT_EQ(count, restored.GetUnits().size());
    EXPECT_FALSE(continued.GetLevel()->FindUnit(held));
    EXPECT_EQ(missiles, continued.GetLevel()->GetMissiles().size());
    for (const boost::shared_ptr<CMissile>& missile : continued.GetLevel()->GetMissiles())
        for (const CUnit* unit : {missile->GetShooter().get(), missile->GetTarget().get()})
            EXPECT_TRUE(unit == nullptr || restored.FindShared(unit));
    Play(continued, 900);
    EXPECT_GT(continued.GetStepCounter(), 900u);
    EXPECT_TRUE(assertions.Messages().empty());
}
