/*
 * Fills a Config from an XML file in a single pass over its elements, matched by name. Resource
 * roots and data folders are driven by the kRoots and kFolders tables, which map an element name
 * to a PathSet member through a member pointer. The other elements fill maps, spells, colours,
 * spawn-point types and the web endpoints. Attributes are mostly addressed by position, and
 * numbers go through a float parse clamped to int32. Out-of-range values are pulled back by Held,
 * which also logs them to stderr and appends them to HeldValues. Because folders join a root held
 * at that moment, a root element must come before the folders that use it.
 */
#include "Classes/Dictionary/Config/Config.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Classes/Dictionary/GameDictionary/DataLimits.h"
#include "Core/Assert.h"
#include "IO/File.h"
#include "IO/XmlReader.h"

namespace {

typedef irr::io::IrrXMLReader XmlReader;

// Assertion text used when a folder element arrives before the root it needs has been read.
const char kRootMissing[] = "IPHONE OR IPAD RESOURCES PATH EMPTY OR DOESNT EXISTS";

// Attributes are addressed by position; a missing one reads as empty text or 0.
std::string Text(const XmlReader& xml, int index) {
    const char* value = xml.getAttributeValue(index);
    return value ? value : "";
}

std::string Text(const XmlReader& xml, const char* name) {
    const char* value = xml.getAttributeValue(name);
    return value ? value : "";
}

// The reader's float parse truncated toward zero; values past the int range are held
// at its ends rather than overflowing the conversion.
int32_t ToInt(float value) {
    // NaN has no int value; it reads as 0.
    if (std::isnan(value)) return 0;
    // The literal 2147483647.0f rounds to 2^31 as a float, so every float the cast cannot hold is
    // caught by this test or the next.
    if (value >= 2147483647.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(value);
}

int32_t Int(const XmlReader& xml, int index) {
    // A missing attribute is 0; a present one is parsed as float and truncated, so "7.9" gives 7
    // and "-7.9" gives -7.
    return xml.getAttributeValue(index) ? ToInt(xml.getAttributeValueAsFloat(index)) : 0;
}

int32_t Int(const XmlReader& xml, const char* name) {
    return xml.getAttributeValue(name) ? ToInt(xml.getAttributeValueAsFloat(name)) : 0;
}

// Held to least .. most; when it was not, a line on the standard error and in notes.
int32_t Held(int32_t value, int32_t least, int32_t most, const char* fileName, const XmlReader& xml,
             const char* attribute, std::vector<std::string>& notes) {
    // Example: a price of 2000000 against kMaxDataAmount is held at 1000000, and one line naming
    // the file, element and attribute goes to stderr and to notes.
    if (value >= least && value <= most) return value;
    const int32_t held = value < least ? least : most;
    char line[512];
    std::snprintf(line, sizeof line, "%s: <%s> attribute %s %d held at %d", fileName, xml.getNodeName(), attribute,
                  value, held);
    std::fprintf(stderr, "%s\n", line);
    notes.push_back(line);
    return held;
}

struct RootElement {
    const char* name;
    std::string Config::PathSet::*member;
};

// Each entry stores attribute 0 of the named element as text in the member it points to.
const RootElement kRoots[] = {
    {"resource-iphone", &Config::PathSet::ResourcesIphonePath},
    {"resource-iphone4", &Config::PathSet::ResourcesIphone4Path},
    {"resource-ipad", &Config::PathSet::ResourcesIpadPath},
    {"resource-pc", &Config::PathSet::ResourcesPcPath},
    {"resource-mac", &Config::PathSet::ResourcesMacPath},
    {"resource-common", &Config::PathSet::ResourcesCommonPath},
};

// Which root a folder must wait for, and which it is joined to.
enum RootKind { kGraphicsRoot, kCommonRoot };

struct FolderElement {
    const char* name;
    std::string Config::PathSet::*member;
    RootKind required;
    RootKind joined;
};

// Each entry reads attribute 0 as a flag for joining the root and attribute 1 as the folder text.
const FolderElement kFolders[] = {
    {"ui", &Config::PathSet::UiPath, kGraphicsRoot, kGraphicsRoot},
    {"uitexture", &Config::PathSet::UiTexturePath, kGraphicsRoot, kGraphicsRoot},
    {"videos", &Config::PathSet::VideosPath, kGraphicsRoot, kGraphicsRoot},
    {"textures", &Config::PathSet::TexturesPath, kGraphicsRoot, kGraphicsRoot},
    {"fonts", &Config::PathSet::FontsPath, kGraphicsRoot, kGraphicsRoot},
    {"meshes", &Config::PathSet::MeshesPath, kGraphicsRoot, kGraphicsRoot},
    {"mapviews", &Config::PathSet::MapViewsPath, kGraphicsRoot, kGraphicsRoot},
    {"logic", &Config::PathSet::LogicPath, kCommonRoot, kCommonRoot},
    {"sounds", &Config::PathSet::SoundsPath, kCommonRoot, kCommonRoot},
    {"maps", &Config::PathSet::MapsPath, kCommonRoot, kCommonRoot},
    {"waves", &Config::PathSet::WavesPath, kCommonRoot, kCommonRoot},
    {"defenders", &Config::PathSet::DefendersPath, kCommonRoot, kCommonRoot},
    {"attackers", &Config::PathSet::AttackersPath, kCommonRoot, kCommonRoot},
    {"weapons", &Config::PathSet::WeaponsPath, kCommonRoot, kCommonRoot},
    {"anims", &Config::PathSet::AnimsPath, kCommonRoot, kCommonRoot},
    {"particles", &Config::PathSet::ParticlesPath, kCommonRoot, kCommonRoot},
    // The language files need the graphics root set, yet sit under the common one.
    {"language", &Config::PathSet::LanguagePath, kGraphicsRoot, kCommonRoot},
};

// Indexed by Config::SpellKind; an "attack" element whose type matches none of these names is
// dropped.
const char* const kSpellTypes[Config::kSpellKinds] = {"slowdown", "firestorm", "lightning"};

// Attribute 2 becomes first, attribute 0 second and attribute 1 third, so the XML order differs
// from the field order.
void ReadTriple(const XmlReader& xml, StringTriple& triple) {
    triple.first = Text(xml, 2);
    triple.second = Text(xml, 0);
    triple.third = Text(xml, 1);
}

}  // namespace

bool Config::Read(const char* fileName) {
    // Only HeldValues is reset; every other member keeps what earlier reads put in it, and maps,
    // spells, colours and spawn-point types are appended to.
    HeldValues.clear();
    XmlReader* xml = CreateXmlReader(fileName);
    DM_ASSERT(xml, "Could not open file for reading");
    if (!xml) return false;

    std::string graphics_resources_path;
    int elements = 0;
    // Only element start nodes are looked at; text, comments and end tags are skipped.
    while (xml->read()) {
        if (xml->getNodeType() != irr::io::EXN_ELEMENT) continue;
        // Counts every element, including ones no branch below knows, so a file with only unknown
        // elements still returns true.
        ++elements;
        const char* name = xml->getNodeName();
        if (!name) continue;

        bool matched = false;
        for (const RootElement& root : kRoots) {
            if (std::strcmp(name, root.name) != 0) continue;
            Paths.*root.member = Text(*xml, 0);
            // resource-pc is the one root copied as the graphics root, which graphics folders are
            // later checked against and joined to.
            if (root.member == &PathSet::ResourcesPcPath) graphics_resources_path = Paths.ResourcesPcPath;
            matched = true;
            break;
        }
        if (matched) continue;

        for (const FolderElement& folder : kFolders) {
            if (std::strcmp(name, folder.name) != 0) continue;
            const std::string text = Text(*xml, 1);
            const bool joinRoot = Int(*xml, 0) != 0;
            // When the assertion does not stop the program, the folder is still joined to the root
            // as it stands, which may be empty.
            if (folder.required == kGraphicsRoot) DM_ASSERT(!graphics_resources_path.empty(), kRootMissing);
            else DM_ASSERT(!Paths.ResourcesCommonPath.empty(), kRootMissing);
            const std::string& root =
                folder.joined == kGraphicsRoot ? graphics_resources_path : Paths.ResourcesCommonPath;
            // With resource-pc "data/pc/", a textures element whose attribute 0 is "1" and
            // attribute 1 is "tex/" gives "data/pc/tex/"; with attribute 0 "0" it stays "tex/".
            Paths.*folder.member = joinRoot ? root + text : text;
            matched = true;
            break;
        }
        if (matched) continue;

        if (std::strcmp(name, "map") == 0) {
            Maps.push_back(Text(*xml, 0));
        } else if (std::strcmp(name, "attack") == 0) {
            const std::string type = Text(*xml, "type");
            // The weapon is taken unchecked; price and cooldown are held to their data limits.
            const SpellDefinition spell = {
                Int(*xml, "weapon"),
                Held(Int(*xml, "price"), 0, kMaxDataAmount, fileName, *xml, "\"price\"", HeldValues),
                Held(Int(*xml, "cooldown"), 0, kMaxDataSeconds, fileName, *xml, "\"cooldown\"", HeldValues)};
            // The spell names are distinct, so a spell goes into at most one list.
            for (int kind = 0; kind < kSpellKinds; ++kind)
                if (type == kSpellTypes[kind]) Spells[kind].push_back(spell);
        } else if (std::strcmp(name, "color") == 0) {
            // For example, an r of 300 keeps 44, and -1 keeps 255.
            NamedColor named;
            named.name = Text(*xml, "name");
            // Each channel keeps its low byte; a missing one (alpha too) is 0.
            named.color = Color(static_cast<uint8_t>(Int(*xml, "r")), static_cast<uint8_t>(Int(*xml, "g")),
                                static_cast<uint8_t>(Int(*xml, "b")), static_cast<uint8_t>(Int(*xml, "a")));
            Colors.push_back(named);
        } else if (std::strcmp(name, "spawnpointtype") == 0) {
            // The value is a boost in percent: a spot can take all of a defender's hit
            // points away, and no more.
            SpawnPointTypes.push_back(
                {Int(*xml, 0), Held(Int(*xml, 1), -100, kMaxDataPercent, fileName, *xml, "1", HeldValues)});
        } else if (std::strcmp(name, "submission") == 0) {
            // Attributes 0 and 1 in order; a missing one is stored as empty.
            Submission[0] = Text(*xml, 0);
            Submission[1] = Text(*xml, 1);
        } else if (std::strcmp(name, "website") == 0) {
            ReadTriple(*xml, Website);
        } else if (std::strcmp(name, "bannersite") == 0) {
            ReadTriple(*xml, BannerSite);
        } else if (std::strcmp(name, "interface") == 0) {
            ReadTriple(*xml, Interface);
        }
    }
    // The reader made by CreateXmlReader is owned here and freed before the element count is
    // judged.
    delete xml;

    // Without its configuration every loader would look in the current folder: say so.
    if (elements == 0) {
        std::fprintf(stderr, "%s: %s; every data folder is left empty\n", fileName,
                     IO::FileExists(fileName) ? "no elements could be read" : "file not found");
        return false;
    }
    return true;
}
