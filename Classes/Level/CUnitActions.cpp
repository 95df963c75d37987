// The player's orders on a unit, its prices, the spot bonus and the self-healing.
#include <algorithm>
#include <cstdio>

#include "Classes/Battle/CDunmarchGame.h"
#include "Classes/Dictionary/Config/Config.h"
#include "Classes/Dictionary/GameDictionary/UnitDefinition.h"
#include "Classes/Level/CLevel.h"
#include "Classes/Level/CSpawnPoint.h"
#include "Classes/Level/CUnit.h"
#include "Classes/Level/GoldSums.h"
#include "Core/Service.h"
#include "Game/GameAudio.h"
#include "SceneGraph/EmitterNode.h"
#include "SceneGraph/Group.h"
#include "SceneGraph/ModelNode.h"

// Attackers match the level's single selected attacker; defenders scan the selected list. Expired
// references lock to null and never match.
bool CUnit::IsSelected() const {
    if (level_ == nullptr) return false;
    if (IsAttacker()) return level_->GetSelectedAttacker().lock().get() == this;
    for (const boost::weak_ptr<CUnit>& selected : level_->GetSelectedDefenders())
        if (selected.lock().get() == this) return true;
    return false;
}

bool CUnit::IsHighlighted() const { return level_ != nullptr && level_->GetHoveredUnit().lock().get() == this; }

// The ring is made only when the unit becomes selected and dropped only when it stops being
// selected. If AddParticleEffect returns nothing (no action group), the shadow stays on and the
// next call tries again.
void CUnit::UpdateSelectionEffect() {
    const bool selected = IsSelected();
    if (selected && !selection_effect_) {
        selection_effect_ = AddParticleEffect("selected.prt", true);
        if (!selection_effect_) return;
        selection_effect_->SetUpdateWhilePaused(true);
        if (model_node_) model_node_->SetCastsShadow(false);
    } else if (!selected && selection_effect_) {
        if (action_group_) action_group_->RemoveChild(selection_effect_);
        selection_effect_.reset();
        // Only a living unit gets its shadow back after deselection.
        if (model_node_) model_node_->SetCastsShadow(IsAlive());
    }
}

// Update reads fade_timer_ as the remaining fade and asks for removal once it drops below 0. The
// sell effect is not attached, so the level places it at the unit's position rather than on the
// unit's own group.
void CUnit::Sell() {
    sold_ = 1;
    fade_timer_ = 500;
    AddParticleEffect("Sell.prt", false);
    PlaySound("Sell.wav", true);
}

// The sum is the chosen price entry as a percent of everything invested. For example, an entry of
// 50 on 300 invested gives 150.
int32_t CUnit::GetSellValue() const {
    const DefenderDefinition* defender = GetDefenderDefinition();
    if (defender == nullptr) return 0;
    const int32_t percent = defender->prices[IsAlive() ? DefenderDefinition::kPriceSellAlivePercent
                                                       : DefenderDefinition::kPriceSellDeadPercent];
    return goldsums::PercentOf(percent, invested_);
}

// Resurrect runs while hit points are still 0, so it sees a dead unit. Either particle flag
// suppresses the healing particle.
void CUnit::Heal(bool silent, bool noHealParticle, bool noResurrectParticle) {
    if (IsAlive()) {
        if (!silent) PlaySound("Heal.wav", true);
        if (!noHealParticle && !noResurrectParticle) AddParticleEffect("Healing.prt", true);
    } else {
        Resurrect(silent, noResurrectParticle);
    }
    // Passing false counts the Boost, so a boosted defender returns at its boosted maximum.
    hit_points_ = GetMaxHitPoints(false);
    // A living heal ends here; only a brain in the dead state needs a new cell and the idle state.
    if (!brain_ || brain_->GetState() != CGenericBrain::kDead) return;
    if (level_ != nullptr) {
        // Back on its own cell when no other unit took it, else on the nearest free one.
        CLevelNode* cell = GetCell();
        const bool free = cell != nullptr && (!cell->HasOccupant() || cell->GetOccupant().lock().get() == this);
        CLevelNode* place = free ? cell : level_->FindNearestFreeCell(cell);
        // A cell's position is its corner, so +250 is the centre of the 500-unit cell.
        const IntVector3 centre =
            place != nullptr ? IntVector3(place->GetPosition().x + 250, place->GetPosition().y + 250, 0) : IntVector3();
        // Hit points were restored above, so the unit is alive and MoveToCell also moves its
        // position, not just the occupancy.
        MoveToCell(cell, level_->GetCellAt(centre.x, centre.y), false);
    }
    brain_->SetState(CGenericBrain::kIdle);
}

// Sets no hit points; Heal sets them after this. A silent resurrection of one of several selected
// defenders takes it out of the selection.
void CUnit::Resurrect(bool silent, bool noParticle) {
    if (model_node_) model_node_->SetPickGroup(kPickLiving);
    if (silent && level_ != nullptr && IsSelected() && level_->GetSelectedDefenders().size() > 1)
        level_->RemoveSelectedDefender(GetWeakPtr());
    if (!silent) PlaySound("Resurrect.wav", true);
    if (!noParticle) AddParticleEffect("Resurrect.prt", true);
}

// For example, with a heal percent of 10 and 200 invested in hit points, a living unit costs 20. A
// dead one is priced on the whole investment instead.
int32_t CUnit::GetHealCost() const {
    const DefenderDefinition* defender = GetDefenderDefinition();
    if (defender == nullptr) return 0;
    if (IsAlive()) return goldsums::PercentOf(defender->prices[DefenderDefinition::kPriceHealPercent], invested_in_hit_points_);
    return goldsums::PercentOf(defender->prices[DefenderDefinition::kPriceResurrectPercent], invested_);
}

// There are three cases: a hidden unit unhides at once, a waiting order is cancelled, otherwise an
// order is placed that Update carries out later. The hide particle plays in all three.
void CUnit::ToggleHide() {
    if (!IsDefender()) return;
    if (hidden_ != 0 || hide_requested_ != 0) {
        if (hidden_ != 0) {
            hidden_ = 0;
            UpdateMaterial();
        } else {
            hide_requested_ = 0;
        }
        PlaySound("Unhide.wav", true);
    } else {
        hide_requested_ = 1;
        PlaySound("Hide.wav", true);
    }
    AddParticleEffect("Hide.prt", true);
    if (Service<CDunmarchGame>::Exists())
        hide_order_step_ = static_cast<int32_t>(Service<CDunmarchGame>::Get()->GetStepCounter());
}

int32_t CUnit::GetHidePrice() const {
    const DefenderDefinition* defender = GetDefenderDefinition();
    if (defender == nullptr || hidden_ != 0 || hide_requested_ != 0) return 0;
    return defender->prices[DefenderDefinition::kPriceHide];
}

// The level is raised first, so values and prices are read at the new level minus one. Going from
// 0 to 1 reads entry 0.
int32_t CUnit::Upgrade(int32_t kind) {
    const DefenderDefinition* defender = GetDefenderDefinition();
    // The battle checks before calling; a level past the table's four is refused here.
    if (defender == nullptr || (kind != 0 && kind != 1) || upgrade_levels_[kind] >= 4) return 0;
    const int32_t level = ++upgrade_levels_[kind];
    const UpgradeEntry& entry = defender->upgrades[kind];
    const int32_t value = entry.values[level - 1];
    const int32_t price = entry.prices[level - 1];
    // Hit-point spending is tracked separately because GetHealCost prices a living heal on it
    // alone.
    if (kind == DefenderDefinition::kUpgradeHitPoints) {
        invested_in_hit_points_ = goldsums::Sum(invested_in_hit_points_, price);
    } else {
        // For the weapon kind, the table value is a weapon definition id, and the hand meshes are
        // rebuilt for it.
        weapon_ = CDunmarchGame::FindWeaponDefinition(value);
        AttachWeaponModel();
    }
    invested_ = goldsums::Sum(invested_, price);
    // A full heal to the new maximum, with sound. The heal particle is suppressed, but a dead unit
    // can still show the resurrection particle.
    Heal(false, true, false);
    PlaySound("Upgrade.wav", true);
    AddParticleEffect("Upgrade.prt", true);
    return price;
}

// The current level indexes the next level's price. At level 2 this reads prices[2], exactly what
// Upgrade would pay going to 3.
int32_t CUnit::GetUpgradePrice(int32_t kind) const {
    const DefenderDefinition* defender = GetDefenderDefinition();
    if (defender == nullptr || (kind != 0 && kind != 1) || upgrade_levels_[kind] < 0 || upgrade_levels_[kind] >= 4)
        return 0;
    return defender->upgrades[kind].prices[upgrade_levels_[kind]];
}

void CUnit::ApplySpawnPointBonus(CSpawnPoint* spawnPoint, int32_t apply) {
    if (spawnPoint == nullptr || !IsDefender() || apply == 0) return;
    const SpawnPointType* type = CDunmarchGame::FindSpawnPointType(spawnPoint->GetVariant());
    // Only variant 1 gives a Boost. It is untimed, so it lasts until RemoveSpawnPointBonus takes
    // it off.
    if (type != nullptr && spawnPoint->GetVariant() == 1) {
        AddEffect(Boost, type->value, 0, kBoostEffectFile, 0);
        char text[32];
        std::snprintf(text, sizeof(text), "+%d%%", type->value);
        if (Service<CDunmarchGame>::Exists())
            Service<CDunmarchGame>::Get()->AddFloatingText(text, position_, Color(255, 165, 0, 255));
    }
    if (!brain_) return;
    // Normalises negative directions too: -90 gives ((-90 % 360) + 360) % 360 = 270.
    const int32_t direction = ((spawnPoint->GetDirection() % 360) + 360) % 360;
    brain_->SetHomeDirection(direction);
    // The home direction is stored either way, but only a living unit turns now.
    if (IsAlive()) brain_->TurnTo(direction, 1);
}

void CUnit::RemoveSpawnPointBonus(int32_t remove, int32_t keepHitPoints) {
    if (!IsDefender() || FindEffect(Boost) == nullptr || remove == 0) return;
    // Immediate removal; unless keepHitPoints, RemoveEffect caps hit points at the unboosted
    // maximum.
    RemoveEffect(Boost, true, keepHitPoints != 0);
}

void CUnit::SetAutoHeal(bool on) {
    if (!on) {
        RemoveEffect(AutoHeal, false, false);
        return;
    }
    // The effect is added only when absent, so repeated calls never stack. Turning it off just
    // marks it for the next effects update.
    if (FindEffect(AutoHeal) == nullptr) AddEffect(AutoHeal, 0, 0, kAutoHealEffectFile, 0);
}

// Healing starts only when the unit is not at full hit points and its brain has no cooldown. It
// must also be hidden or have no enemy within view range. Once the AutoHeal effect is running,
// nearby enemies no longer stop it.
void CUnit::AutoHealStep(int32_t dt) {
    const int32_t healSpot = GetHealSpotValue();
    if (healSpot == 0) return;
    const int32_t maximum = GetMaxHitPoints(false);
    if (FindEffect(AutoHeal) == nullptr) {
        if (hit_points_ >= maximum || !brain_ || brain_->GetCooldown() > 0) return;
        if (hidden_ == 0 && !GetUnitsNear(GetOppositeSide(side_), GetViewRange()).empty()) return;
        SetAutoHeal(true);
        auto_heal_timer_ = 0;
    }
    // SetAutoHeal(false) only marks the effect; FindEffect still finds it until the next
    // UpdateEffects.
    if (hit_points_ >= maximum) {
        SetAutoHeal(false);
        return;
    }
    // The timer is reset to 0, not reduced by 1000, so time past 1000 ms is dropped. For example,
    // a maximum of 400 with healspot 5 heals 20 about once a second, capped at the maximum.
    auto_heal_timer_ += dt;
    if (auto_heal_timer_ > 1000) {
        const int64_t healed = hit_points_ + static_cast<int64_t>(healSpot) * maximum / 100;
        hit_points_ = static_cast<int32_t>(std::min<int64_t>(maximum, healed));
        auto_heal_timer_ = 0;
    }
}
