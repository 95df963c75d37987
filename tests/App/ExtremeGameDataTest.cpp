// Battles on game data holding one number at an extreme: an end of int32, beyond the
// float range, below zero. Each case writes the sample's files with that number in every
// element that has it and plays a battle with every order and spell while the scene, the
// overlay and the HUD are drawn and the map is picked, in the sanitized build: the readers
// hold the number, nothing overflows or turns into a number it is not, gold and score
// stay within what a savegame holds, and the battle's own savegame is taken back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/Battle/CDunmarchGame.h"
#include "Classes/Level/CLevel.h"
#include "Classes/Level/CSpawnPoint.h"
#include "Classes/Level/CUnit.h"
#include "Classes/Level/SaveCheck.h"
#include "Classes/Loading/GlobalFonts.h"
#include "Core/FrameClock.h"
#include "Core/Language.h"
#include "Core/Service.h"
#include "GameFixture.h"
#include "Graphics/GraphicsDevice.h"
#include "SceneGraph/Camera.h"
#include "platform/win32/Time.h"
#include "shell/PointerState.h"
#include "support/MirrorFolder.h"

namespace {

namespace fs = std::filesystem;

struct Case {
    const char* name;
    const char* file;  // under the game folder
    const char* element;
    const char* attribute;
    const char* value;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.file << " <" << c.element << " " << c.attribute << "=\"" << c.value << "\">";
}

const Case kCases[] = {
    {"BuyPrice", "res-common/defenders/defenders.xml", "prices", "buy", "-2147483648"},
    {"SellPercent", "res-common/defenders/defenders.xml", "prices", "sellalive", "2147483647"},
    {"HealPercent", "res-common/defenders/defenders.xml", "prices", "heal", "-1e30"},
    {"HidePrice", "res-common/defenders/defenders.xml", "prices", "hide", "2147483647"},
    {"DefenderHitPoints", "res-common/defenders/defenders.xml", "stats", "hp", "2147483647"},
    {"SpotHeal", "res-common/defenders/defenders.xml", "exstats", "healspotval", "2147483647"},
    {"ResurrectionTime", "res-common/defenders/defenders.xml", "exstats", "timeautoresurect", "-2147483648"},
    {"UpgradePrice", "res-common/defenders/defenders.xml", "price", "level1", "-2147483648"},
    {"SpellPrice", "config.xml", "attack", "price", "-2147483648"},
    {"SpellCooldown", "config.xml", "attack", "cooldown", "1e39"},
    {"SpotBoost", "config.xml", "spawnpointtype", "value", "2147483647"},
    {"StartGold", "res-common/maps/harrowmere.xml", "stats", "gold", "2147483647"},
    {"WaveGold", "res-common/maps/harrowmere.xml", "wave", "gold", "2147483647"},
    {"BonusPercent", "res-common/maps/harrowmere.xml", "wave", "bonus", "2147483647"},
    {"Availability", "res-common/maps/harrowmere.xml", "availability", "wave", "-2147483648"},
    {"EffectPlace", "res-common/maps/harrowmere.xml", "particle", "x", "-1e39"},
    {"LightDirection", "res-common/maps/harrowmere.xml", "direction", "x", "1e39"},
    {"WeaponValue", "res-common/weapons/weapons.xml", "stats", "value", "-1e30"},
    {"WeaponHitRate", "res-common/weapons/weapons.xml", "stats", "hitrate", "2147483647"},
    {"Splash", "res-common/weapons/weapons.xml", "stats", "explosionpercent", "2147483647"},
    {"SlowTime", "res-common/weapons/weapons.xml", "stats", "time", "-2147483648"},
    {"KillGold", "res-common/attackers/attackers.xml", "exstats", "gold", "2147483647"},
    {"AttackerHitPoints", "res-common/attackers/attackers.xml", "stats", "hp", "-2147483648"},
    {"CameraEye", "res-pc/mapviews/view_harrowmere.xml", "camera", "eyez", "1e39"},
    {"FieldOfView", "res-pc/mapviews/view_harrowmere.xml", "camera", "fov", "0"},
    {"CameraTarget", "res-pc/mapviews/view_harrowmere.xml", "camera", "targety", "-1e30"},
    {"BoundaryCorner", "res-pc/mapviews/view_harrowmere.xml", "point", "z", "2147483647"},
    {"PickArea", "res-pc/mapviews/view_harrowmere.xml", "pickarea", "width", "2147483647"},
    {"MarkerFacing", "res-common/logic/data_harrowmere.xml", "Marker", "facing", "-2147483648"},
    {"ClipFrames", "res-common/anims/warrior.xml", "clip", "last", "-2147483648"},
    {"ClipRate", "res-common/anims/orcwarrior.xml", "animation", "fps", "1e39"},
};

// Every value of the attribute in the elements of that name.
std::string WithValue(const std::string& text, const Case& c) {
    const std::regex attribute(std::string("(<") + c.element + "\\b[^>]*\\b" + c.attribute + "=\")[^\"]*\"");
    std::string changed;
    size_t done = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), attribute), end; it != end; ++it) {
        const size_t at = static_cast<size_t>(it->position());
        changed += text.substr(done, at - done) + it->str(1) + c.value + "\"";
        done = at + static_cast<size_t>(it->length());
    }
    return changed + text.substr(done);
}

class ExtremeGameDataTest : public GameTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The sample's folders are linked, but those on the way to the changed file are
        // folders of links, and the file a changed copy.
        const Case& c = GetParam();
        const fs::path game = scratch_.File("game");
        fs::create_directories(game);
        fs::create_directories(scratch_.File("user"));
        const fs::path sample = fs::absolute(game_dir_);
        for (const char* entry : {"config.xml", "res-pc", "res-common"})
            testsupport::MirrorWithCopies(sample / entry, game / entry, {(sample / c.file).string()});
        if (fs::exists(fs::path(game_dir_).parent_path() / "Data"))
            fs::create_directory_symlink(fs::path(game_dir_).parent_path() / "Data", scratch_.File("Data"));
        std::ifstream in(fs::path(game_dir_) / c.file);
        std::ostringstream text;
        text << in.rdbuf();
        const std::string changed = WithValue(text.str(), c);
        ASSERT_NE(text.str(), changed) << c.file << " has no " << c.element << " " << c.attribute;
        std::ofstream(game / c.file) << changed;
        fs::current_path(game);

        ResetFrameClock();
        game_->RunInitialize();
        RunLoading();
        LoadLanguageFile(kEnglish, game_->GetConfig().Paths.LanguagePath + FindLanguage(kEnglish)->file);
        LoadGlobalFonts();
        window_ = game_->GetGameWindow();
        ASSERT_NE(nullptr, window_);
        SelectedMapIndex = 0;
    }
    void TearDown() override {
        if (window_ != nullptr) window_->DestroyGame();
        LargeFont.reset();
        MediumFont.reset();
        SmallFont.reset();
        GetPointerState().position = Vector2();
        GameTest::TearDown();
    }

    // Steps, each drawn as the window draws it, gold and score checked after each.
    void Play(CDunmarchGame& battle, int steps) {
        for (int i = 0; i < steps; ++i) {
            gamefixture::PlayDrawn(battle, clock_, 1);
            ExpectHeld(battle);
        }
    }

    static void ExpectHeld(const CDunmarchGame& battle) {
        ASSERT_GE(battle.GetGold(), 0);
        ASSERT_LE(battle.GetGold(), savecheck::kMaxGold);
        ASSERT_GE(battle.GetScore(), 0);
        ASSERT_LE(battle.GetScore(), savecheck::kMaxGold);
    }

    // A tap on the map where the world point shows, hovering first.
    static void TapAt(CDunmarchGame& battle, const Vector3& world) {
        Vector3 screen;
        if (!battle.GetCamera() || !battle.GetCamera()->WorldToScreen(world, screen)) return;
        GetPointerState().position = Vector2(screen.x, screen.y);
        battle.GetLevel()->UpdateHover();
        battle.GetLevel()->OnMapInput(0, Vector2(screen.x, screen.y));
    }

    static std::vector<boost::shared_ptr<CUnit>> Units(CDunmarchGame& battle, bool attackers) {
        std::vector<boost::shared_ptr<CUnit>> found;
        for (const boost::shared_ptr<CUnit>& unit : battle.GetLevel()->GetUnitList().GetUnits())
            if (attackers ? unit->IsAttacker() : unit->IsDefender()) found.push_back(unit);
        return found;
    }

    ScratchDir scratch_;
    Morvane::GameWindow* window_ = nullptr;
    platform::ScopedFakeClock clock_{1000};
};

TEST_P(ExtremeGameDataTest, ABattleWithEveryOrderStaysInRangeAndIsSaved) {
    ASSERT_EQ(1, window_->StartGame(0));
    CDunmarchGame& battle = *window_->GetBattle();
    Play(battle, 1);
    battle.CloseWarning();  // the data are not the shipped ones
    // Enough gold for every order, and more than a savegame holds.
    battle.AddGold(savecheck::kMaxGold);
    battle.AddGold(savecheck::kMaxGold);
    ExpectHeld(battle);

    CLevel& level = *battle.GetLevel();
    for (const boost::weak_ptr<CSpawnPoint>& free : std::vector<boost::weak_ptr<CSpawnPoint>>(level.GetFreeDefenderSpots()))
        if (const boost::shared_ptr<CSpawnPoint> spot = free.lock()) {
            TapAt(battle, level.ToWorld(spot->GetPosition()));
            for (int button = 0; button < 6 && spot->IsFree(); ++button) battle.BuyDefender(spot, button);
        }
    Play(battle, 30);

    // Every order to every defender; the keeper's upgrades bring the spells' next levels.
    int step = 0;
    for (const boost::shared_ptr<CUnit>& unit : Units(battle, false)) {
        if (unit->GetNode()) TapAt(battle, unit->GetNode()->GetWorldPosition());
        for (int stat : {0, 1, 0, 1}) battle.UpgradeUnit(unit, stat);
        unit->SetHitPoints(1);
        battle.HealUnit(unit);
        battle.ToggleHide(unit);
        Play(battle, 1);
        if (++step % 3 == 0) {
            battle.SellUnit(unit);
        } else {
            battle.ToggleTeleportMode(unit);
            const std::vector<boost::weak_ptr<CSpawnPoint>>& free = level.GetFreeDefenderSpots();
            if (!free.empty()) level.Teleport(unit, free.front());
        }
        Play(battle, 1);
    }

    // The spells on the attackers as they come, and the fight.
    for (int i = 0; i < 40; ++i) {
        Play(battle, 15);
        for (const boost::shared_ptr<CUnit>& attacker : Units(battle, true))
            if (attacker->IsAlive()) {
                if (attacker->GetNode()) TapAt(battle, attacker->GetNode()->GetWorldPosition());
                for (int kind = 0; kind < 3; ++kind) battle.CastSpell(kind, attacker);
                break;
            }
    }
    battle.SellAll(level.GetSelectedDefenders());
    Play(battle, 30);
    EXPECT_GT(battle.GetStepCounter(), 600u);

    // The battle's own savegame is taken back.
    ASSERT_EQ(1, window_->WriteSavegame(0));
    ASSERT_EQ(1, window_->StartGame(1));
    Play(*window_->GetBattle(), 30);
}

INSTANTIATE_TEST_SUITE_P(EachNumber, ExtremeGameDataTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
