// Waves, maps and map-view files.
#include <cctype>
#include <string>

#include "Classes/Dictionary/Config/Config.h"
#include "Classes/Dictionary/GameDictionary/DictionaryTables.h"
#include "Classes/Dictionary/GameDictionary/DictionaryXml.h"
#include "Classes/Dictionary/GameDictionary/GameDictionary.h"

using dictionary::EnumText;
using dictionary::Insert;
using dictionary::LookUp;

namespace {

// A field of view in degrees: at 0 or at 180 and beyond there is no projection.
constexpr float kLeastFieldOfView = 1.0f;
constexpr float kGreatestFieldOfView = 179.0f;
// The light-map factors scale the light a map is drawn with.
constexpr float kMaxLightMapFactor = 1000.0f;

// Maps the name in a pickarea element's first attribute to its MapPickGroup value, which then keys
// view.pickAreas. LookUp compares the text as written, so "Units" does not match "units".
const EnumText kPickAreaNames[] = {
    {"spawnpoints", kPickSpawnPoints}, {"units", kPickUnits}, {"deadunits", kPickDeadUnits}};

std::string ToLower(std::string text) {
    // Each char goes through unsigned char before std::tolower, because tolower on a negative
    // value other than EOF is undefined, and bytes above 127 are negative wherever char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Red, green and blue are channels of 0 to 255; the fourth number is kept as written.
void ReadColor(DictionaryXml& xml, int32_t (&color)[4]) {
    // Each channel is held to 0..255 and noted when it was not, so an attribute of 300 reads as
    // 255 and one of -4 reads as 0.
    for (int i = 0; i < 3; ++i) color[i] = xml.Int(i, 0, 255);
    // Only the int32 limits of Int apply here; the value is stored but is not held to any channel
    // range.
    color[3] = xml.Int(3);
}

Vector3 ReadVector(DictionaryXml& xml, int first, float most) {
    // Reads three positional attributes starting at first, each held to -most..most. The particle
    // call passes 1, so it reads positions 1, 2 and 3, after the name at 0.
    return Vector3(xml.Float(first, -most, most), xml.Float(first + 1, -most, most), xml.Float(first + 2, -most, most));
}

}  // namespace

// One WaveDefinition works as the record for the whole file. Its id and entries are reset at each
// wave start, warrior entries are appended, and the record is inserted under its id at the wave
// end.
bool GameDictionary::ReadWaves(const std::string& path, WaveTable& table) {
    DictionaryXml xml(path, skipped_);
    if (!xml.IsOpen()) return false;
    RecordTracker record("wave");
    WaveDefinition wave;
    int32_t attackers = 0;  // what the wave's entries send so far
    while (xml.Next()) {
        if (xml.IsEnd("wave")) {
            record.Closed();
            // The key is wave.id from the start element; a missing id reads as 0.
            Insert(table, wave.id, wave, xml, "wave");
        } else if (xml.IsStart("wave")) {
            record.Opened();
            wave.id = xml.Int(0);
            // Clearing the entries and the attacker total keeps the previous wave's warriors out
            // of this one.
            wave.entries.clear();
            attackers = 0;
        } else if (xml.IsStart("warrior")) {
            WaveEntry entry;
            // A warrior without a name is dropped before its count is read, so it takes none of
            // the wave's attacker room.
            if (!xml.Text(0, entry.name)) {
                xml.Note("a <warrior> without an attacker name is skipped");
                continue;
            }
            // The cap is tested before the numbers are read, so a warrior over the cap adds
            // nothing to attackers.
            if (wave.entries.size() == WaveDefinition::kMaxEntries) {
                xml.Note("<warrior> beyond the wave's " + std::to_string(WaveDefinition::kMaxEntries) +
                         " entries is skipped");
                continue;
            }
            entry.time = xml.Int(1, -kMaxDataSeconds, kMaxDataSeconds);
            entry.count = xml.Int(2);
            entry.spawnPoint = xml.Int(3);
            entry.goldThreshold = xml.Int(4);
            // A count of 0 or below sends nothing and stays as written.
            const int32_t room = WaveDefinition::kMaxAttackers - attackers;
            // Suppose attackers is kMaxAttackers - 3 and a warrior asks for 5. Then room is 3, the
            // count is cut to 3 and attackers reaches kMaxAttackers. Every later positive count is
            // cut to 0, but the entry is still kept.
            if (entry.count > room) {
                xml.Note("<warrior> count " + std::to_string(entry.count) + " cut to " + std::to_string(room) +
                         ": a wave sends at most " + std::to_string(WaveDefinition::kMaxAttackers) + " attackers");
                entry.count = room;
            }
            // Only positive counts are added, so a negative count cannot give room back to later
            // entries.
            if (entry.count > 0) attackers += entry.count;
            wave.entries.push_back(entry);
        }
    }
    // Notes a wave that is still open at the document's end, and a file that held no wave at all.
    record.Finish(xml);
    // The result is true whenever the file opened, even if every record was skipped.
    return true;
}

// One MapDefinition is reused for every map of the file, and only its three lists are cleared at a
// map start. Files, view, stats and light keep the previous map's values when a later map leaves
// out those elements.
bool GameDictionary::ReadMaps(const std::string& path, MapTable& table, const Config& config) {
    DictionaryXml xml(path, skipped_);
    if (!xml.IsOpen()) return false;
    RecordTracker record("map");
    MapDefinition map;
    // Set at each map start from the name attribute, and checked at the map end so that a record
    // without a name is never inserted.
    bool keyed = false;
    while (xml.Next()) {
        if (xml.IsEnd("map")) {
            record.Closed();
            if (keyed) Insert(table, map.name, map, xml, "map");
            else xml.Note("a <map> record without a name is not inserted");
            continue;
        }
        // Ends of elements other than map are of no use below.
        if (!xml.AtStart()) continue;
        if (xml.IsStart("map")) {
            record.Opened();
            // A missing name is noted by Text and leaves map.name empty.
            keyed = xml.Text(0, map.name);
            // Each map starts its own lists, so a second map of a file does not carry
            // the availability, particles and waves of the one before.
            map.availability.clear();
            map.particles.clear();
            map.waves.clear();
        } else if (xml.IsStart("files")) {
            xml.Text("mesh", map.files.mesh);
            xml.Text("meshA", map.files.meshA);
            xml.Text("data", map.files.data);
            // hasView is taken before lowercasing; an empty view text stays empty after
            // lowercasing.
            const bool hasView = xml.Text("view", map.files.view);
            xml.Text("music", map.files.music);
            // View names are held in lower case, and this lowercased name is appended to the
            // map-views folder to build the path.
            map.files.view = ToLower(map.files.view);
            // Without a view name there is no file to open; the map keeps its view fields.
            if (hasView && !map.files.view.empty()) ReadMapView(config.Paths.MapViewsPath + map.files.view, map);
            else xml.Note("<files> names no view; the map keeps the view it had");
        } else if (xml.IsStart("stats")) {
            // Gold is held to 0..kMaxDataAmount. The text is optional, so leaving it out is not
            // noted.
            map.stats.gold = xml.Int(0, 0, kMaxDataAmount);
            map.stats.text = xml.OptionalText(1);
        } else if (xml.IsStart("availability")) {
            MapAvailability entry;
            if (!xml.Text(0, entry.defender)) {
                xml.Note("an <availability> without a defender id is skipped");
                continue;
            }
            // A wave number below 1 makes the defender available from the start.
            entry.value = xml.Int(1, 0, kMaxDataAmount);
            map.availability.push_back(entry);
        } else if (xml.IsStart("particle")) {
            MapParticle particle;
            if (!xml.Text(0, particle.name)) {
                xml.Note("a <particle> without a file name is skipped");
                continue;
            }
            // The position is held to ±kMaxDataCells on each axis.
            particle.position = ReadVector(xml, 1, static_cast<float>(kMaxDataCells));
            map.particles.push_back(particle);
        } else if (xml.IsStart("wave")) {
            // Once 1000 waves are kept, the 1001st and every later wave element of this map is
            // noted and dropped.
            if (map.waves.size() == MapDefinition::kMaxWaves) {
                xml.Note("<wave> beyond the map's " + std::to_string(MapDefinition::kMaxWaves) + " waves is skipped");
                continue;
            }
            MapWave wave;
            // The wave id is not held to a range.
            wave.id = xml.Int(0);
            wave.gold = xml.Int(1, 0, kMaxDataAmount);
            // Both percentages are held to 0..kMaxDataPercent.
            wave.bonusPercent = xml.Int(2, 0, kMaxDataPercent);
            wave.survivalPercent = xml.Int(3, 0, kMaxDataPercent);
            map.waves.push_back(wave);
        } else if (xml.IsStart("ambient")) {
            ReadColor(xml, map.light.ambient);
        } else if (xml.IsStart("diffuse")) {
            ReadColor(xml, map.light.diffuse);
        } else if (xml.IsStart("specular")) {
            ReadColor(xml, map.light.specular);
        } else if (xml.IsStart("direction")) {
            // The light direction is held to coordinate limits, not cell limits.
            map.light.direction = ReadVector(xml, 0, static_cast<float>(kMaxDataCoordinate));
        } else if (xml.IsStart("lmfactors")) {
            map.light.lmFactors[0] = xml.Float(0, -kMaxLightMapFactor, kMaxLightMapFactor);
            map.light.lmFactors[1] = xml.Float(1, -kMaxLightMapFactor, kMaxLightMapFactor);
        }
    }
    record.Finish(xml);
    return true;
}

// Writes into map.view in place, so any element this file lacks leaves the value the map already
// had. A file that cannot be opened is noted by the DictionaryXml constructor and gives false.
bool GameDictionary::ReadMapView(const std::string& path, MapDefinition& map) {
    DictionaryXml xml(path, skipped_);
    if (!xml.IsOpen()) return false;
    MapViewDefinition& view = map.view;
    // Grows the list to six corners so that indexes 0..5 can be written; a longer list is never
    // shrunk.
    if (view.points.size() < MapViewDefinition::kPointCount) view.points.resize(MapViewDefinition::kPointCount);
    // Counts point elements in document order: the third point writes corner 2.
    int point = 0;
    while (xml.Next()) {
        if (!xml.AtStart()) continue;
        if (xml.IsStart("transformation")) {
            // All nine positions are read; a missing one reads as 0, which lies inside the range.
            for (int i = 0; i < 9; ++i) view.transformation[i] = xml.Int(i, -kMaxDataCoordinate, kMaxDataCoordinate);
        } else if (xml.IsStart("camera")) {
            // A field of view of 0 or of 180 degrees or more has no projection.
            view.camera[0] = xml.Float(0, kLeastFieldOfView, kGreatestFieldOfView);
            // Eye y, eye z and ground y are each held to ±kMaxDataCoordinate.
            for (int i = 1; i < 4; ++i)
                view.camera[i] = xml.Float(i, -static_cast<float>(kMaxDataCoordinate), static_cast<float>(kMaxDataCoordinate));
        } else if (xml.IsStart("point")) {
            // When point is 6, the seventh point is noted as "<point> 7" and not stored.
            if (point < MapViewDefinition::kPointCount)
                view.points[point] = Vector3(static_cast<float>(xml.Int(0, -kMaxDataCoordinate, kMaxDataCoordinate)),
                                             static_cast<float>(xml.Int(1, -kMaxDataCoordinate, kMaxDataCoordinate)),
                                             static_cast<float>(xml.Int(2, -kMaxDataCoordinate, kMaxDataCoordinate)));
            else xml.Note("<point> " + std::to_string(point + 1) + " is beyond the six corners; ignored");
            // The counter also advances for ignored points, so each note numbers its point
            // correctly.
            ++point;
        } else if (xml.IsStart("pickarea")) {
            std::string name;
            // A missing name has already been noted by Text.
            if (!xml.Text(0, name)) continue;
            int32_t group = 0;
            if (!LookUp(kPickAreaNames, name, group)) {
                xml.Note("<pickarea> unknown name \"" + name + "\" ignored");
                continue;
            }
            // operator[] creates the group's area when it is absent; a second pickarea with the
            // same name overwrites the first.
            PickArea& area = view.pickAreas[group];
            area.width = xml.Int(1, 0, kMaxDataCoordinate);
            area.height = xml.Int(2, 0, kMaxDataCoordinate);
        }
    }
    // A count of zero means no element start was read at all, as with an empty file or one that is
    // not XML.
    if (xml.ElementCount() == 0) xml.Note("holds no view element");
    return true;
}
