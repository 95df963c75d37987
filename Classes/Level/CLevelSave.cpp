// The level's section of the savegame: written from the running level, read into a
// record, and the level rebuilt from that record on a level fresh from its file.
#include <cstdint>
#include <vector>

#include "Classes/Battle/CDunmarchGame.h"
#include "Classes/Level/CGenericBrain.h"
#include "Classes/Level/CLevel.h"
#include "Classes/Level/CMissile.h"
#include "Classes/Level/CSpawnPoint.h"
#include "Classes/Level/LevelSaveRecord.h"
#include "Classes/Level/LevelServices.h"
#include "Core/Service.h"
#include "IO/MemoryStream.h"

namespace {

// The least one spot's record takes, used only to bound the spot count before any spot is read.
const int kSpotRecordBytes = 12;

// A count read from the file: not negative, and each item of at least itemBytes still
// in the stream.
bool ReadCount(MemoryStream& stream, int32_t itemBytes, int32_t& count) {
    // A count that cannot be read, or a negative one, fails before any bytes are checked.
    if (stream.ReadInt32(count) != 1 || count < 0) return false;
    // Widened to 64 bits so the product cannot overflow. For example, 1000 items of 4 bytes need
    // 4000 bytes left.
    return static_cast<int64_t>(count) * itemBytes <= stream.GetBytesLeft();
}

}  // namespace

// The order written here is the order LoadState reads back: markers, missiles, units, one occupant
// per cell, highlight mode, selected defenders, attacker and spot, so any change must be made on
// both sides.
int CLevel::SaveState(MemoryStream& stream) const {
    stream.WriteInt32(static_cast<int32_t>(markers_.size()));
    for (const boost::shared_ptr<CSpawnPoint>& marker : markers_) marker->Save(stream);
    stream.WriteInt32(static_cast<int32_t>(missiles_.size()));
    for (const boost::shared_ptr<CMissile>& missile : missiles_) missile->Save(stream);
    unit_list_.Save(stream);
    // Cells go row by row, width times height ints. LoadState reads the same count and
    // RestoreState walks them in the same order.
    for (uint32_t row = 0; row < height_; ++row)
        for (uint32_t column = 0; column < width_; ++column)
            stream.WriteInt32(unit_list_.SavedIdOf(rows_[row][column].GetOccupant()));
    stream.WriteInt32(spot_highlight_mode_);
    stream.WriteInt32(static_cast<int32_t>(selected_defenders_.size()));
    for (const boost::weak_ptr<CUnit>& defender : selected_defenders_)
        stream.WriteInt32(unit_list_.SavedIdOf(defender));
    stream.WriteInt32(unit_list_.SavedIdOf(selected_attacker_));
    const boost::shared_ptr<CSpawnPoint> spot = selected_spot_.lock();
    // -1 stands for no selected spot. RestoreState hands the id back to FindMarker.
    stream.WriteInt32(spot ? spot->GetId() : -1);
    return 1;
}

// Only fills the record and leaves the level untouched. It stops at the first failed or impossible
// read with 0, leaving the record partly filled.
int CLevel::LoadState(LevelSaveRecord& record, MemoryStream& stream) {
    int32_t count = 0;
    // The spots are matched to this level's markers one by one.
    if (!ReadCount(stream, kSpotRecordBytes, count) || static_cast<size_t>(count) != markers_.size()) return 0;
    record.spots.assign(static_cast<size_t>(count), SpawnPointSaveRecord());
    for (SpawnPointSaveRecord& spot : record.spots)
        if (spot.Read(stream) != 1) return 0;

    // Four bytes is only a lower bound per missile, enough to turn down a count the stream cannot
    // hold.
    if (!ReadCount(stream, 4, count)) return 0;
    record.missiles.clear();
    for (int32_t i = 0; i < count; ++i) {
        MissileSaveRecord missile;
        if (missile.Read(stream) != 1) return 0;
        record.missiles.push_back(missile);
    }

    record.units.clear();
    if (!unit_list_.Load(record.units, stream)) return 0;
    // One unit with a negative id or an upgrade level outside 0 to 4 rejects the whole section.
    for (const UnitSaveRecord& unit : record.units)
        if (unit.id < 0 || unit.upgradeLevels[0] < 0 || unit.upgradeLevels[0] > 4 || unit.upgradeLevels[1] < 0 ||
            unit.upgradeLevels[1] > 4)
            return 0;

    // Widened before multiplying. A 20 by 15 grid gives 300 cells and needs 1200 bytes left.
    const int64_t cells = static_cast<int64_t>(width_) * height_;
    if (cells * 4 > stream.GetBytesLeft()) return 0;
    record.occupants.assign(static_cast<size_t>(cells), -1);
    for (int32_t& occupant : record.occupants)
        if (stream.ReadInt32(occupant) != 1) return 0;

    if (stream.ReadInt32(record.highlightMode) != 1) return 0;
    if (!ReadCount(stream, 4, count)) return 0;
    record.selectedDefenders.assign(static_cast<size_t>(count), -1);
    for (int32_t& id : record.selectedDefenders)
        if (stream.ReadInt32(id) != 1) return 0;
    if (stream.ReadInt32(record.selectedAttacker) != 1 || stream.ReadInt32(record.selectedSpot) != 1) return 0;
    return 1;
}

// Takes a record filled by LoadState. Units are made first so that FindUnit can resolve the ids in
// spots, missiles, cells and the selection.
int CLevel::RestoreState(LevelSaveRecord& record) {
    if (!Service<CDunmarchGame>::Exists()) return 0;
    CreateSceneObjects();

    // Each unit with the record it was made from, so that every brain gets its own
    // record even when a record made no unit.
    std::vector<std::pair<boost::shared_ptr<CUnit>, const UnitSaveRecord*>> made;
    for (const UnitSaveRecord& unitRecord : record.units) {
        const boost::shared_ptr<CUnit> unit =
            unit_list_.SpawnUnitAt(unitRecord.name, unitRecord.homeSpawnPointId, unitRecord.side, false, false);
        // A record whose unit cannot be spawned is skipped, and every id that names it later
        // resolves to no unit.
        if (!unit) continue;
        unit->Restore(unitRecord);
        made.emplace_back(unit, &unitRecord);
    }
    // Brains are restored only after every unit exists.
    for (const auto& entry : made)
        if (CGenericBrain* brain = entry.first->GetBrain()) brain->RestoreState(*entry.second);

    // Bounded by both sizes, although LoadState already required the counts to match.
    for (size_t j = 0; j < record.spots.size() && j < markers_.size(); ++j) {
        const SpawnPointSaveRecord& spot = record.spots[j];
        if (spot.moveTarget != 0) markers_[j]->SetHighlighted(1);
        markers_[j]->SetOccupant(FindUnit(spot.occupantId), 1, 0);
    }

    for (const MissileSaveRecord& missileRecord : record.missiles) {
        const boost::shared_ptr<CMissile> missile =
            CreateMissile(FindUnit(missileRecord.shooterId), FindUnit(missileRecord.targetId),
                          CDunmarchGame::FindWeaponDefinition(missileRecord.weaponId), missileRecord.spell);
        if (missile) missile->Restore(missileRecord);
    }

    size_t at = 0;
    for (uint32_t row = 0; row < height_; ++row)
        for (uint32_t column = 0; column < width_; ++column, ++at) {
            // Cells past the end of the record get -1 and so are left empty.
            const int32_t id = at < record.occupants.size() ? record.occupants[at] : -1;
            // A negative id clears the cell instead of looking up a unit.
            rows_[row][column].SetOccupant(id >= 0 ? boost::weak_ptr<CUnit>(FindUnit(id)) : boost::weak_ptr<CUnit>());
        }

    for (const int32_t id : record.selectedDefenders) AddSelectedDefender(FindUnit(id));
    SetSelectedAttacker(FindUnit(record.selectedAttacker));
    SelectSpot(FindMarker(record.selectedSpot));
    // Returns 1 even when some units, spots or missiles could not be rebuilt.
    return 1;
}
