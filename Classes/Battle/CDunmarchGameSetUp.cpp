// The battle's level and waves from its map, its tear-down, its camera geometry and the
// HUD's layout file "ingame.xml".
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "Classes/Battle/CDunmarchGame.h"
#include "Classes/Battle/HudTables.h"
#include "Classes/Dictionary/Config/Config.h"
#include "Classes/Dictionary/GameDictionary/MapDefinition.h"
#include "Classes/Level/CLevel.h"
#include "Core/Service.h"
#include "IO/File.h"
#include "IO/XmlReader.h"
#include "Maths/Plane.h"

// Stop clears this flag when the battle is torn down.
int32_t BattleActive = 0;

namespace {

// The eight numbers of one item element, kept by name until the whole file has been read.
struct LayoutItem {
    int32_t x = 0, y = 0, tx = 0, ty = 0, tw = 0, th = 0, ox = 0, oy = 0;
};

// All eight fields are overwritten, so an item in the file replaces a row's whole placement,
// including any attribute the element leaves out.
void Place(HudButton& button, const LayoutItem& item) {
    button.x = item.x, button.y = item.y, button.tx = item.tx, button.ty = item.ty;
    button.tw = item.tw, button.th = item.th, button.ox = item.ox, button.oy = item.oy;
}

void Place(HudInfoItem& info, const LayoutItem& item) {
    info.x = item.x, info.y = item.y, info.tx = item.tx, info.ty = item.ty;
    info.tw = item.tw, info.th = item.th, info.ox = item.ox, info.oy = item.oy;
}

// The row at index i is placed from the item named names[i]; a row with no item of that name keeps
// its current placement. Both arrays must hold at least count entries.
template <class Row>
void PlaceRows(Row* rows, const char* const* names, int count, const std::map<std::string, LayoutItem>& items) {
    for (int i = 0; i < count; ++i) {
        const std::map<std::string, LayoutItem>::const_iterator it = items.find(names[i]);
        if (it != items.end()) Place(rows[i], it->second);
    }
}

// With offsets false, ox and oy are not written. WriteHudLayout passes false for the defender and
// spell buttons and true for the speed and action buttons.
void WriteItem(FILE* file, const char* name, const HudButton& b, bool offsets) {
    if (offsets)
        std::fprintf(file,
                     "    <item name=\"%s\" x=\"%d\" y=\"%d\" tx=\"%d\" ty=\"%d\" tw=\"%d\" th=\"%d\" ox=\"%d\" "
                     "oy=\"%d\"/>\n",
                     name, b.x, b.y, b.tx, b.ty, b.tw, b.th, b.ox, b.oy);
    else
        std::fprintf(file, "    <item name=\"%s\" x=\"%d\" y=\"%d\" tx=\"%d\" ty=\"%d\" tw=\"%d\" th=\"%d\"/>\n", name,
                     b.x, b.y, b.tx, b.ty, b.tw, b.th);
}

}  // namespace

// An empty name is refused before any lookup. On failure, neither gold_ nor level_ is touched. The
// new level is registered only while the service slot is empty, so a level registered earlier
// stays the registered one.
int32_t CDunmarchGame::LoadLevel(const std::string& mapName) {
    const MapDefinition* map = mapName.empty() ? nullptr : FindMapDefinition(mapName);
    if (map == nullptr) return 0;
    gold_ = map->stats.gold;
    level_.reset(new CLevel(mapName));
    if (!Service<CLevel>::Exists()) Service<CLevel>::Register(level_.get());
    return 1;
}

// A map wave whose id has no definition is skipped, so a runner's index can differ from its wave's
// position on the map. Runners are appended without clearing the list, and 1 is returned even when
// none was made.
int32_t CDunmarchGame::CreateWaveRunners(const std::string& mapName) {
    const MapDefinition* map = FindMapDefinition(mapName);
    if (map == nullptr) return 0;
    for (const MapWave& wave : map->waves)
        if (const WaveDefinition* definition = FindWaveDefinition(wave.id))
            wave_runners_.push_back(
                WaveRunner(wave.id, wave.gold, wave.bonusPercent, wave.survivalPercent, definition->entries));
    return 1;
}

// The level object is cleared but kept in level_.
void CDunmarchGame::Stop() {
    BattleActive = 0;
    if (level_) level_->Clear();
    // The slot is left alone when it holds another level.
    if (Service<CLevel>::Exists() && (!level_ || Service<CLevel>::Get() == level_.get())) Service<CLevel>::Unregister();
}

// The camera looks from the eye toward a point with the same x, at camera_target_height_ in y and
// 0 in z. For example, an eye at (5, 10, 20) with a target height of 0 looks along (0, -10, -20),
// which normalizes to about (0, -0.447, -0.894).
void CDunmarchGame::UpdateViewDirection() {
    view_direction_ = Vector3(camera_eye_.x, camera_target_height_, 0.0f) - camera_eye_;
    view_direction_.Normalize();
}

// The ground is the plane z = 0. If the view line does not meet it, 1 is returned. In the example
// above, the hit is about 22.36 units from the eye.
float CDunmarchGame::GetGroundDistance() const {
    const Plane ground(0.0f, 0.0f, 1.0f, 0.0f);
    Vector3 hit;
    if (!ground.IntersectLine(camera_eye_, camera_eye_ + view_direction_, hit)) return 1.0f;
    return (hit - camera_eye_).Length();
}

// The zoom factor is reference_distance_ divided by the ground distance. A reference of 44.72 over
// a distance of 22.36 gives 2, and a distance within 0.0001 of zero gives 1.
float CDunmarchGame::GetZoomFactor() const {
    const float distance = GetGroundDistance();
    const float zoom = std::fabs(distance) > 0.0001f ? reference_distance_ / distance : 1.0f;
    // A camera brought down to the ground, or a view whose eye lies on it, would make the
    // overlay and the pick rectangles, which are sized by this, endless or not a number.
    if (!(zoom == zoom)) return 1.0f;
    // The ratio is clamped to [0, kMaxZoomFactor], so a negative ratio becomes 0.
    return std::max(0.0f, std::min(kMaxZoomFactor, zoom));
}

// Without a config service, the file or a reader, every table keeps its current layout. Otherwise
// the file is read in full first, and only then applied to the tables.
void CDunmarchGame::ReadHudLayout() {
    if (!Service<Config>::Exists()) return;
    const std::string path = Service<Config>::Get()->Paths.UiPath + "ingame.xml";
    if (!IO::FileExists(path)) return;
    const std::unique_ptr<irr::io::IrrXMLReader> reader(CreateXmlReader(path));
    if (!reader) return;
    std::map<std::string, LayoutItem> items;
    std::map<std::string, HudCoords> coords;
    // The shift starts from the current value, so a file without a shift element leaves it as it
    // was.
    HudShiftRecord shift = HudShift;
    while (reader->read()) {
        if (reader->getNodeType() != irr::io::EXN_ELEMENT) continue;
        const std::string element = reader->getNodeName();
        auto number = [&](const char* name) { return reader->getAttributeValueAsInt(name); };
        const char* name = reader->getAttributeValueSafe("name");
        if (element == "item") {
            // If an item name appears twice, the later element replaces the earlier one.
            LayoutItem& item = items[name];
            item = {number("x"),  number("y"),  number("tx"), number("ty"),
                    number("tw"), number("th"), number("ox"), number("oy")};
        } else if (element == "shift") {
            shift.ox = number("ox");
            shift.oy = number("oy");
        } else if (element == "coords") {
            coords[name] = HudCoords{number("tx"), number("ty"), number("tw"), number("th")};
        }
    }
    PlaceRows(SpeedButtons, SpeedButtonItems, kSpeedButtonCount, items);
    PlaceRows(SpellButtons, SpellButtonItems, kSpellButtonCount, items);
    PlaceRows(ActionButtons, ActionButtonItems, kActionButtonCount, items);
    PlaceRows(InfoItems, InfoItemItems, kInfoItemCount, items);
    // Defender buttons are matched by their unit id rather than by a names table.
    for (HudButton& button : DefenderButtons) {
        const std::map<std::string, LayoutItem>::const_iterator it = items.find(button.unitId);
        if (it != items.end()) Place(button, it->second);
    }
    HudShift = shift;
    for (int i = 0; i < kHudCoordsCount; ++i) {
        const std::map<std::string, HudCoords>::const_iterator it = coords.find(HudCoordsNames[i]);
        if (it != coords.end()) HudCoordsTable[i] = it->second;
    }
}

// Elements are written by name, and ReadHudLayout looks them up by name, so the order they are
// written in does not affect reading them back. Returns 0 if the file cannot be opened.
int32_t CDunmarchGame::WriteHudLayout(const std::string& path) const {
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) return 0;
    std::fprintf(file, "<window>\n");
    for (int i = 0; i < kSpeedButtonCount; ++i) WriteItem(file, SpeedButtonItems[i], SpeedButtons[i], true);
    for (const HudButton& button : DefenderButtons) WriteItem(file, button.unitId.c_str(), button, false);
    for (int i = 0; i < kActionButtonCount; ++i) WriteItem(file, ActionButtonItems[i], ActionButtons[i], true);
    for (int i = 0; i < kSpellButtonCount; ++i) WriteItem(file, SpellButtonItems[i], SpellButtons[i], false);
    std::fprintf(file, "    <shift ox=\"%d\" oy=\"%d\"/>\n", HudShift.ox, HudShift.oy);
    for (int i = 0; i < kInfoItemCount; ++i) {
        const HudInfoItem& info = InfoItems[i];
        std::fprintf(file,
                     "    <item name=\"%s\" x=\"%d\" y=\"%d\" tx=\"%d\" ty=\"%d\" tw=\"%d\" th=\"%d\" ox=\"%d\" "
                     "oy=\"%d\" />\n",
                     InfoItemItems[i], info.x, info.y, info.tx, info.ty, info.tw, info.th, info.ox, info.oy);
    }
    for (int i = 0; i < kHudCoordsCount; ++i) {
        const HudCoords& c = HudCoordsTable[i];
        std::fprintf(file, "    <coords name=\"%s\" tx=\"%d\" ty=\"%d\" tw=\"%d\" th=\"%d\"/>\n", HudCoordsNames[i],
                     c.tx, c.ty, c.tw, c.th);
    }
    std::fprintf(file, "</window>\n");
    // Buffered output is flushed on close, so a failed write can show up only here.
    return std::fclose(file) == 0 ? 1 : 0;
}
