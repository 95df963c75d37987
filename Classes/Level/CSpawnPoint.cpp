/*
 * Places a unit on a level spot and shows that spot's selection effect. The point keeps its
 * occupant only as a weak reference: Occupy gives the unit the spot's bonus and Release takes it
 * away. It builds a switch of three particle effects, chosen by variant, and ShowSelection and
 * UpdateVisibility decide what of it is seen. Save writes three int32 values, and
 * SpawnPointSaveRecord::Read reads them back in the same order.
 */
#include "Classes/Level/CSpawnPoint.h"

#include <string>

#include "Classes/Dictionary/Config/Config.h"
#include "Classes/Level/CLevel.h"
#include "Classes/Level/CUnit.h"
#include "Core/Service.h"
#include "IO/MemoryStream.h"
#include "SceneGraph/EmitterNode.h"
#include "SceneGraph/Switch.h"

namespace {

const int32_t kSpawnPointPickGroup = 4;

// Free, selected, target of a move; by variant. The names differ in case on purpose.
const char* const kSelectionEffects[2][3] = {
    {"Selection_1.prt", "selection_2.prt", "Selection_1_T.prt"},
    {"selection_3.prt", "selection_4.prt", "selection_3_T.prt"},
};

}  // namespace

// A new point has no move-target highlight and a path value of 1.
CSpawnPoint::CSpawnPoint(CLevel* level, int32_t number, int32_t objectId, int32_t x, int32_t y, int32_t direction,
                         int32_t kind, int32_t variant)
    : CLevelPoint(level, number, objectId, x, y, direction),
      kind_(kind),
      variant_(variant),
      move_target_(0),
      path_value_(1) {}

CSpawnPoint::~CSpawnPoint() = default;

// The order here (move target, occupant id, path value) must match SpawnPointSaveRecord::Read. It
// answers -1 at the first write that fails and does not try the later writes.
int CSpawnPoint::Save(MemoryStream& stream) const {
    if (stream.WriteInt32(move_target_) != 1) return -1;
    if (stream.WriteInt32(SavedUnitIdOf(GetLevel(), occupant_)) != 1) return -1;
    return stream.WriteInt32(path_value_) == 1 ? 1 : -1;
}

void CSpawnPoint::BuildNode() {
    // A second build must not leave the first switch behind in the world.
    DetachNode();
    boost::shared_ptr<sg::Switch> selection(new sg::Switch());
    node_ = selection;
    AttachNode();
    // Any variant other than 0 or 1 leaves the switch with no children.
    if (variant_ == 0 || variant_ == 1) {
        const std::string folder = Service<Config>::Exists() ? Service<Config>::Get()->Paths.ParticlesPath : "";
        // The children go in the table's order, so switch index 0 is free, 1 is selected and 2 is
        // move target. ShowSelection relies on these indices.
        for (const char* effect : kSelectionEffects[variant_]) {
            boost::shared_ptr<sg::EmitterNode> child(new sg::EmitterNode(folder + effect));
            child->SetName("SpawnPointNode");
            child->SetUserData(this);
            child->SetPickGroup(kSpawnPointPickGroup);
            child->SetUpdateWhilePaused(true);
            selection->AddChild(child, true);
        }
    }
    // These calls run after the switch is attached, so the fresh node takes the current selection,
    // visibility and transform at once.
    ShowSelection();
    UpdateVisibility();
    UpdateNode();
}

void CSpawnPoint::ShowSelection() {
    if (!node_ || !node_->IsType<sg::Switch>()) return;
    sg::Switch* selection = static_cast<sg::Switch*>(node_.get());
    // The move-target highlight wins over selection: a selected point that is also highlighted
    // shows index 2.
    selection->ShowOnly(move_target_ != 0 ? 2 : IsSelected() ? 1 : 0);
}

void CSpawnPoint::UpdateVisibility() {
    if (!node_) return;
    // The point is shown only when its kind is neither an attacker entry nor a keeper place and
    // IsFree answers true.
    const bool visible = kind_ != kAttackerEntry && kind_ != kKeeperPlace && IsFree();
    node_->SetVisible(visible);
    node_->SetInView(visible);
}

// The point counts as selected when the level's selected spot, once locked, is this very object.
bool CSpawnPoint::IsSelected() const {
    const CLevel* level = GetLevel();
    return level != nullptr && level->GetSelectedSpot().lock().get() == this;
}

// With releaseFirst nonzero, the current occupant loses its bonus before the new unit takes the
// spot. With 0, the old reference is simply overwritten and Release is not called.
void CSpawnPoint::SetOccupant(const boost::shared_ptr<CUnit>& unit, int32_t releaseFirst, int32_t reason) {
    if (releaseFirst != 0 && HasOccupant()) Release(reason, 0);
    Occupy(unit, reason);
    UpdateVisibility();
}

void CSpawnPoint::Occupy(const boost::shared_ptr<CUnit>& unit, int32_t reason) {
    occupant_ = unit;
    if (unit) unit->ApplySpawnPointBonus(this, reason);
}

// Nothing happens when the occupant has already expired. The bonus is removed before the reference
// is dropped.
void CSpawnPoint::Release(int32_t reason, int32_t second) {
    const boost::shared_ptr<CUnit> occupant = occupant_.lock();
    if (!occupant) return;
    occupant->RemoveSpawnPointBonus(reason, second);
    occupant_.reset();
}

// An expired occupant matches no unit, not even a null pointer.
bool CSpawnPoint::IsOccupiedBy(const CUnit* unit) const {
    const boost::shared_ptr<CUnit> occupant = occupant_.lock();
    return occupant && occupant.get() == unit;
}

// The point finds its own shared pointer through the level's marker lookup. Without a level the
// result is empty.
boost::shared_ptr<CSpawnPoint> CSpawnPoint::GetShared() const {
    const CLevel* level = GetLevel();
    return level != nullptr ? level->FindMarkerByObject(this).lock() : boost::shared_ptr<CSpawnPoint>();
}

void CSpawnPoint::SetHighlighted(int32_t flag) {
    move_target_ = flag;
    ShowSelection();
}

// Reading stops at the first result that is not 1 and returns that result. Fields after it keep
// their previous values.
int SpawnPointSaveRecord::Read(MemoryStream& stream) {
    int result = stream.ReadInt32(moveTarget);
    if (result == 1) result = stream.ReadInt32(occupantId);
    if (result == 1) result = stream.ReadInt32(pathValue);
    return result;
}
