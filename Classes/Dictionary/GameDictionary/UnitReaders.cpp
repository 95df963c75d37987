// Weapons, attackers and defenders files.
#include <string>

#include "Classes/Dictionary/GameDictionary/DictionaryTables.h"
#include "Classes/Dictionary/GameDictionary/DictionaryXml.h"
#include "Classes/Dictionary/GameDictionary/GameDictionary.h"

using dictionary::EnumText;
using dictionary::Insert;
using dictionary::LookUp;

namespace {

// Each table pairs an attribute text with its enum value. The match is exact and case-sensitive,
// so "damage" or "hero" matches nothing.
const EnumText kWeaponKinds[] = {{"DAMAGE", kWeaponDamage}, {"SLOWDOWN", kWeaponSlowdown}, {"HEAL", kWeaponHeal}};
const EnumText kWeaponClasses[] = {{"CLOSE", kWeaponClose}, {"MISSILE", kWeaponMissile}, {"DISTANT", kWeaponDistant}};
const EnumText kUnitTypes[] = {{"Hero", kUnitHero}, {"DungeonKeeper", kUnitDungeonKeeper}, {"Fighter", kUnitFighter}};
// Only these three words set bits; no word here sets the value 4.
const EnumText kDefenderFlagWords[] = {
    {"DummyBrain", kDummyBrain}, {"NoHealing", kNoHealing}, {"NoWeaponUpgrading", kNoWeaponUpgrading}};

// An unknown text keeps the working record's value.
void ReadEnum(DictionaryXml& xml, const std::string& text, const EnumText* begin, const EnumText* end, const char* what,
              int32_t& value) {
    // Linear search; the first matching entry wins.
    for (const EnumText* entry = begin; entry != end; ++entry) {
        if (text == entry->text) {
            value = entry->value;
            return;
        }
    }
    // The note names the element being read, through xml.Element().
    xml.Note(std::string("<") + xml.Element() + "> unknown " + what + " \"" + text + "\"; the previous value stays");
}

template <size_t N>
void ReadEnum(DictionaryXml& xml, const std::string& text, const EnumText (&table)[N], const char* what,
              int32_t& value) {
    // N is deduced from the array, so the end pointer is table + N.
    ReadEnum(xml, text, table, table + N, what, value);
}

// Words separated by single spaces; empty words (two spaces in a row) are skipped.
int32_t ReadDefenderFlags(DictionaryXml& xml, const std::string& text) {
    int32_t flags = 0;
    std::string::size_type begin = 0;
    // The <= lets the word after the last space be read. For "DummyBrain NoHealing", the first
    // pass reads "DummyBrain" (end 10, begin 11) and the second reads "NoHealing" (end 20, begin
    // 21). The loop then stops with flags 3. An empty text makes one pass over an empty word.
    while (begin <= text.size()) {
        std::string::size_type end = text.find(' ', begin);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(begin, end - begin);
        int32_t bit = 0;
        if (!word.empty()) {
            // Bits are ORed in, so a repeated word changes nothing.
            if (LookUp(kDefenderFlagWords, word, bit)) flags |= bit;
            else xml.Note("<defender> unknown flag \"" + word + "\" ignored");
        }
        begin = end + 1;
    }
    return flags;
}

// The attributes both unit kinds read on their start element. False when the id is missing.
bool ReadUnitStart(DictionaryXml& xml, UnitDefinition& unit) {
    // The other attributes are still read when the id is missing; only the caller's insert depends
    // on keyed.
    const bool keyed = xml.Text("id", unit.id);
    std::string type;
    // A missing or unknown type leaves unit.type as the working record had it: the previous
    // record's value, or kUnitFighter at first.
    if (xml.Text("type", type)) ReadEnum(xml, type, kUnitTypes, "type", unit.type);
    xml.Text("mesh", unit.mesh);
    std::string animations;
    xml.Text("attackanimation", animations);
    // SplitList of an empty text gives no item, so a missing attackanimation gives an empty list.
    unit.attackAnimations = SplitList(animations);
    return keyed;
}

// Elements both unit kinds read the same way.
bool ReadUnitCommon(DictionaryXml& xml, UnitDefinition& unit) {
    // Returns true when it handled the element, which ends the caller's else-if chain.
    if (xml.IsStart("stats")) {
        // Hit points are held to 0..kMaxDataAmount; speed and view range are held to
        // ±kMaxDataCells.
        unit.hp = xml.Int("hp", 0, kMaxDataAmount);
        unit.speed = xml.Int("speed", kMaxDataCells);
        unit.viewRange = xml.Int("viewrange", kMaxDataCells);
    } else if (xml.IsStart("animation")) {
        xml.Text(0, unit.animation);
    } else if (xml.IsStart("sounds")) {
        std::string sounds;
        xml.Text(0, sounds);
        unit.sounds = SplitList(sounds);
    } else {
        return false;
    }
    return true;
}

void NoteUnkeyed(DictionaryXml& xml, const char* element) {
    xml.Note(std::string("a <") + element + "> record without \"id\" is not inserted");
}

}  // namespace

// The working weapon is reused across records and inserted at each weapon end, keyed by the id at
// position 0. Kind and class keep the previous record's value when they are missing or unknown.
bool GameDictionary::ReadWeapons(const std::string& path, WeaponTable& table) {
    DictionaryXml xml(path, skipped_);
    if (!xml.IsOpen()) return false;
    RecordTracker record("weapon");
    WeaponDefinition weapon;
    while (xml.Next()) {
        if (xml.IsEnd("weapon")) {
            record.Closed();
            Insert(table, weapon.id, weapon, xml, "weapon");
        } else if (xml.IsStart("weapon")) {
            record.Opened();
            weapon.id = xml.Int(0);
            std::string text;
            // On a missing attribute, Text empties text and returns false, so ReadEnum is skipped;
            // the same string is reused for the class.
            if (xml.Text(1, text)) ReadEnum(xml, text, kWeaponKinds, "kind", weapon.kind);
            if (xml.Text(2, text)) ReadEnum(xml, text, kWeaponClasses, "class", weapon.weaponClass);
        } else if (xml.IsStart("stats")) {
            weapon.hitRate = xml.Int("hitrate", 0, kMaxDataPercent);
            // The range is held to ±kMaxDataCells.
            weapon.range = xml.Int("range", kMaxDataCells);
            // Damage, heal and slow all take away or add what they say: a value below 0
            // would heal with a blow or hurt with a heal.
            weapon.value = xml.Int("value", 0, kMaxDataAmount);
            // Below 0 a slow ends at the target's next step: -1 says so, and what is left
            // of it stays within a step of zero, where a savegame takes it.
            weapon.time = xml.Int("time", -1, kMaxDataSeconds);
            weapon.speed = xml.Int("speed", kMaxDataCells);
            weapon.explosionRange = xml.Int("explosionrange", kMaxDataCells);
            // The explosion percentage is held to 0..kMaxDataPercent.
            weapon.explosionPercent = xml.Int("explosionpercent", 0, kMaxDataPercent);
        } else if (xml.IsStart("meshes")) {
            xml.Text("righthand", weapon.meshes.first);
            xml.Text("lefthand", weapon.meshes.second);
            xml.Text("missile", weapon.meshes.third);
        } else if (xml.IsStart("particles")) {
            // Each of the kCount positional attributes is a required particle name.
            for (int i = 0; i < WeaponParticles::kCount; ++i) xml.Text(i, weapon.particles.names[i]);
        } else if (xml.IsStart("sounds")) {
            // Each positional attribute is a ";" list of sound names; a missing one is noted and
            // gives an empty list.
            for (int i = 0; i < WeaponSounds::kCount; ++i) {
                std::string list;
                xml.Text(i, list);
                weapon.sounds.lists[i] = SplitList(list);
            }
        }
    }
    record.Finish(xml);
    return true;
}

// The working attacker is reused across records. Fields that a record leaves out keep the previous
// attacker's values.
bool GameDictionary::ReadAttackers(const std::string& path, AttackerTable& table) {
    DictionaryXml xml(path, skipped_);
    if (!xml.IsOpen()) return false;
    RecordTracker record("attacker");
    AttackerDefinition attacker;
    bool keyed = false;
    while (xml.Next()) {
        if (xml.IsEnd("attacker")) {
            record.Closed();
            if (keyed) Insert(table, attacker.id, attacker, xml, "attacker");
            else NoteUnkeyed(xml, "attacker");
        } else if (xml.IsStart("attacker")) {
            record.Opened();
            keyed = ReadUnitStart(xml, attacker);
            // Read for its presence only: nothing interprets an attacker's flags.
            std::string flags;
            // A missing flags attribute is still noted by Text, although the text is thrown away.
            xml.Text("flags", flags);
        } else if (ReadUnitCommon(xml, attacker)) {
        } else if (xml.IsStart("exstats")) {
            // The kill reward is held to 0..kMaxDataAmount.
            attacker.gold = xml.Int("gold", 0, kMaxDataAmount);
        } else if (xml.IsStart("weapon")) {
            // Any weapon element sets the attacker's weapon id, which is not held to a range.
            attacker.weapon = xml.Int(0);
        }
    }
    record.Finish(xml);
    return true;
}

// The working defender is reused across records. Its upgrades, prices and stats carry over to a
// later defender that leaves out those elements, while its flags are recomputed at every start.
bool GameDictionary::ReadDefenders(const std::string& path, DefenderTable& table) {
    DictionaryXml xml(path, skipped_);
    if (!xml.IsOpen()) return false;
    RecordTracker record("defender");
    DefenderDefinition defender;
    bool keyed = false;
    // From "upgrades" to the next "defender" start; the selected entry is -1 until an
    // "upgrade" element names entry 1 or 2.
    bool upgradeMode = false;
    int upgrade = -1;
    while (xml.Next()) {
        if (xml.IsEnd("defender")) {
            record.Closed();
            if (keyed) Insert(table, defender.id, defender, xml, "defender");
            else NoteUnkeyed(xml, "defender");
            continue;
        }
        if (xml.IsStart("defender")) {
            record.Opened();
            // Resetting here keeps a previous defender's upgrades section from catching this
            // defender's own weapon element.
            upgradeMode = false;
            upgrade = -1;
            keyed = ReadUnitStart(xml, defender);
            // The translate attribute is optional, so a missing one gives an empty key without a
            // note.
            defender.translate = xml.OptionalText("translate");
            std::string flags;
            xml.Text("flags", flags);
            defender.flags = ReadDefenderFlags(xml, flags);
        } else if (ReadUnitCommon(xml, defender)) {
        } else if (xml.IsStart("prices")) {
            // Positions 1, 2, 4 and 5 are held to 0..kMaxDataPercent and the rest to
            // 0..kMaxDataAmount; for example, teleport at position 3 may go up to kMaxDataAmount.
            for (int i = 0; i < DefenderDefinition::kPriceCount; ++i)
                defender.prices[i] = xml.Int(i, 0, DefenderDefinition::IsPercentPrice(i) ? kMaxDataPercent : kMaxDataAmount);
        } else if (xml.IsStart("exstats")) {
            defender.moveRange = xml.Int("moverange", kMaxDataCells);
            // Below 0 the defender rises at its next step: -1 says so, and its timer stays
            // within a step of zero, where a savegame takes it.
            defender.timeAutoResurect = xml.Int("timeautoresurect", -1, kMaxDataSeconds);
            defender.healSpotVal = xml.Int("healspotval", 0, kMaxDataPercent);
            std::string visible;
            xml.Text("visible", visible);
            // Only the exact text "true" sets the flag; "True" or "1" reads as false.
            defender.visible = visible == "true";
        } else if (xml.IsStart("upgrades")) {
            upgradeMode = true;
            upgrade = -1;
        } else if (xml.IsStart("upgrade")) {
            // Only entries 1 and 2 exist; another number selects none rather than
            // writing past the two entries.
            const int32_t number = xml.Int(0);
            // Number 1 selects entry 0 (kUpgradeHitPoints) and 2 selects entry 1 (kUpgradeWeapon);
            // 3 gives -1 and is noted.
            upgrade = number == 1 || number == 2 ? number - 1 : -1;
            if (upgrade < 0)
                xml.Note("<upgrade> " + std::to_string(number) + " names no upgrade entry (1 or 2); ignored");
        } else if (xml.IsStart("weapon") && !upgradeMode) {
            defender.weapon = xml.Int(0);
        } else if (xml.IsStart("hp") || xml.IsStart("weapon") || xml.IsStart("price")) {
            // A weapon element outside upgrades was already taken by the branch above, so only hp
            // and price are noted here.
            if (!upgradeMode) {
                xml.Note(std::string("<") + xml.Element() + "> outside <upgrades> ignored");
                continue;
            }
            if (upgrade < 0) {
                xml.Note(std::string("<") + xml.Element() + "> before a valid <upgrade> ignored");
                continue;
            }
            // The selected entry decides how values are read, not the element's name: under
            // upgrade 1 both hp and weapon are held to 0..kMaxDataAmount, and under upgrade 2 both
            // are read without a range.
            UpgradeEntry& entry = defender.upgrades[upgrade];
            if (xml.IsStart("price")) {
                // These are the four prices for reaching levels 1 to 4, each held to
                // 0..kMaxDataAmount.
                for (int i = 0; i < 4; ++i) entry.prices[i] = xml.Int(i, 0, kMaxDataAmount);
            } else if (upgrade == DefenderDefinition::kUpgradeHitPoints) {
                for (int i = 0; i < 4; ++i) entry.values[i] = xml.Int(i, 0, kMaxDataAmount);
            } else {
                for (int i = 0; i < 4; ++i) entry.values[i] = xml.Int(i);  // weapon ids
            }
        }
    }
    record.Finish(xml);
    return true;
}
