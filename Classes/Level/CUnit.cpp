// The unit's data, construction and scene; its update and combat are in CUnitCombat.cpp.
#include "Classes/Level/CUnit.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "Classes/Battle/CDunmarchGame.h"
#include "Classes/Dictionary/GameDictionary/UnitDefinition.h"
#include "Classes/Dictionary/GameDictionary/WeaponDefinition.h"
#include "Classes/Level/CLevel.h"
#include "Classes/Level/CSpawnPoint.h"
#include "Core/ContentLoader.h"
#include "Core/Service.h"
#include "Graphics/AnimationClips/AnimationClips.h"
#include "Graphics/Model/Model.h"
#include "SceneGraph/EmitterNode.h"
#include "SceneGraph/Group.h"
#include "SceneGraph/Material.h"
#include "SceneGraph/ModelNode.h"

namespace {

typedef Content::ContentLoader<Graphics::Model> ModelLoader;
typedef Content::ContentLoader<Graphics::AnimationClips> ClipLoader;

// A single model file holds every weapon mesh, and AttachWeaponModel hangs parts of it on the
// forearm bones.
const char kWeaponsModel[] = "WEAPONS_ALL_001.pod";
const char kRightForeArm[] = "RightForeArm";
const char kLeftForeArm[] = "LeftForeArm";

// The attack clips the brains play, in their order.
const char* const kAttackAnimations[] = {"strike_1", "strike_2", "bow_shoot", "castsmall", "castbig"};

// Clamps a 64-bit result into int32, so 3000000000 becomes INT32_MAX.
int32_t HeldToInt32(int64_t value) {
    return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, value)));
}

// value x (100 + percent) / 100, truncated and held to int32.
int32_t WithPercent(int32_t value, int32_t percent) {
    // For example, 150 with 20 gives 150 * 120 / 100 = 180, and any value with -100 gives 0.
    return HeldToInt32(static_cast<int64_t>(value) * (100 + static_cast<int64_t>(percent)) / 100);
}

// Cells are 500 units wide (FindOwnCell divides by 500), so adding 250 puts the point at the
// middle of the cell, on the ground.
IntVector3 CellCentre(const CLevelNode* cell) {
    const IntVector3& corner = cell->GetPosition();
    return IntVector3(corner.x + 250, corner.y + 250, 0);
}

// These trampolines are frame callbacks whose user pointer is the CUnit that registered them.
void StrikeFrame(void* unit) { static_cast<CUnit*>(unit)->OnStrikeFrame(); }
void AttackEnd(void* unit) { static_cast<CUnit*>(unit)->OnAttackEnd(); }
void DeathEnd(void* unit) { static_cast<CUnit*>(unit)->OnDeathEnd(); }

}  // namespace

const char CUnit::kBoostEffectFile[] = "boost.prt";
const char CUnit::kAutoHealEffectFile[] = "HealingAuto.prt";

CUnit::CUnit(CLevel* level, int32_t id, const std::string& name, int32_t side,
             const boost::weak_ptr<CSpawnPoint>& spawnPoint)
    : CGenericObject(id, 0, 0, 0, 0),
      name_(name),
      side_(side),
      hit_points_(0),
      sold_(0),
      hidden_(0),
      hide_requested_(0),
      hide_order_step_(-1),
      fade_timer_(0),
      auto_heal_timer_(0),
      age_(0),
      attack_counter_(0),
      dying_(0),
      invested_(0),
      invested_in_hit_points_(0),
      upgrade_levels_{0, 0},
      weapon_(nullptr),
      kind_(kFighter),
      level_(level),
      definition_(nullptr) {
    // A side that is neither attacker nor defender leaves no definition. The unit then returns
    // with 0 hit points, no brain and no scene.
    if (side == kAttacker) definition_ = CDunmarchGame::FindAttackerDefinition(name);
    else if (side == kDefender) definition_ = CDunmarchGame::FindDefenderDefinition(name);
    if (definition_ == nullptr) return;

    if (definition_->weapon > 0) {
        weapon_ = CDunmarchGame::FindWeaponDefinition(definition_->weapon);
        // A missing weapon also ends construction early: kind stays fighter, and no hit points,
        // brain or scene are set.
        if (weapon_ == nullptr) {
            std::printf("weapon ID = %d not found\n", definition_->weapon);
            return;
        }
    }
    kind_ = definition_->type == kUnitHero            ? kHero
            : definition_->type == kUnitDungeonKeeper ? kDungeonKeeper
                                                      : kFighter;
    // A defender starts with its purchase price invested, and all of it counts toward hit points.
    if (const DefenderDefinition* defender = GetDefenderDefinition()) {
        invested_ = defender->prices[DefenderDefinition::kPricePurchase];
        invested_in_hit_points_ = invested_;
    }

    const boost::shared_ptr<CSpawnPoint> point = spawnPoint.lock();
    // Without a live spawn point, the unit keeps a zero position and 0 hit points and has no brain
    // or scene.
    if (!point) return;
    // Passing false means the boost counts, so the unit starts at its full, boosted maximum.
    hit_points_ = GetMaxHitPoints(false);
    age_ = 0;

    // On the spawn point's cell, or beside it when that is taken; the home stays the
    // spawn point's own cell.
    CLevelNode* spawnCell = level_ != nullptr ? level_->GetCellOf(point) : nullptr;
    CLevelNode* cell = spawnCell;
    // When the spawn cell is taken, the unit stands on the nearest free cell instead.
    if (cell != nullptr && cell->HasOccupant()) cell = level_->FindNearestFreeCell(cell);
    position_ = cell != nullptr ? CellCentre(cell) : IntVector3();
    previous_position_ = position_;
    home_position_ = spawnCell != nullptr ? CellCentre(spawnCell) : IntVector3();
    direction_ = 0;

    if (side_ == kAttacker) {
        brain_.reset(new CAttackerBrain(this, point));
    } else {
        // The defender brain receives only the dummy bit of the definition's flags.
        brain_.reset(new CDefenderBrain(this, point, definition_->flags & kDummyBrain));
    }
    BuildScene();
}

// Releases the brain first, then the material, selection effect, clips, action group and model
// node, in that order.
CUnit::~CUnit() {
    brain_.reset();
    material_.reset();
    selection_effect_.reset();
    clips_.reset();
    action_group_.reset();
    model_node_.reset();
}

void CUnit::BuildScene() {
    // Without both loaders no scene is built. node_ stays empty, and every method that checks for
    // the model node or node does nothing.
    if (!Service<ModelLoader>::Exists() || !Service<ClipLoader>::Exists()) return;
    const boost::shared_ptr<Graphics::Model> model = Service<ModelLoader>::Get()->Load(definition_->mesh);
    if (!definition_->animation.empty()) {
        clips_ = Service<ClipLoader>::Get()->Load(definition_->animation);
        if (model) model->SetAnimationClips(clips_);
    }
    model_node_.reset(new sg::ModelNode(model));
    model_node_->SetUserData(this);
    model_node_->SetPickGroup(kPickLiving);
    // The idle loop starts only when the model carries clips; a model without an animation file
    // stays still.
    if (model && model->GetAnimationClips()) PlayAnimation("idle", true);

    // The node tree is CharacterGroup, holding the model node and then ActionGroup.
    boost::shared_ptr<sg::Group> character(new sg::Group("CharacterGroup"));
    node_ = character;
    character->AddChild(model_node_);
    action_group_.reset(new sg::Group("ActionGroup"));
    character->AddChild(action_group_);

    if (weapon_ != nullptr) AttachWeaponModel();
    AttachNode();
    UpdateMaterial();
    UpdateNode();
    // Callbacks are registered only when clips were loaded from the definition's animation and the
    // model has them.
    if (model && model->GetAnimationClips() && clips_) RegisterAnimationCallbacks();
}

void CUnit::RegisterAnimationCallbacks() {
    for (const char* name : kAttackAnimations) {
        if (!clips_->HasClip(name)) continue;
        const Graphics::AnimationClip& clip = clips_->GetClip(name);
        // For an attack clip with last 30 and extra 12, the strike fires at frame 12 and the
        // attack ends at frame 29. A negative extra means the clip has no strike frame.
        if (clip.last - 1 >= 0) model_node_->AddFrameCallback(static_cast<uint32_t>(clip.last - 1), {this, &AttackEnd});
        if (clip.extra >= 0) model_node_->AddFrameCallback(static_cast<uint32_t>(clip.extra), {this, &StrikeFrame});
    }
    // A table without "death" fails the look-up's assertion: the data must have it.
    const Graphics::AnimationClip& death = clips_->GetClip("death");
    // The death end fires two frames before the clip's last value, so that value must be at least
    // 2 to register it.
    if (death.last - 2 >= 0) model_node_->AddFrameCallback(static_cast<uint32_t>(death.last - 2), {this, &DeathEnd});
}

void CUnit::AttachWeaponModel() {
    if (weapon_ == nullptr || !Service<ModelLoader>::Exists()) return;
    const boost::shared_ptr<Graphics::Model> weapons = Service<ModelLoader>::Get()->Load(kWeaponsModel);
    if (!model_node_) return;
    // Both forearms are cleared first, so a call after a weapon change replaces the old meshes
    // instead of adding to them.
    model_node_->DetachFromBone(kRightForeArm);
    model_node_->DetachFromBone(kLeftForeArm);
    const boost::shared_ptr<Graphics::Model>& model = model_node_->GetModel();
    if (!model || model->GetNodeCount() == 0) return;
    // The model's first node name serves as the reference for both attachments.
    const std::string reference = model->GetNodeName(0);
    if (!weapon_->meshes.first.empty())
        model_node_->AttachToBone(reference, kRightForeArm, weapons, weapon_->meshes.first);
    if (!weapon_->meshes.second.empty())
        model_node_->AttachToBone(reference, kLeftForeArm, weapons, weapon_->meshes.second);
}

int32_t CUnit::SetHitPoints(int32_t hitPoints) {
    // A negative value is stored as 0, and the stored value is returned.
    hit_points_ = std::max(0, hitPoints);
    return hit_points_;
}

int32_t CUnit::GetHitPointPercent() const {
    const int32_t maximum = GetMaxHitPoints(false);
    // For example, 37 of a maximum of 120 gives 30. A maximum of 0 gives 0.
    return maximum > 0 ? HeldToInt32(static_cast<int64_t>(hit_points_) * 100 / maximum) : 0;
}

// Only kinds 0 and 1 exist: any other kind reads 0 and is ignored by the setter. Kind 0 is the
// level GetMaxHitPoints uses.
int32_t CUnit::GetUpgradeLevel(int32_t kind) const { return kind == 0 || kind == 1 ? upgrade_levels_[kind] : 0; }

void CUnit::SetUpgradeLevel(int32_t kind, int32_t level) {
    if (kind == 0 || kind == 1) upgrade_levels_[kind] = level;
}

void CUnit::SetDirection(int32_t degrees) {
    // Brings any angle into 0 to 359, so -90 becomes 270 and 725 becomes 5.
    direction_ = ((degrees % 360) + 360) % 360;
    UpdateNode();
}

// The second argument is unused. The old position is kept as the previous one.
void CUnit::MoveTo(const IntVector3& position, int32_t) {
    previous_position_ = position_;
    position_ = position;
    UpdateNode();
}

void CUnit::SetFade(float alpha) {
    // Opacity is clamped to 0 to 1. A unit without a material ignores this call.
    if (material_) material_->SetOpacity(std::max(0.0f, std::min(1.0f, alpha)));
}

bool CUnit::IsMoving() const { return brain_ && brain_->GetState() == CGenericBrain::kMove; }

bool CUnit::IsAttacking() const { return brain_ && brain_->GetState() == CGenericBrain::kAttack; }

const AttackerDefinition* CUnit::GetAttackerDefinition() const {
    return side_ == kAttacker ? static_cast<const AttackerDefinition*>(definition_) : nullptr;
}

const DefenderDefinition* CUnit::GetDefenderDefinition() const {
    return side_ == kDefender ? static_cast<const DefenderDefinition*>(definition_) : nullptr;
}

int32_t CUnit::GetMaxHitPoints(bool ignoreBoost) const {
    const UnitEffect* boost = ignoreBoost ? nullptr : FindEffect(Boost);
    return MaxHitPointsOf(definition_, side_, upgrade_levels_[0], boost != nullptr ? boost->value : 0);
}

// Attackers always have the definition's hp, with no upgrade and no boost. A defender at level 0
// uses its base hp, and levels 1 to 4 read upgrade slot level-1, so hp 200 with a boost of 25
// gives 250. Any other level gives 0.
int32_t CUnit::MaxHitPointsOf(const UnitDefinition* definition, int32_t side, int32_t level, int32_t boostPercent) {
    if (definition == nullptr) return 0;
    if (side == kAttacker) return definition->hp;
    if (side != kDefender) return 0;
    const DefenderDefinition* defender = static_cast<const DefenderDefinition*>(definition);
    if (level == 0) return WithPercent(defender->hp, boostPercent);
    if (level >= 1 && level <= 4)
        return WithPercent(defender->upgrades[DefenderDefinition::kUpgradeHitPoints].values[level - 1], boostPercent);
    return 0;
}

int32_t CUnit::GetSpeed() const {
    if (definition_ == nullptr) return 0;
    // Definition speed 6 gives 6 * 500 / 10 = 300. A slow of 40 then makes it 300 * 60 / 100 =
    // 180, and a slow of 150 is held to 100, which gives 0.
    int64_t speed = static_cast<int64_t>(definition_->speed) * 500 / 10;
    // A spell may slow by more than all of it: the unit stands, as its cooldown does,
    // rather than walk backwards away from every cell it heads for.
    if (const UnitEffect* slow = FindEffect(Slow)) speed = speed * (100 - std::min<int64_t>(100, slow->value)) / 100;
    return HeldToInt32(speed);
}

// For example, a slow of 25 plays clips at 0.75 of their speed.
float CUnit::SlowedClipSpeed(int32_t slow) { return static_cast<float>(100 - static_cast<int64_t>(slow)) / 100.0f; }

// For example, a view range of 3 gives 3 * 500 + 100 = 1600 units.
int32_t CUnit::GetViewRange() const { return definition_ != nullptr ? definition_->viewRange * 500 + 100 : 0; }

int32_t CUnit::GetGuardRange() const {
    const DefenderDefinition* defender = GetDefenderDefinition();
    return defender != nullptr ? defender->moveRange * 500 + 100 : 0;
}

int32_t CUnit::GetAttackRange() const {
    if (weapon_ == nullptr) return 0;
    // Close weapons reach a fixed 750 units; others reach range * 500 + 100, so range 2 gives
    // 1100.
    return weapon_->weaponClass == kWeaponClose ? 750 : weapon_->range * 500 + 100;
}

int32_t CUnit::GetHitRate() const { return weapon_ != nullptr ? weapon_->hitRate : 0; }

int32_t CUnit::GetEffectValue() const {
    if (weapon_ == nullptr) return 0;
    int32_t value = weapon_->value;
    // The boost is applied first and the slowdown cap of 75 after it, so a boosted slow still
    // never passes 75.
    if (const UnitEffect* boost = FindEffect(Boost)) value = WithPercent(value, boost->value);
    if (weapon_->kind == kWeaponSlowdown) value = std::min(75, value);
    return value;
}

int32_t CUnit::GetDamageRate() const {
    if (weapon_ == nullptr || weapon_->kind == kWeaponHeal || weapon_->kind == kWeaponSlowdown) return 0;
    // For example, value 40 with hit rate 15 gives 40 * 15 / 10 = 60. Heal and slowdown weapons
    // give 0.
    return HeldToInt32(static_cast<int64_t>(GetEffectValue()) * weapon_->hitRate / 10);
}

int32_t CUnit::GetGold() const {
    const AttackerDefinition* attacker = GetAttackerDefinition();
    return attacker != nullptr ? attacker->gold : 0;
}

int32_t CUnit::GetPrice() const {
    const DefenderDefinition* defender = GetDefenderDefinition();
    return defender != nullptr ? defender->prices[DefenderDefinition::kPricePurchase] : 0;
}

int32_t CUnit::GetHealSpotValue() const {
    const DefenderDefinition* defender = GetDefenderDefinition();
    return defender != nullptr ? defender->healSpotVal : 0;
}

int32_t CUnit::GetTeleportPrice() const {
    const DefenderDefinition* defender = GetDefenderDefinition();
    return defender != nullptr ? defender->prices[DefenderDefinition::kPriceTeleport] : 0;
}

int32_t CUnit::GetResurrectProgress() const {
    const DefenderDefinition* defender = GetDefenderDefinition();
    // The answer is 0 for a living unit, a non-defender, a defender without auto-resurrection, or
    // a unit without a brain.
    if (defender == nullptr || IsAlive() || defender->timeAutoResurect <= 0 || !brain_) return 0;
    // The timer counts down from the whole wait; a restored or overrun one is held to it.
    const int64_t total = static_cast<int64_t>(defender->timeAutoResurect) * 1000;
    const int64_t remaining = std::max<int64_t>(0, std::min<int64_t>(total, brain_->GetTimer()));
    // With a 10 s wait (10000) and 2500 ms left on the brain's timer, the progress is 7500 * 100 /
    // 10000 = 75.
    return static_cast<int32_t>((total - remaining) * 100 / total);
}

bool CUnit::IsMelee() const { return weapon_ != nullptr && weapon_->weaponClass == kWeaponClose; }

CLevelNode* CUnit::GetCell() const { return level_ != nullptr ? level_->GetCellOf(this) : nullptr; }

CLevelNode* CUnit::FindOwnCell() const {
    if (level_ == nullptr) return nullptr;
    // The search looks in the 3x3 block of cells around the position's own cell for one whose
    // occupant is this unit. It answers null when none of the nine cells holds it.
    const int32_t column = position_.x / 500;
    const int32_t row = position_.y / 500;
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) {
            CLevelNode* cell = level_->GetCell(column + dx, row + dy);
            if (cell != nullptr && cell->GetOccupant().lock().get() == this) return cell;
        }
    return nullptr;
}

boost::shared_ptr<CUnit> CUnit::GetSharedPtr() const {
    // The pointer is found in the level's unit list and is empty once the unit has left that list
    // or has no level.
    return level_ != nullptr ? level_->GetUnitList().FindShared(this) : boost::shared_ptr<CUnit>();
}

boost::weak_ptr<CUnit> CUnit::GetWeakPtr() const { return GetSharedPtr(); }

void CUnit::PlayAnimation(const std::string& name, bool loop) {
    // The dying flag is set from the name alone, before the checks below, so a unit without a
    // model is still marked as dying.
    if (name == "death") dying_ = 1;
    if (name.empty() || !model_node_) return;
    const boost::shared_ptr<Graphics::Model>& model = model_node_->GetModel();
    if (!model || !model->GetAnimationClips()) return;
    model_node_->SetClip(name);
    model_node_->SetPlayMode(loop ? sg::ModelNode::kPlayLoop : sg::ModelNode::kPlayClamp);
    // The slow speed is applied again on every play, so a clip change keeps the current slowdown.
    UpdateAnimationSpeed();
}

bool CUnit::IsPlayingAnimation(const std::string& name) const {
    return model_node_ && model_node_->GetClipName() == name;
}

void CUnit::UpdateAnimationSpeed() {
    if (!model_node_) return;
    const UnitEffect* slow = FindEffect(Slow);
    model_node_->SetSpeed(slow != nullptr ? SlowedClipSpeed(slow->value) : 1.0f);
}

void CUnit::UpdateMaterial() {
    // Preset 1 is used while hidden and preset 0 otherwise. Without a preset, the current material
    // is kept.
    const boost::shared_ptr<sg::Material> preset = GetSharedMaterial(hidden_ != 0 ? 1 : 0);
    if (!preset) return;
    material_.reset(new sg::Material());
    // A dead unit gets a blended, white, fully opaque material with blend mode 2 and casts no
    // shadow. A living unit copies the preset instead.
    if (!IsAlive()) {
        material_->SetBlending(true);
        material_->SetBlendMode(2);
        material_->SetColor(Color(255, 255, 255, 255));
        material_->SetOpacity(1.0f);
        if (model_node_) model_node_->SetCastsShadow(false);
    } else {
        material_->SetBlending(preset->IsBlending());
        material_->SetBlendMode(preset->GetBlendMode());
        material_->SetColor(preset->GetColor());
        material_->SetOpacity(preset->GetOpacity());
    }
    // The selected flag and reflectance come from the preset in both cases.
    material_->SetSelected(preset->IsSelected());
    material_->SetReflectance(preset->GetReflectance());
    if (model_node_) model_node_->SetMaterial(material_);
}

sg::Group* CUnit::GetCharacterGroup() const {
    // Answers null when the node is missing or is not a group, as before BuildScene has run.
    return node_ && node_->IsType<sg::Group>() ? static_cast<sg::Group*>(node_.get()) : nullptr;
}
