// The HUD's actions: buying defenders, the orders to a defender (heal, teleport, hide,
// upgrade, sell) and the three spells. Every action has a check that the HUD reads to
// draw its button and that the action runs again itself, so neither a stale press nor a
// replayed record can act on what is no longer possible, or drive the gold below zero.
#include <algorithm>
#include <cstdint>

#include "Classes/Battle/CDunmarchGame.h"
#include "Classes/Battle/CInputMonitor.h"
#include "Classes/Battle/HudTables.h"
#include "Classes/Dictionary/Config/Config.h"
#include "Classes/Dictionary/GameDictionary/UnitDefinition.h"
#include "Classes/Dictionary/GameDictionary/WeaponDefinition.h"
#include "Classes/Level/CLevel.h"
#include "Classes/Level/CSpawnPoint.h"
#include "Classes/Level/CUnit.h"
#include "Classes/Level/GoldSums.h"
#include "Classes/Level/SaveCheck.h"
#include "platform/Trace.h"

namespace {

// Writes through an out-flag only when the caller passed one; the group checks and the actions
// pass null, and each check clears its flags with this before any early return.
void Set(int32_t* flag, int32_t value) {
    if (flag != nullptr) *flag = value;
}

// Neither hero nor keeper: only such defenders can be teleported, hidden or sold.
bool IsOrdinaryDefender(const CUnit& unit) { return unit.IsDefender() && !unit.IsHero() && !unit.IsDungeonKeeper(); }

// Hidden, or waiting to hide: a hide order is paid when it is given.
bool CountsAsHidden(const CUnit& unit) { return unit.IsHidden() || unit.IsHideRequested(); }

}  // namespace

// ---- checks ----

int32_t CDunmarchGame::CanBuy(const std::string& name, const boost::shared_ptr<CSpawnPoint>& spot,
                              int32_t* tooExpensive) const {
    // The tests run from cheapest to dearest and tooExpensive becomes 1 only after spot, cell,
    // availability and definition have all passed, so the HUD shows a price problem only when gold
    // alone blocks the purchase.
    Set(tooExpensive, 0);
    if (name.empty() || !level_ || !spot) return 0;
    const CLevelNode* cell = level_->GetCellOf(spot);
    if (cell == nullptr || cell->HasOccupant()) return 0;
    if (!spot->IsFree()) return 0;
    // An availability entry of 3 refuses the purchase while wave_index_ is below 2; a name without
    // an entry gives 0 - 1 = -1 and is never held back by the wave.
    if (wave_index_ < GetAvailabilityWave(name) - 1) return 0;
    if (FindDefenderDefinition(name) == nullptr) return 0;
    if (GetBuyPrice(name) > gold_) {
        Set(tooExpensive, 1);
        return 0;
    }
    return 1;
}

int32_t CDunmarchGame::CanHeal(const boost::shared_ptr<CUnit>& unit, int32_t* tooExpensive,
                               int32_t* resurrection) const {
    Set(tooExpensive, 0);
    Set(resurrection, 0);
    if (!unit || !unit->IsDefender()) return 0;
    // A dead defender may be healed back unless it is the keeper or still dying; the resurrection
    // flag stays set even when a later test refuses, so the HUD can still pick the resurrection
    // look.
    if (!unit->IsAlive()) {
        if (unit->IsDungeonKeeper() || unit->IsDying()) return 0;
        Set(resurrection, 1);
    }
    if (unit->GetHitPoints() >= unit->GetMaxHitPoints(false)) return 0;
    const DefenderDefinition* definition = unit->GetDefenderDefinition();
    // A definition carrying kNoHealing never heals, whatever the gold.
    if (definition == nullptr || (definition->flags & kNoHealing) != 0) return 0;
    if (GetHealPrice(unit) > gold_) {
        Set(tooExpensive, 1);
        return 0;
    }
    return 1;
}

int32_t CDunmarchGame::CanTeleport(const boost::shared_ptr<CUnit>& unit, int32_t* tooExpensive) const {
    Set(tooExpensive, 0);
    // Only living ordinary defenders can be sent elsewhere.
    if (!unit || !unit->IsAlive() || !IsOrdinaryDefender(*unit)) return 0;
    if (unit->GetDefenderDefinition() == nullptr || GetTeleportPrice(unit) > gold_) {
        Set(tooExpensive, 1);
        return 0;
    }
    return 1;
}

int32_t CDunmarchGame::CanHide(const boost::shared_ptr<CUnit>& unit, int32_t* tooExpensive, int32_t* hidden) const {
    Set(tooExpensive, 0);
    Set(hidden, 0);
    if (!unit || !IsOrdinaryDefender(*unit)) return 0;
    const bool isHidden = CountsAsHidden(*unit);
    // The hidden flag is set before the step test, so even a refused toggle reports the unit's
    // state.
    Set(hidden, isHidden ? 1 : 0);
    // One toggle a step.
    if (unit->GetHideOrderStep() == static_cast<int32_t>(step_counter_)) return 0;
    // Unhiding or cancelling a pending hide costs nothing, so neither the brain nor the price is
    // asked.
    if (isHidden) return 1;
    if (unit->GetBrain() == nullptr) return 0;
    if (GetHidePrice(unit) > gold_) {
        Set(tooExpensive, 1);
        return 0;
    }
    return 1;
}

int32_t CDunmarchGame::CanUpgrade(const boost::shared_ptr<CUnit>& unit, int32_t stat, int32_t* tooExpensive,
                                  int32_t* nonDamageWeapon) const {
    Set(tooExpensive, 0);
    Set(nonDamageWeapon, 0);
    // The stat indexes the two upgrade tables: a replayed record with another is refused.
    if (stat != 0 && stat != 1) return 0;
    if (!unit || !unit->IsDefender() || !unit->IsAlive()) return 0;
    const int32_t level = unit->GetUpgradeLevel(stat);
    // Levels 0 to 3 can still rise: the level indexes upgrades[stat].values, which this code reads
    // up to entry 3.
    if (level < 0 || level >= 4) return 0;
    // Set before the remaining tests, so the HUD learns of a non-damage weapon even when the
    // upgrade is refused.
    if (stat == 1 && (unit->GetWeapon() == nullptr || unit->GetWeapon()->kind != kWeaponDamage))
        Set(nonDamageWeapon, 1);
    const DefenderDefinition* definition = unit->GetDefenderDefinition();
    if (definition == nullptr) return 0;
    // Stat 0 is refused by kNoHitPointUpgrading, stat 1 by kNoWeaponUpgrading.
    if ((definition->flags & (stat == 0 ? kNoHitPointUpgrading : kNoWeaponUpgrading)) != 0) return 0;
    // A zero value at the current level ends the chain, even below level 4.
    if (definition->upgrades[stat].values[level] == 0) return 0;
    if (GetUpgradePrice(unit, stat) > gold_) {
        Set(tooExpensive, 1);
        return 0;
    }
    return 1;
}

int32_t CDunmarchGame::CanSell(const boost::shared_ptr<CUnit>& unit) const {
    // No gold test: selling pays the player.
    return unit && IsOrdinaryDefender(*unit) ? 1 : 0;
}

int32_t CDunmarchGame::CanCast(int32_t kind, const boost::shared_ptr<CUnit>& target, int32_t* tooExpensive) const {
    Set(tooExpensive, 0);
    if (kind < 0 || kind >= 3 || !target || !target->IsAlive()) return 0;
    if (kind == 0 && target->IsSlowed()) return 0;
    // CastSpell starts the cool-down; while any of it remains the spell is refused.
    if (spell_cooldowns_[kind] > 0) return 0;
    // Without a keeper or its spell there is nothing to cast.
    const boost::shared_ptr<CUnit> keeper = GetKeeper();
    if (!keeper || GetSpellDefinition(kind, keeper->GetUpgradeLevel(1)) == nullptr) return 0;
    if (GetSpellPrice(kind) > gold_) {
        Set(tooExpensive, 1);
        return 0;
    }
    return 1;
}

int32_t CDunmarchGame::CanHealAll(const std::vector<boost::weak_ptr<CUnit>>& units, int32_t* tooExpensive,
                                  int32_t* resurrection) const {
    Set(tooExpensive, 0);
    Set(resurrection, 0);
    // Expired entries are skipped, so they count neither as living nor dead.
    int32_t living = 0, dead = 0, healable = 0;
    for (const boost::weak_ptr<CUnit>& entry : units) {
        const boost::shared_ptr<CUnit> unit = entry.lock();
        if (!unit) continue;
        if (unit->IsAlive()) ++living;
        else ++dead;
        if (CanHeal(unit, nullptr, nullptr) != 0) ++healable;
    }
    // A list mixing living and dead defenders is refused, so the button is either heal or
    // resurrect, never both.
    if (living > 0 && dead > 0) return 0;
    if (dead > 0) Set(resurrection, 1);
    if (healable == 0) return 0;
    // The price compared is GetHealPriceAll over the whole list, so one healable unit among
    // several is enough to pass.
    if (GetHealPriceAll(units) > gold_) {
        Set(tooExpensive, 1);
        return 0;
    }
    return 1;
}

int32_t CDunmarchGame::CanHideAll(const std::vector<boost::weak_ptr<CUnit>>& units, int32_t* tooExpensive,
                                  int32_t* hidden) const {
    Set(tooExpensive, 0);
    Set(hidden, 0);
    int32_t hiddenCount = 0, visible = 0, passing = 0, present = 0;
    for (const boost::weak_ptr<CUnit>& entry : units) {
        const boost::shared_ptr<CUnit> unit = entry.lock();
        if (!unit) continue;
        ++present;
        if (CountsAsHidden(*unit)) ++hiddenCount;
        else ++visible;
        if (CanHide(unit, nullptr, nullptr) != 0) ++passing;
    }
    // The same rule as healing: hidden and visible defenders together are refused.
    if (hiddenCount > 0 && visible > 0) return 0;
    if (hiddenCount > 0) Set(hidden, 1);
    // The total price is compared before the units' own tests, so tooExpensive may be 1 even when
    // some unit would fail anyway.
    if (GetHidePriceAll(units) > gold_) {
        Set(tooExpensive, 1);
        return 0;
    }
    // Every present unit must pass its own test: three entries with one expired and two passing
    // give 2 == 2, so 1.
    return passing == present ? 1 : 0;
}

int32_t CDunmarchGame::CanSellAll(const std::vector<boost::weak_ptr<CUnit>>& units) const {
    // An expired entry locks to null and fails CanSell, so it refuses the whole sale; an empty
    // list gives 1.
    for (const boost::weak_ptr<CUnit>& entry : units)
        if (CanSell(entry.lock()) == 0) return 0;
    return 1;
}

// ---- actions ----

void CDunmarchGame::RecordInput(int32_t type, int32_t x, int32_t y) {
    // Without a recorder, or once the battle is over, nothing is kept.
    if (!recorder_ || state_ == kOver) return;
    DemoInput input;
    // The step counter is the record's frame, so a replay that takes its due inputs at the same
    // step applies it at the same point of the battle.
    input.frame = step_counter_;
    input.type = type;
    input.x = x;
    input.y = y;
    recorder_->Add(input);
}

void CDunmarchGame::BuyDefender(const boost::shared_ptr<CSpawnPoint>& spot, int32_t button) {
    // The button indexes DefenderButtons; any other value does nothing.
    if (button < 0 || button >= kPurchaseButtonCount) return;
    const std::string name = DefenderButtons[button].unitId;
    if (CanBuy(name, spot, nullptr) == 0) return;
    // Recorded only after the check passed, with the spot's id and the button index, which a
    // replay sends back through the same table.
    RecordInput(0, spot->GetId(), button);
    const int32_t price = GetBuyPrice(name);
    const boost::shared_ptr<CUnit> unit = level_->GetUnitList().SpawnUnit(name, spot, CUnit::kDefender, true, true);
    // The price is paid whatever SpawnUnit returns; the new unit is selected only when one came
    // back.
    AddGold(-price);
    PlatformTrace("defender bought: %s at spot %d", name.c_str(), static_cast<int>(spot->GetId()));
    if (unit) level_->SelectDefender(unit);
    // The spot selection is cleared, so the buy buttons give way to the new defender's.
    level_->SelectSpot(boost::weak_ptr<CSpawnPoint>());
}

void CDunmarchGame::HealUnit(const boost::shared_ptr<CUnit>& unit) {
    if (CanHeal(unit, nullptr, nullptr) == 0) return;
    RecordInput(1, unit->GetId(), -1);
    // The price is read before Heal changes the unit, so the gold paid is the amount CanHeal just
    // compared.
    const int32_t price = GetHealPrice(unit);
    unit->Heal(false, false, false);
    AddGold(-price);
}

void CDunmarchGame::ToggleTeleportMode(const boost::shared_ptr<CUnit>& unit) {
    if (CanTeleport(unit, nullptr) == 0 || !level_) return;
    // Switches the level's spot highlight between 0 and 1; nothing is recorded or paid here.
    level_->SetSpotHighlightMode(level_->GetSpotHighlightMode() == 0 ? 1 : 0);
}

void CDunmarchGame::ToggleHide(const boost::shared_ptr<CUnit>& unit) {
    if (CanHide(unit, nullptr, nullptr) == 0 || unit->GetDefenderDefinition() == nullptr) return;
    RecordInput(3, unit->GetId(), -1);
    const int32_t price = GetHidePrice(unit);
    unit->ToggleHide();
    // The price is read before the toggle and paid only when the unit counts as hidden afterwards,
    // that is for a new hide order; unhiding or cancelling pays nothing back.
    if (CountsAsHidden(*unit)) AddGold(-price);
}

void CDunmarchGame::UpgradeUnit(const boost::shared_ptr<CUnit>& unit, int32_t stat) {
    if (CanUpgrade(unit, stat, nullptr, nullptr) == 0) return;
    // Record type 4 for hit points and 5 for the weapon, with the stat also in y.
    RecordInput(stat == 0 ? 4 : 5, unit->GetId(), stat);
    // The amount Upgrade returns is what the player pays.
    AddGold(-unit->Upgrade(stat));
    // The keeper's weapon level picks its spell entries, so its upgrade resets the cool-downs.
    if (unit->IsDungeonKeeper()) ResetSpellCooldowns();
}

void CDunmarchGame::SellUnit(const boost::shared_ptr<CUnit>& unit) {
    if (CanSell(unit) == 0 || !level_) return;
    RecordInput(6, unit->GetId(), -1);
    // The value is read before Sell changes the unit.
    const int32_t value = GetSellValue(unit);
    unit->Sell();
    AddGold(value);
}

void CDunmarchGame::CastSpell(int32_t kind, const boost::shared_ptr<CUnit>& target) {
    if (CanCast(kind, target, nullptr) == 0 || !level_) return;
    const boost::shared_ptr<CUnit> keeper = GetKeeper();
    if (!keeper) return;
    // The weapon comes from the spell entry at the keeper's weapon level; without one nothing is
    // cast or paid.
    const SpellDefinition* spell = GetSpellDefinition(kind, keeper->GetUpgradeLevel(1));
    const WeaponDefinition* weapon = spell != nullptr ? FindWeaponDefinition(spell->weapon) : nullptr;
    if (weapon == nullptr) return;
    const int32_t price = GetSpellPrice(kind);
    RecordInput(7 + kind, target->GetId(), -1);
    level_->CreateMissile(keeper, target, weapon, kind);
    // The seconds of config.xml are not bounded: held to what the battle's savegame holds.
    spell_cooldowns_[kind] = static_cast<int32_t>(
        std::max<int64_t>(0, std::min<int64_t>(savecheck::kMaxTime, static_cast<int64_t>(spell->cooldown) * 1000)));
    // Gold is paid last, after the cool-down is set: a 12 s cool-down stores 12000 ms, a negative
    // one 0.
    AddGold(-price);
}

void CDunmarchGame::HealAll(const std::vector<boost::weak_ptr<CUnit>>& units) {
    // A copy: healing may take a unit out of the selection.
    const std::vector<boost::weak_ptr<CUnit>> list = units;
    for (const boost::weak_ptr<CUnit>& entry : list) {
        const boost::shared_ptr<CUnit> unit = entry.lock();
        // Each unit's own check runs again in list order, so once gold runs short a dearer unit is
        // skipped while a cheaper one further on may still be healed.
        if (CanHeal(unit, nullptr, nullptr) != 0) HealUnit(unit);
    }
}

void CDunmarchGame::HideAll(const std::vector<boost::weak_ptr<CUnit>>& units) {
    const std::vector<boost::weak_ptr<CUnit>> list = units;
    for (const boost::weak_ptr<CUnit>& entry : list) {
        const boost::shared_ptr<CUnit> unit = entry.lock();
        // ToggleHide checks once more; a unit already toggled this step fails and is skipped.
        if (CanHide(unit, nullptr, nullptr) != 0) ToggleHide(unit);
    }
}

void CDunmarchGame::SellAll(const std::vector<boost::weak_ptr<CUnit>>& units) {
    const std::vector<boost::weak_ptr<CUnit>> list = units;
    for (const boost::weak_ptr<CUnit>& entry : list) {
        const boost::shared_ptr<CUnit> unit = entry.lock();
        // Each sale adds gold, so later units' checks are not held back by earlier ones.
        if (CanSell(unit) != 0) SellUnit(unit);
    }
}

// ---- prices ----

int32_t CDunmarchGame::GetBuyPrice(const std::string& name) {
    const DefenderDefinition* definition = FindDefenderDefinition(name);
    // The purchase slot of the definition's price table.
    return definition != nullptr ? definition->prices[DefenderDefinition::kPricePurchase] : 0;
}

int32_t CDunmarchGame::GetSellValue(const boost::shared_ptr<CUnit>& unit) { return unit ? unit->GetSellValue() : 0; }

int32_t CDunmarchGame::GetHealPrice(const boost::shared_ptr<CUnit>& unit) { return unit ? unit->GetHealCost() : 0; }

int32_t CDunmarchGame::GetTeleportPrice(const boost::shared_ptr<CUnit>& unit) {
    return unit ? unit->GetTeleportPrice() : 0;
}

int32_t CDunmarchGame::GetHidePrice(const boost::shared_ptr<CUnit>& unit) { return unit ? unit->GetHidePrice() : 0; }

int32_t CDunmarchGame::GetUpgradePrice(const boost::shared_ptr<CUnit>& unit, int32_t stat) {
    return unit ? unit->GetUpgradePrice(stat) : 0;
}

boost::shared_ptr<CUnit> CDunmarchGame::GetKeeper() const {
    return level_ ? level_->GetUnitList().FindDungeonKeeper().lock() : boost::shared_ptr<CUnit>();
}

int32_t CDunmarchGame::GetSpellPrice(int32_t kind) const {
    const boost::shared_ptr<CUnit> keeper = GetKeeper();
    // The price of the entry at the keeper's weapon level; no keeper or entry gives 0.
    const SpellDefinition* spell = keeper ? GetSpellDefinition(kind, keeper->GetUpgradeLevel(1)) : nullptr;
    return spell != nullptr ? spell->price : 0;
}

int32_t CDunmarchGame::GetSellValueAll(const std::vector<boost::weak_ptr<CUnit>>& units) const {
    int32_t sum = 0;
    for (const boost::weak_ptr<CUnit>& entry : units) {
        const boost::shared_ptr<CUnit> unit = entry.lock();
        // Only sellable units add their value; the others count 0.
        if (CanSell(unit) != 0) sum = goldsums::Sum(sum, GetSellValue(unit));
    }
    return sum;
}

int32_t CDunmarchGame::GetHealPriceAll(const std::vector<boost::weak_ptr<CUnit>>& units) {
    int32_t sum = 0;
    // Expired entries lock to null and add 0.
    for (const boost::weak_ptr<CUnit>& entry : units) sum = goldsums::Sum(sum, GetHealPrice(entry.lock()));
    return sum;
}

int32_t CDunmarchGame::GetHidePriceAll(const std::vector<boost::weak_ptr<CUnit>>& units) {
    int32_t sum = 0;
    for (const boost::weak_ptr<CUnit>& entry : units) sum = goldsums::Sum(sum, GetHidePrice(entry.lock()));
    return sum;
}

float CDunmarchGame::GetCooldownPercent(int32_t kind) const {
    const boost::shared_ptr<CUnit> keeper = GetKeeper();
    const SpellDefinition* spell = keeper ? GetSpellDefinition(kind, keeper->GetUpgradeLevel(1)) : nullptr;
    // A zero cool-down answers 0 and avoids a division by zero.
    if (spell == nullptr || spell->cooldown == 0) return 0.0f;
    // Remaining ms over the full length in ms: 3000 left of a 12 s cool-down gives 3000 * 100 /
    // 12000 = 25.
    return static_cast<float>(GetSpellCooldown(kind)) * 100.0f / (static_cast<float>(spell->cooldown) * 1000.0f);
}
