// Battles on edited game data: the input is a list of edits to attribute values of the
// sample data's files (DataEdits.h) that decide a battle: the unit, weapon and wave
// files, the map, its level and view, the animation clips and config.xml's spells. Each
// input puts its files in place of the sample's, has the game read its data anew and
// plays a short scripted battle on the first map: every defender bought, upgraded,
// hidden, healed, teleported and sold, every spell cast, through taps on the map and
// the HUD as a player makes them, each frame drawn. A custom mutator edits the list,
// favouring the numbers at the edges of the readers' types.
//
// DM_FUZZ_SHOW=edits prints an input's edits readably and plays nothing;
// DM_FUZZ_SHOW=1 prints them, plays the battle and prints what the script did.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "App/CGame.h"
#include "Classes/Battle/CDunmarchGame.h"
#include "Classes/Battle/CInputMonitor.h"
#include "Classes/Battle/GameWindow.h"
#include "Classes/Battle/HudTables.h"
#include "Classes/Dictionary/Config/Config.h"
#include "Classes/Dictionary/GameDictionary/GameDictionary.h"
#include "Classes/Level/CLevel.h"
#include "Classes/Level/CSpawnPoint.h"
#include "Classes/Level/CUnit.h"
#include "Classes/Loading/GlobalFonts.h"
#include "Core/Assert.h"
#include "Core/ContentLoader.h"
#include "Core/FrameClock.h"
#include "Core/Language.h"
#include "Core/Service.h"
#include "DataEdits.h"
#include "FuzzGame.h"
#include "Graphics/AnimationClips/AnimationClips.h"
#include "Graphics/GraphicsDevice.h"
#include "Graphics/Model/Model.h"
#include "IO/XmlReader.h"
#include "SceneGraph/Camera.h"
#include "SceneGraph/Node.h"
#include "platform/d3d9/null/NullDevice.h"
#include "platform/win32/Time.h"
#include "shell/KeyHandlers.h"
#include "shell/PointerState.h"
#include "shell/TouchEvent.h"
#include "support/MirrorFolder.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

// Every report fatal, with its stack: an undefined-behaviour report that only printed
// would let the run go on as if nothing had happened.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

namespace fs = std::filesystem;
using dataedits::DataFile;
using dataedits::Edit;

typedef Content::ContentLoader<Graphics::AnimationClips> ClipLoader;
typedef Content::ContentLoader<Graphics::Model> ModelLoader;

const float kScreenWidth = 1024.0f;
const float kScreenHeight = 768.0f;
// The script's length: a few hundred frames, well under a second of real time, and no
// more units stepped and drawn over them than these: a wave of the 200 attackers the
// readers allow plays a few dozen frames, not five seconds of them.
const int kFrames = 300;
const int kUnitFrames = 4000;

// ---- the data files an input may edit ----

bool EndsWithXml(const std::string& name) { return name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0; }

std::string ReadFile(const fs::path& path) { return fuzzgame::Game::Read(path.string()); }

// config.xml offers its spells only; the folders it names every value of their files.
std::vector<DataFile> ListDataFiles(const fs::path& data) {
    std::vector<DataFile> files;
    DataFile config;
    config.path = "config.xml";
    config.group = "config";
    config.sample = ReadFile(data / config.path);
    config.slots = dataedits::ScanSlots(config.sample, [](const std::string& element, const std::string& attribute) {
        return element == "attack" && (attribute == "weapon" || attribute == "price" || attribute == "cooldown");
    });
    files.push_back(config);

    Config sample;
    if (!sample.Read((data / "config.xml").c_str())) std::abort();
    const struct {
        const std::string* folder;
        const char* group;
    } kFolders[] = {
        {&sample.Paths.DefendersPath, "defenders"}, {&sample.Paths.AttackersPath, "attackers"},
        {&sample.Paths.WeaponsPath, "weapons"},     {&sample.Paths.WavesPath, "waves"},
        {&sample.Paths.MapsPath, "maps"},           {&sample.Paths.LogicPath, "logic"},
        {&sample.Paths.MapViewsPath, "mapviews"},   {&sample.Paths.AnimsPath, "anims"},
    };
    for (const auto& folder : kFolders) {
        std::vector<std::string> names;
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::directory_iterator(data / *folder.folder, ec))
            if (entry.is_regular_file() && EndsWithXml(entry.path().filename().string()))
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            DataFile file;
            file.path = (fs::path(*folder.folder) / name).lexically_normal().string();
            file.group = folder.group;
            file.sample = ReadFile(data / file.path);
            file.slots = dataedits::ScanSlots(file.sample, [](const std::string&, const std::string&) { return true; });
            files.push_back(file);
        }
    }
    return files;
}

// The files, their sample bytes and which of them the last input changed.
class DataFolder {
public:
    void SetUp() {
        const fs::path data = fuzzgame::BuildGameFolder();
        files_ = ListDataFiles(data);
        folder_ = fs::path(fuzzinput::ScratchFolder()) / "game";
        std::set<std::string> copies;
        for (const DataFile& file : files_) copies.insert((data / file.path).string());
        fs::create_directories(folder_);
        // The files an input edits are copies, everything else links to the sample data.
        for (const char* entry : {"config.xml", "res-pc", "res-common"})
            if (!fs::exists(folder_ / entry)) testsupport::MirrorWithCopies(data / entry, folder_ / entry, copies);
    }

    const std::vector<DataFile>& Files() const { return files_; }

    // The edited files in place, the ones the last input edited back to the sample's
    // bytes. True when an animation file changed either way.
    bool Apply(const std::vector<Edit>& edits) {
        std::set<size_t> edited;
        for (const Edit& edit : edits) edited.insert(edit.file);
        bool clips = false;
        for (size_t i = 0; i < files_.size(); ++i) {
            const bool now = edited.count(i) != 0, before = changed_.count(i) != 0;
            if (!now && !before) continue;
            const std::string text = now ? dataedits::Apply(files_[i], i, edits) : files_[i].sample;
            fuzzgame::Game::Write((folder_ / files_[i].path).string(), reinterpret_cast<const uint8_t*>(text.data()),
                                  text.size());
            clips = clips || files_[i].group == "anims";
        }
        changed_ = edited;
        return clips;
    }

    std::string Text(size_t file) const { return ReadFile(folder_ / files_[file].path); }

private:
    fs::path folder_;
    std::vector<DataFile> files_;
    std::set<size_t> changed_;
};

DataFolder& Data() {
    static DataFolder* data = new DataFolder;
    return *data;
}

// ---- the game reading its data anew ----

// config.xml as the game's start reads it, the dictionary as the in-game window's
// initialisation builds it, and the animation clips no longer cached, so the next
// units read theirs from the files (the cached models forget the clips they were given).
void ReloadGameData(fuzzgame::Game& game, bool clips) {
    Morvane::CGame* running = GetGame();
    if (running == nullptr) std::abort();
    running->GetConfig() = Config();
    running->GetConfig().Read("config.xml");
    // The window publishes its new dictionary only in an empty slot.
    if (Service<GameDictionary>::Exists()) Service<GameDictionary>::Unregister();
    game.Window().Initialize();
    if (clips && Service<ClipLoader>::Exists() && Service<ModelLoader>::Exists()) {
        Service<ClipLoader>::Get()->UnloadAll();
        for (const auto& entry : Service<ModelLoader>::Get()->GetCache())
            if (entry.second) entry.second->SetAnimationClips(boost::shared_ptr<Graphics::AnimationClips>());
    }
    // The window's step time lives on from battle to battle: each battle starts afresh.
    StepAccumulator = 0;
    PreviousStepCount = 0;
}

// ---- the player's input ----

void Push(float x, float y, int32_t phase, int32_t button) {
    PointerState& pointer = GetPointerState();
    pointer.position = Vector2(x, y);
    pointer.client_size = Vector2(kScreenWidth, kScreenHeight);
    pointer.time = GetTickCount();
    TouchEvent event = {};
    event.position = Vector2(x / kScreenWidth, y / kScreenHeight);
    event.phase = phase;
    event.button = button;
    TouchEvents.push_back(event);
}

void Tap(float x, float y) {
    Push(x, y, kTouchPress, kTouchLeft);
    Push(x, y, kTouchRelease, kTouchLeft);
}

void TapButton(const HudButton& button) {
    Tap(static_cast<float>(button.x + button.tw / 2), static_cast<float>(button.y + button.th / 2));
}

const HudButton* ActionButton(int32_t id) {
    for (const HudButton& button : ActionButtons)
        if (button.id == id) return &button;
    return nullptr;
}

const HudButton* SpeedButton(int32_t id) {
    for (const HudButton& button : SpeedButtons)
        if (button.id == id) return &button;
    return nullptr;
}

// What the script did, for DM_FUZZ_SHOW.
struct Tally {
    int frames = 0;
    int unitFrames = 0;  // the units of the level summed over the frames
    int mapTaps = 0;    // taps on a spot or unit seen on the screen
    int offScreen = 0;  // ... not seen: selected without a tap
    int hudTaps = 0;
    int directActions = 0;  // actions a tap did not bring about, called themselves
};

// The record types of CDunmarchGame::RecordInput.
enum { kBuy = 0, kHeal = 1, kTeleport = 2, kHide = 3, kUpgradeHp = 4, kUpgradeWeapon = 5, kSell = 6, kSpell = 7 };

class BattleScript {
public:
    explicit BattleScript(fuzzgame::Game& game) : game_(game), window_(game.Window()) {}

    const Tally& GetTally() const { return tally_; }

    void Run() {
        if (!Frame()) return;                      // the set-up step
        Tap(kScreenWidth / 2, kScreenHeight / 2);  // closes the modified-data warning
        if (!Frame()) return;
        RightDrag(600.0f, 400.0f, 560.0f, 380.0f);
        if (!Frame()) return;
        RightDrag(560.0f, 380.0f, 600.0f, 400.0f);
        if (!Frame()) return;

        // Each defender in turn on a free spot: bought, upgraded, hidden and shown, healed,
        // teleported to another free spot, sold.
        for (int32_t button = 0; button < kPurchaseButtonCount && Live(); ++button) BuyAndSell(button);
        // The spells at the first living attacker, with the pointer then resting on the
        // HUD long enough for a tooltip.
        if (!CastEachSpell()) return;
        if (!Rest(35)) return;
        // The keeper's upgrades reset the cool-downs and change the spells' level.
        if (const boost::shared_ptr<CUnit> keeper = Keeper()) {
            if (!Select(keeper)) return;
            if (!Act(ActionButton(4), kUpgradeHp, [&](CDunmarchGame& b) { b.UpgradeUnit(keeper, 0); })) return;
            if (!Select(keeper)) return;
            if (!Act(ActionButton(5), kUpgradeWeapon, [&](CDunmarchGame& b) { b.UpgradeUnit(keeper, 1); })) return;
            if (!CastEachSpell()) return;
        }
        // Defenders on every free spot while the gold lasts, then the battle at double
        // speed with a pause, heals and the pointer over the units.
        if (!Garrison()) return;
        if (const HudButton* fast = SpeedButton(8)) {
            TapButton(*fast);
            if (!Frame()) return;
        }
        while (Live() && tally_.frames < kFrames - 40) {
            if (tally_.frames % 20 == 0 && !HealOne()) return;
            if (tally_.frames % 50 == 25) {
                if (const HudButton* pause = SpeedButton(6)) TapButton(*pause);
                if (!Frame() || !Frame()) return;
                KeyUpListeners.Fire(57);  // Space: on again
            }
            if (!Hover() || !Frame()) return;
        }
        // Every defender sold, by the HUD and by the keys.
        SellAll();
    }

    // A battle that ended early runs on a little without input: its end panel.
    void RunOut() {
        for (int i = 0; i < 30 && tally_.frames < kFrames && Battle() != nullptr && Battle()->IsOver(); ++i) {
            game_.Frames(1);
            ++tally_.frames;
            Draw();
        }
    }

private:
    CDunmarchGame* Battle() const { return window_.GetBattle().get(); }
    CLevel* Level() const { return Battle() != nullptr ? Battle()->GetLevel().get() : nullptr; }
    // Taps stop once the battle is over: a tap then would leave it for the menus.
    bool Live() const {
        return Level() != nullptr && tally_.frames < kFrames && tally_.unitFrames < kUnitFrames && !Battle()->IsOver();
    }

    // One frame as the game runs it: the frame's input and battle steps, then the
    // scene, HUD, overlay and tooltip drawn.
    bool Frame() {
        if (!Live()) return false;
        game_.Frames(1);
        TouchEvents.clear();
        ++tally_.frames;
        if (Level() != nullptr) tally_.unitFrames += static_cast<int>(Level()->GetUnitList().GetUnits().size());
        Draw();
        return Live();
    }

    void Draw() {
        if (!Battle()) return;
        Graphics::GraphicsDevice* graphics = Service<Graphics::GraphicsDevice>::Get();
        graphics->BeginScene();
        window_.Draw();
        graphics->EndScene();
    }

    bool Rest(int frames) {
        for (int i = 0; i < frames; ++i)
            if (!Frame()) return false;
        return true;
    }

    void RightDrag(float x, float y, float x2, float y2) {
        Push(x, y, kTouchPress, kTouchRight);
        Push(x2, y2, kTouchDrag, kTouchRight);
        Push(x2, y2, kTouchRelease, kTouchRight);
    }

    // The screen point of a world point, when it is on the screen.
    bool OnScreen(const Vector3& world, float& x, float& y) const {
        Vector3 screen;
        if (Battle() == nullptr || !Battle()->GetCamera() || !Battle()->GetCamera()->WorldToScreen(world, screen))
            return false;
        if (!(screen.x >= 0.0f && screen.x < kScreenWidth && screen.y >= 0.0f && screen.y < kScreenHeight))
            return false;
        x = screen.x;
        y = screen.y;
        return true;
    }

    bool UnitOnScreen(const CUnit& unit, float& x, float& y) const {
        return unit.GetNode() && OnScreen(unit.GetNode()->GetWorldPosition(), x, y);
    }

    size_t Records(int32_t type, int32_t last = -1) const {
        if (Battle() == nullptr || !Battle()->GetInputMonitor()) return 0;
        if (last < 0) last = type;
        size_t count = 0;
        for (const DemoInput& input : Battle()->GetInputMonitor()->GetRecords())
            count += input.type >= type && input.type <= last ? 1 : 0;
        return count;
    }

    boost::shared_ptr<CUnit> Keeper() const {
        return Level() != nullptr ? Level()->GetUnitList().FindDungeonKeeper().lock() : boost::shared_ptr<CUnit>();
    }

    // The HUD row tapped for an action the battle records as that type; when the battle
    // recorded none, the action called itself (a row may be off, a price too high: the
    // action's own check then refuses it just the same).
    template <class Action>
    bool Act(const HudButton* button, int32_t type, Action direct) {
        const size_t before = Records(type);
        if (button != nullptr) {
            TapButton(*button);
            ++tally_.hudTaps;
        }
        if (!Frame()) return false;
        if (Records(type) == before && Battle() != nullptr) {
            ++tally_.directActions;
            direct(*Battle());
        }
        return true;
    }

    // A tap on the spot; the spot selected without one when the tap missed it.
    bool SelectSpot(const boost::shared_ptr<CSpawnPoint>& spot) {
        float x = 0.0f, y = 0.0f;
        if (OnScreen(Level()->ToWorld(spot->GetPosition()), x, y)) {
            Tap(x, y);
            ++tally_.mapTaps;
            if (!Frame()) return false;
        } else {
            ++tally_.offScreen;
        }
        if (Level()->GetSelectedSpot().lock() != spot) {
            Level()->ClearSelection();
            Level()->SelectSpot(spot);
        }
        return true;
    }

    // The unit alone selected, by a tap when it is on the screen.
    bool Select(const boost::shared_ptr<CUnit>& unit) {
        const auto selected = [&] {
            const CLevel* level = Level();
            if (level == nullptr) return false;
            if (unit->IsAttacker()) return level->GetSelectedAttacker().lock() == unit;
            return level->GetSelectedDefenders().size() == 1 && level->GetSelectedDefenders().front().lock() == unit;
        };
        if (selected()) return true;
        float x = 0.0f, y = 0.0f;
        if (UnitOnScreen(*unit, x, y)) {
            Tap(x, y);
            ++tally_.mapTaps;
            if (!Frame()) return false;
        } else {
            ++tally_.offScreen;
        }
        if (!selected()) {
            if (unit->IsAttacker()) {
                Level()->ClearSelection();
                Level()->SetSelectedAttacker(unit);
            } else {
                Level()->SelectDefender(unit);
            }
        }
        return true;
    }

    boost::shared_ptr<CSpawnPoint> FreeSpot(size_t index) const {
        const std::vector<boost::weak_ptr<CSpawnPoint>>& spots = Level()->GetFreeDefenderSpots();
        if (spots.empty()) return boost::shared_ptr<CSpawnPoint>();
        return spots[index % spots.size()].lock();
    }

    void BuyAndSell(int32_t button) {
        const boost::shared_ptr<CSpawnPoint> spot = FreeSpot(static_cast<size_t>(button));
        if (!spot || !SelectSpot(spot)) return;
        if (!Act(&DefenderButtons[button], kBuy, [&](CDunmarchGame& b) { b.BuyDefender(spot, button); })) return;
        const boost::shared_ptr<CUnit> unit = spot->GetOccupant().lock();
        if (!unit || !Live()) return;
        if (!Select(unit) || !Act(ActionButton(4), kUpgradeHp, [&](CDunmarchGame& b) { b.UpgradeUnit(unit, 0); }))
            return;
        if (!Select(unit) || !Act(ActionButton(5), kUpgradeWeapon, [&](CDunmarchGame& b) { b.UpgradeUnit(unit, 1); }))
            return;
        // Hidden, then shown again a step later (one toggle a step).
        for (int i = 0; i < 2; ++i)
            if (!Select(unit) || !Act(ActionButton(3), kHide, [&](CDunmarchGame& b) { b.ToggleHide(unit); })) return;
        if (!Select(unit) || !Act(ActionButton(1), kHeal, [&](CDunmarchGame& b) { b.HealUnit(unit); })) return;
        if (!Teleport(unit)) return;
        if (!Select(unit) || !Act(ActionButton(6), kSell, [&](CDunmarchGame& b) { b.SellUnit(unit); })) return;
    }

    // Teleport targeting from the HUD, then a tap on another free spot; through the
    // level itself when the tap cannot be made.
    bool Teleport(const boost::shared_ptr<CUnit>& unit) {
        if (!Select(unit)) return false;
        if (const HudButton* button = ActionButton(2)) {
            TapButton(*button);
            ++tally_.hudTaps;
        }
        if (!Frame()) return false;
        if (Level()->GetSpotHighlightMode() == 0) {
            ++tally_.directActions;
            Battle()->ToggleTeleportMode(unit);
        }
        const boost::shared_ptr<CSpawnPoint> target = FreeSpot(1);
        if (!target) return true;
        const size_t before = Records(kTeleport);
        float x = 0.0f, y = 0.0f;
        if (OnScreen(Level()->ToWorld(target->GetPosition()), x, y)) {
            Tap(x, y);
            ++tally_.mapTaps;
            if (!Frame()) return false;
        }
        if (Records(kTeleport) == before && Level()->GetSpotHighlightMode() != 0) {
            ++tally_.directActions;
            Level()->Teleport(unit, target);
        }
        Level()->SetSpotHighlightMode(0);
        return true;
    }

    boost::shared_ptr<CUnit> LivingAttacker() const {
        boost::shared_ptr<CUnit> found;
        float x = 0.0f, y = 0.0f;
        for (const boost::shared_ptr<CUnit>& unit : Level()->GetUnitList().GetUnits()) {
            if (!unit->IsAttacker() || !unit->IsAlive()) continue;
            if (UnitOnScreen(*unit, x, y)) return unit;
            if (!found) found = unit;
        }
        return found;
    }

    // Each spell at a living attacker, waiting a little for the wave to bring one.
    bool CastEachSpell() {
        for (int32_t kind = 0; kind < kSpellButtonCount; ++kind) {
            boost::shared_ptr<CUnit> target;
            for (int wait = 0; wait < 40 && !(target = LivingAttacker()); ++wait)
                if (!Frame()) return false;
            if (!target) return true;
            if (!Select(target)) return false;
            if (!Act(&SpellButtons[kind], kSpell + kind, [&](CDunmarchGame& b) { b.CastSpell(kind, target); }))
                return false;
        }
        return true;
    }

    bool Garrison() {
        for (int32_t i = 0; Live(); ++i) {
            const boost::shared_ptr<CSpawnPoint> spot = FreeSpot(0);
            if (!spot || !SelectSpot(spot)) return Live();
            const int32_t button = i % kPurchaseButtonCount;
            const size_t before = Records(kBuy);
            if (!Act(&DefenderButtons[button], kBuy, [&](CDunmarchGame& b) { b.BuyDefender(spot, button); }))
                return false;
            if (Records(kBuy) == before) {
                Level()->ClearSelection();
                return Live();
            }
        }
        return false;
    }

    // A hurt or fallen defender healed or revived.
    bool HealOne() {
        for (const boost::shared_ptr<CUnit>& unit : Level()->GetUnitList().GetUnits())
            if (unit->IsDefender() && Battle()->CanHeal(unit, nullptr, nullptr) != 0)
                return Select(unit) && Act(ActionButton(1), kHeal, [&](CDunmarchGame& b) { b.HealUnit(unit); });
        return true;
    }

    // The pointer moved onto the next unit on the screen: the hover and its labels.
    bool Hover() {
        const UnitList::Units& units = Level()->GetUnitList().GetUnits();
        if (units.empty()) return true;
        const CUnit& unit = *units[static_cast<size_t>(tally_.frames) % units.size()];
        float x = 0.0f, y = 0.0f;
        if (UnitOnScreen(unit, x, y)) {
            PointerState& pointer = GetPointerState();
            pointer.position = Vector2(x, y);
            pointer.client_size = Vector2(kScreenWidth, kScreenHeight);
            pointer.time = GetTickCount();
        }
        return true;
    }

    void SellAll() {
        std::vector<boost::shared_ptr<CUnit>> defenders;
        for (const boost::shared_ptr<CUnit>& unit : Level()->GetUnitList().GetUnits())
            if (Battle()->CanSell(unit) != 0) defenders.push_back(unit);
        bool byKey = false;
        for (const boost::shared_ptr<CUnit>& unit : defenders) {
            if (!Live() || !Select(unit)) return;
            if (byKey) {
                // Key 6 presses the sixth row of the group the HUD offers.
                const size_t before = Records(kSell);
                KeyUpListeners.Fire(6);
                if (Records(kSell) == before) {
                    ++tally_.directActions;
                    Battle()->SellUnit(unit);
                }
                if (!Frame()) return;
            } else if (!Act(ActionButton(6), kSell, [&](CDunmarchGame& b) { b.SellUnit(unit); })) {
                return;
            }
            byKey = !byKey;
        }
    }

    fuzzgame::Game& game_;
    Morvane::GameWindow& window_;
    Tally tally_;
};

bool ShowEnabled() {
    const char* show = std::getenv("DM_FUZZ_SHOW");
    return show != nullptr && *show != '\0';
}

// The readers answer damaged data with a failed assertion and go on, as the game does:
// here that is no finding. Only the sanitizers' reports are.
int Assertions = 0;
void NoteAssertion(const char* condition, const char* message, const char* file, int line) {
    ++Assertions;
    if (ShowEnabled())
        std::fprintf(stderr, "  assertion failed: %s && \"%s\" (%s:%d)\n", condition, message, file, line);
}

bool ShowOnly() {
    const char* show = std::getenv("DM_FUZZ_SHOW");
    return show != nullptr && std::strcmp(show, "edits") == 0;
}

void ShowEdits(const std::vector<Edit>& edits) {
    const std::vector<DataFile>& files = Data().Files();
    std::fprintf(stderr, "%zu edits\n", edits.size());
    for (const Edit& edit : edits) std::fprintf(stderr, "  %s\n", dataedits::Describe(edit, files).c_str());
}

// What the battle did, and whether each edited file is still well formed.
void ShowBattle(const BattleScript& script, const CDunmarchGame* battle, const std::vector<Edit>& edits) {
    std::set<size_t> edited;
    for (const Edit& edit : edits) edited.insert(edit.file);
    for (size_t file : edited) {
        irr::io::IrrXMLReader* reader = CreateXmlReaderFromString(Data().Text(file));
        std::fprintf(stderr, "  %s: %s\n", Data().Files()[file].path.c_str(),
                     reader ? "well formed" : "NOT WELL FORMED");
        delete reader;
    }
    const Tally& tally = script.GetTally();
    std::fprintf(stderr, "%d failed assertions\n", Assertions);
    if (battle == nullptr) {
        std::fprintf(stderr, "no battle (frames %d)\n", tally.frames);
        return;
    }
    int32_t counts[11] = {};
    if (battle->GetInputMonitor())
        for (const DemoInput& input : battle->GetInputMonitor()->GetRecords())
            if (input.type >= 0 && input.type <= 10) ++counts[input.type];
    size_t units = battle->GetLevel() ? battle->GetLevel()->GetUnitList().GetUnits().size() : 0;
    std::fprintf(stderr,
                 "battle: frames %d (unit frames %d) steps %u state %d result %d wave %d gold %d score %d units %zu\n"
                 "  bought %d sold %d upgrades %d+%d hides %d heals %d teleports %d spells %d/%d/%d\n"
                 "  map taps %d (off screen %d) hud taps %d direct actions %d\n",
                 tally.frames, tally.unitFrames, battle->GetStepCounter(), battle->GetState(), battle->GetResult(),
                 battle->GetWaveIndex(), battle->GetGold(), battle->GetScore(), units, counts[kBuy], counts[kSell],
                 counts[kUpgradeHp], counts[kUpgradeWeapon], counts[kHide], counts[kHeal], counts[kTeleport], counts[7],
                 counts[8], counts[9], tally.mapTaps, tally.offScreen, tally.hudTaps, tally.directActions);
}

// A seed: the edits of the named attribute values, each found by its element and a
// part of its owners (empty: any).
struct SeedEdit {
    const char* group;
    const char* owner;
    const char* element;
    const char* attribute;
    const char* value;
};

void AddSeed(const char* name, std::initializer_list<SeedEdit> wanted) {
    const std::vector<DataFile>& files = Data().Files();
    std::vector<Edit> edits;
    for (const SeedEdit& seed : wanted)
        for (size_t f = 0; f < files.size(); ++f)
            for (size_t s = 0; s < files[f].slots.size(); ++s) {
                const dataedits::Slot& slot = files[f].slots[s];
                if (files[f].group == seed.group && slot.element == seed.element && slot.attribute == seed.attribute &&
                    slot.owner.find(seed.owner) != std::string::npos)
                    edits.push_back(Edit{f, s, seed.value});
            }
    fuzzinput::AddSeed(name, dataedits::Serialize(edits, files));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Data().SetUp();
    fuzzgame::TheGame();
    // Nothing reads the device's log.
    if (d3d9::NullDevice* null = d3d9::AsNullDevice(g_d3dDevice)) null->SetRecording(false);
    // The HUD, the overlay's labels and the tooltips draw their texts.
    if (const LanguageInfo* english = FindLanguage(kEnglish))
        LoadLanguageFile(kEnglish, GetGame()->GetConfig().Paths.LanguagePath + english->file);
    LoadGlobalFonts();
    SetAssertionHandler(&NoteAssertion);

    // The sample battle, one with gold for every action and every defender on offer, and
    // a few plain edits of each kind of file.
    AddSeed("sample", {});
    AddSeed("rich", {{"maps", "", "stats", "gold", "20000"}, {"maps", "", "availability", "wave", "1"}});
    AddSeed("spells", {{"config", "", "attack", "price", "1"},
                       {"config", "", "attack", "cooldown", "1"},
                       {"maps", "", "stats", "gold", "2000"}});
    AddSeed("fights", {{"weapons", "weapon[id=1]", "stats", "value", "40"},
                       {"attackers", "", "stats", "speed", "30"},
                       {"waves", "wave[id=1]/", "warrior", "count", "6"}});
    AddSeed("cheap", {{"defenders", "", "prices", "buy", "10"}, {"defenders", "", "prices", "hide", "1"}});
    AddSeed("view", {{"mapviews", "", "camera", "fov", "60"},
                     {"logic", "", "Grid", "width", "40"},
                     {"anims", "", "animation", "fps", "30"}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<Edit> edits = dataedits::Parse(data, size, Data().Files());
    const bool show = ShowEnabled();
    Assertions = 0;
    if (show) ShowEdits(edits);
    if (ShowOnly()) return 0;
    fuzzgame::Game& game = fuzzgame::TheGame();
    const bool clips = Data().Apply(edits);
    ReloadGameData(game, clips);
    BattleScript script(game);
    if (game.Window().StartGame(0) == 1) {
        // One input, one battle: the battle's seed is the clock's, the set-up's time is
        // not the battle's, and the pointer starts untouched.
        std::srand(1);
        ResetFrameClock();
        GetPointerState() = PointerState();
        script.Run();
        script.RunOut();
    }
    if (show) ShowBattle(script, game.Window().GetBattle().get(), edits);
    game.Window().DestroyGame();
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    std::vector<Edit> edits = dataedits::Parse(data, size, Data().Files());
    dataedits::Mutator mutator(Data().Files(), seed, &LLVMFuzzerMutate);
    const int rounds = 1 + static_cast<int>(mutator.Below(3));
    for (int i = 0; i < rounds; ++i) mutator.Mutate(edits);
    const std::string text = dataedits::SerializeWithin(edits, Data().Files(), maxSize);
    std::memcpy(data, text.data(), text.size());
    return text.size();
}

extern "C" size_t LLVMFuzzerCustomCrossOver(const uint8_t* data1, size_t size1, const uint8_t* data2, size_t size2,
                                            uint8_t* out, size_t maxOutSize, unsigned int seed) {
    const std::vector<Edit> first = dataedits::Parse(data1, size1, Data().Files());
    const std::vector<Edit> second = dataedits::Parse(data2, size2, Data().Files());
    std::minstd_rand rng(seed);
    std::vector<Edit> edits;
    for (const std::vector<Edit>* list : {&first, &second})
        for (const Edit& edit : *list)
            if (rng() % 2 == 0) edits.push_back(edit);
    const std::string text = dataedits::SerializeWithin(edits, Data().Files(), maxOutSize);
    std::memcpy(out, text.data(), text.size());
    return text.size();
}
