// The level object, its construction from the map's level file, its scene objects and
// its clearing. The grid is in CLevelGrid.cpp, the path search in CLevelPath.cpp.
#include "Classes/Level/CLevel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unordered_map>

#include "Classes/Dictionary/Config/Config.h"
#include "Classes/Dictionary/GameDictionary/DataLimits.h"
#include "Classes/Dictionary/GameDictionary/GameDictionary.h"
#include "Classes/Level/CLevelObject.h"
#include "Classes/Level/CSpawnPoint.h"
#include "Classes/Level/CWayPoint.h"
#include "Classes/Level/LevelServices.h"
#include "Classes/Battle/CDunmarchGame.h"
#include "Core/Assert.h"
#include "Core/Service.h"
#include "IO/File.h"
#include "IO/XmlReader.h"

namespace {

// Marker types of the level file.
enum MarkerType {
    kMarkerKeeper = 0,
    kMarkerAttackerEntry = 1,
    kMarkerDefenderSpot = 2,
    kMarkerWayPoint = 3,
    kMarkerLastWayPoint = 4,
    kMarkerScenery = 5,
};

// A number as the level file writes it: decimal text, a fraction truncated, held to
// the int32 range; absent or not a number reads 0.
int32_t ParseInt32(const char* text) {
    if (text == nullptr) return 0;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}

int32_t TruncateFloatToInt32(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Attribute by position; one the element does not have reads 0.
int32_t IntAttribute(irr::io::IrrXMLReader& reader, int index) {
    if (index < 0 || static_cast<unsigned>(index) >= reader.getAttributeCount()) return 0;
    return ParseInt32(reader.getAttributeValue(index));
}

// Held to -most .. most: a marker's place far outside every grid means the same
// nearer in, and the battle's sums of places fit.
int32_t HeldAttribute(irr::io::IrrXMLReader& reader, int index, int32_t most) {
    return std::max(-most, std::min(most, IntAttribute(reader, index)));
}

// A facing in degrees, less whole turns: any int32 names the same direction, and the
// battle's sums of turns fit. Within one turn it stays as written.
int32_t FacingAttribute(irr::io::IrrXMLReader& reader, int index) {
    const int32_t degrees = IntAttribute(reader, index);
    return degrees > 360 || degrees < -360 ? degrees % 360 : degrees;
}

// The centre of a column or row in grid units.
int32_t CellCentre(int32_t cell) { return cell * 500 + 250; }

std::string LowerCasePath(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

CLevel::CLevel(const std::string& mapName)
    : spot_highlight_mode_(0),
      width_(0),
      height_(0),
      cell_scale_(15),
      map_definition_(nullptr),
      search_cells_made_at_(0) {
    if (Service<GameDictionary>::Exists()) map_definition_ = Service<GameDictionary>::Get()->FindMap(mapName);
    if (map_definition_ != nullptr && Service<Config>::Exists())
        ReadLevelFile(LowerCasePath(Service<Config>::Get()->Paths.LogicPath + map_definition_->files.data));
}

CLevel::~CLevel() {
    DestroyGrid();
    DropPoints();
}

bool CLevel::ReadLevelFile(const std::string& path) {
    const bool opened = IO::FileExists(path);
    DM_ASSERT(opened, "Could not open file for reading");
    if (!opened) return false;
    const std::unique_ptr<irr::io::IrrXMLReader> reader(CreateXmlReader(path));
    if (!reader) return false;

    int32_t linkSource = -1;
    // Spawn points and way points count together; scenery takes no index. A second
    // file goes on after the points already there.
    int32_t nextIndex = 0;
    for (const boost::shared_ptr<CSpawnPoint>& marker : markers_) nextIndex = std::max(nextIndex, marker->GetId() + 1);
    for (const boost::shared_ptr<CWayPoint>& point : way_points_) nextIndex = std::max(nextIndex, point->GetId() + 1);
    std::vector<std::pair<boost::shared_ptr<CSpawnPoint>, int32_t>> sideIds;
    // A link names its points by number; the first point of a number in list order is
    // the one meant. Looked up, not searched: a file of many points and links would
    // take time in the square of its size.
    std::unordered_map<int32_t, boost::shared_ptr<CSpawnPoint>> markerByNumber;
    std::unordered_map<int32_t, boost::shared_ptr<CWayPoint>> wayPointByNumber;
    for (const boost::shared_ptr<CSpawnPoint>& marker : markers_) markerByNumber.emplace(marker->GetNumber(), marker);
    for (const boost::shared_ptr<CWayPoint>& point : way_points_) wayPointByNumber.emplace(point->GetNumber(), point);

    while (reader->read()) {
        if (reader->getNodeType() != irr::io::EXN_ELEMENT) continue;
        const std::string element = reader->getNodeName();
        if (element == "Grid") {
            // A negative side is no side.
            const int32_t width = IntAttribute(*reader, 0);
            const int32_t height = IntAttribute(*reader, 1);
            CreateGrid(width > 0 ? static_cast<uint32_t>(width) : 0u, height > 0 ? static_cast<uint32_t>(height) : 0u);
        } else if (element == "Marker") {
            const int32_t defenderId = ParseInt32(reader->getAttributeValue("defenderId"));
            const int32_t count = static_cast<int32_t>(reader->getAttributeCount());
            const int32_t id = IntAttribute(*reader, 0);
            const int32_t type = IntAttribute(*reader, 1);
            const int32_t column = HeldAttribute(*reader, 2, kMaxDataCells);
            const int32_t row = HeldAttribute(*reader, 3, kMaxDataCells);
            if (type == kMarkerKeeper || type == kMarkerAttackerEntry || type == kMarkerDefenderSpot) {
                int32_t facing = 0;
                int32_t variant = 0;
                int32_t kind = CSpawnPoint::kKeeperPlace;
                if (type == kMarkerKeeper) {
                    if (count >= 5) facing = FacingAttribute(*reader, 4);
                } else {
                    kind = type == kMarkerAttackerEntry ? CSpawnPoint::kAttackerEntry : CSpawnPoint::kDefenderSlot;
                    if (type == kMarkerDefenderSpot && count >= 5) variant = IntAttribute(*reader, 4);
                    if (count >= 6) facing = FacingAttribute(*reader, 5);
                }
                boost::shared_ptr<CSpawnPoint> point(
                    new CSpawnPoint(this, id, nextIndex++, CellCentre(column), CellCentre(row), facing, kind, variant));
                markers_.push_back(point);
                markerByNumber.emplace(point->GetNumber(), point);
                if (type == kMarkerAttackerEntry)
                    sideIds.push_back(std::make_pair(point, ParseInt32(reader->getAttributeValue("attackerId"))));
                else if (type == kMarkerDefenderSpot) sideIds.push_back(std::make_pair(point, defenderId));
            } else if (type == kMarkerWayPoint || type == kMarkerLastWayPoint) {
                way_points_.push_back(boost::shared_ptr<CWayPoint>(
                    new CWayPoint(this, id, nextIndex++, CellCentre(column), CellCentre(row), 0)));
                wayPointByNumber.emplace(way_points_.back()->GetNumber(), way_points_.back());
            } else if (type == kMarkerScenery) {
                // Outside the grid, or before any grid, the object is not placed.
                if (CLevelNode* cell = GetCell(column, row)) {
                    const char* name = count > 8 ? reader->getAttributeValue(8) : nullptr;
                    cell->SetObject(CellCentre(column), CellCentre(row), name != nullptr ? name : "",
                                    IntAttribute(*reader, 5), IntAttribute(*reader, 6), IntAttribute(*reader, 7));
                }
            } else {
                DM_ASSERT(false, "Unknown marker type - check your config or update source code");
            }
        } else if (element == "MarkerFrom") {
            linkSource = IntAttribute(*reader, 0);
        } else if (element == "LinkTo") {
            const int32_t target = IntAttribute(*reader, 0);
            boost::shared_ptr<CLevelPoint> from;
            const auto marker = markerByNumber.find(linkSource);
            if (marker != markerByNumber.end()) {
                from = marker->second;
            } else {
                const auto wayPoint = wayPointByNumber.find(linkSource);
                if (wayPoint != wayPointByNumber.end()) from = wayPoint->second;
            }
            boost::shared_ptr<CWayPoint> to;
            const auto toPoint = wayPointByNumber.find(target);
            if (toPoint != wayPointByNumber.end()) to = toPoint->second;
            if (from && to) {
                from->AddLink(to);
            } else {
                std::printf("%d -> %d\n", linkSource, target);
                DM_ASSERT(from && to, "Link between markers that do not exist");
            }
        }
    }

    // The file's ids only served the links: spawn points take the side's id.
    for (const boost::shared_ptr<CSpawnPoint>& marker : markers_) marker->SetNumber(-1);
    for (const auto& entry : sideIds) entry.first->SetNumber(entry.second);
    return true;
}

void CLevel::CreateSceneObjects() {
    for (const boost::shared_ptr<CSpawnPoint>& marker : markers_) marker->BuildNode();
    for (uint32_t row = 0; row < rows_.size(); ++row)
        for (uint32_t column = 0; column < width_; ++column)
            if (CLevelObject* object = rows_[row][column].GetObject()) object->BuildNode(0);
    if (map_definition_ != nullptr)
        for (const MapParticle& particle : map_definition_->particles)
            PlaceObject(IntVector3(TruncateFloatToInt32(particle.position.x * 500.0f),
                                   TruncateFloatToInt32(particle.position.y * 500.0f),
                                   TruncateFloatToInt32(particle.position.z * 500.0f)),
                        particle.name, 1);
    ComputeReachability();
}

void CLevel::ComputeReachability() {
    boost::shared_ptr<CSpawnPoint> entry;
    for (const boost::shared_ptr<CSpawnPoint>& marker : markers_)
        if (marker->GetKind() == CSpawnPoint::kAttackerEntry) {
            entry = marker;
            break;
        }
    if (!entry) return;
    // One search from the entry answers for every spot: a search of each spot's own went
    // over the whole grid again for every spot out of reach.
    const std::vector<uint8_t> reached = FindReachableCells(GetCellOf(entry));
    for (const boost::shared_ptr<CSpawnPoint>& marker : markers_) {
        if (marker->GetKind() != CSpawnPoint::kDefenderSlot) continue;
        const CLevelNode* cell = GetCellOf(marker);
        const bool reachable = cell != nullptr && !reached.empty() &&
                               reached[static_cast<size_t>(cell->GetPosition().y / 500) * width_ +
                                       static_cast<size_t>(cell->GetPosition().x / 500)] != 0;
        marker->SetPathValue(reachable ? 1 : 0);
    }
}

int CLevel::SpawnKeeper() {
    boost::weak_ptr<CSpawnPoint> place;
    for (const boost::shared_ptr<CSpawnPoint>& marker : markers_)
        if (marker->GetKind() == CSpawnPoint::kKeeperPlace) {
            place = marker;
            break;
        }
    if (place.expired()) return 0;
    const std::string name = Battle() != nullptr ? Battle()->GetKeeperName() : "";
    unit_list_.SpawnUnit(name, place, CUnit::kDefender, false, true);
    return 1;
}

void CLevel::Clear() {
    unit_list_.Clear();
    DropPoints();
    missiles_.clear();
    placed_objects_.clear();
    DestroyGrid();
}

void CLevel::DropPoints() {
    // Routes may loop; links are shared pointers, so a loop would keep its points alive.
    for (const boost::shared_ptr<CSpawnPoint>& marker : markers_) marker->ClearLinks();
    for (const boost::shared_ptr<CWayPoint>& wayPoint : way_points_) wayPoint->ClearLinks();
    markers_.clear();
    way_points_.clear();
}
