/*
 * Fills an emitter description from XML text and draws random points from its emission shapes.
 * Read walks the document's elements in order, and small helpers parse each attribute into its
 * field. A field keeps its value when its attribute is absent or unreadable, and a repeated
 * element overwrites what an earlier one set. Textures come from the world texture loader service,
 * and only when one is registered. A fixed array of descriptions named "default" is built during
 * static initialisation and handed out by pointer.
 */
#include "particles/EmitterDesc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Core/ContentLoader.h"
#include "Core/Service.h"
#include "Graphics/Texture2D.h"
#include "IO/XmlReader.h"

namespace Particles {

namespace {

// Null when the element has no such attribute; every reader below checks for that before parsing.
const char* Attribute(irr::io::IrrXMLReader& xml, const char* name) { return xml.getAttributeValue(name); }

void ReadFloat(irr::io::IrrXMLReader& xml, const char* name, float& value) {
    const char* text = Attribute(xml, name);
    float read = 0.0f;
    // Parses into a temporary, so a failed parse leaves value untouched; sscanf stops at the first
    // unreadable character, so "1.5x" still gives 1.5.
    if (text != nullptr && std::sscanf(text, "%f", &read) == 1) value = read;
}

// "x y z".
void ReadTriple(irr::io::IrrXMLReader& xml, const char* name, float (&value)[3]) {
    const char* text = Attribute(xml, name);
    float read[3];
    // All three numbers or none: "1 2" leaves the whole triple as it was.
    if (text != nullptr && std::sscanf(text, "%f %f %f", &read[0], &read[1], &read[2]) == 3)
        std::memcpy(value, read, sizeof read);
}

// "r g b a", each kept in its low 8 bits.
void ReadColour(irr::io::IrrXMLReader& xml, const char* name, Color& colour) {
    const char* text = Attribute(xml, name);
    int r, g, b, a;
    // "%i" also takes hex and octal, so "0x10" gives 16 and "010" gives 8. The casts keep the low
    // 8 bits, so 256 becomes 0 and -1 becomes 255.
    if (text != nullptr && std::sscanf(text, "%i %i %i %i", &r, &g, &b, &a) == 4)
        colour =
            Color(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), static_cast<uint8_t>(a));
}

void ReadShape(irr::io::IrrXMLReader& xml, EmissionShape& shape) {
    // A shape name other than "box" or "sphere" keeps the previous type.
    if (const char* type = Attribute(xml, "shape")) {
        if (std::strcmp(type, "box") == 0) shape.type = EmissionShape::kBox;
        else if (std::strcmp(type, "sphere") == 0) shape.type = EmissionShape::kSphere;
    }
    ReadTriple(xml, "center", shape.centre);
    // The format names the half extents "size".
    ReadTriple(xml, "size", shape.halfSize);
    ReadFloat(xml, "radius", shape.radius);
}

boost::shared_ptr<Graphics::Texture2D> LoadTexture(const char* file) {
    typedef Content::ContentLoader<Graphics::Texture2D> WorldTextures;
    // An empty pointer when there is no file name or no loader is registered.
    if (file == nullptr || !Service<WorldTextures>::Exists()) return boost::shared_ptr<Graphics::Texture2D>();
    return Service<WorldTextures>::Get()->Load(file);
}

}  // namespace

Vector3 EmissionShape::RandomPoint(std::mt19937& random) const {
    const Vector3 at(centre[0], centre[1], centre[2]);
    std::uniform_real_distribution<float> signedUnit(-1.0f, 1.0f);
    // Each coordinate is even on [-halfSize, halfSize] about the centre.
    if (type == kBox) {
        // Drawn one by one: the order of a call's arguments is the compiler's.
        const float x = signedUnit(random) * halfSize[0];
        const float y = signedUnit(random) * halfSize[1];
        const float z = signedUnit(random) * halfSize[2];
        return at + Vector3(x, y, z);
    }
    // kNone, and any other value of type, gives the centre itself.
    if (type != kSphere) return at;
    // Even over the ball's volume: a height even on [-1, 1] gives an even direction
    // (the sphere's area is even in height), and the cube root of an even number puts
    // as many points in each shell as its volume asks.
    const float z = signedUnit(random);
    const float angle = std::uniform_real_distribution<float>(0.0f, 6.28318531f)(random);
    // With radius 2 and a uniform draw of 0.125, the cube root is 0.5 and the distance is 1. The
    // inner ball of half the radius holds 1/8 of the volume and so gets 1/8 of the points.
    const float distance = radius * std::cbrt(std::uniform_real_distribution<float>(0.0f, 1.0f)(random));
    // The max keeps a rounding error near z = ±1 from handing sqrt a tiny negative number.
    const float across = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return at + Vector3(across * std::cos(angle), across * std::sin(angle), z) * distance;
}

EmitterDesc::EmitterDesc(const std::string& name) : GraphicsResource(Graphics::ResourceEmitterDesc, name) {
    // The shape type stays kNone, so RandomPoint on acceleration returns exactly this vector.
    acceleration.centre[2] = -9.81f;
}

EmitterDesc::~EmitterDesc() { texture.reset(); }

bool EmitterDesc::Reload() {
    Unload();
    return false;
}

bool EmitterDesc::Unload() { return true; }

void EmitterDesc::Read(const std::string& text) {
    // When no reader can be made, nothing changes.
    std::unique_ptr<irr::io::IrrXMLReader> xml(CreateXmlReaderFromString(text));
    if (!xml) return;
    while (xml->read()) {
        if (xml->getNodeType() != irr::io::EXN_ELEMENT) continue;
        const char* element = xml->getNodeName();
        if (std::strcmp(element, "Emit") == 0) {
            float rate = 0.0f, interval = 0.0f;
            ReadFloat(*xml, "rate", rate);
            ReadFloat(*xml, "interval", interval);
            // Rate wins over interval: rate 4 gives interval 0.25. Rate 0 with interval 0.5 gives
            // rate 2. If both are non-positive, both fields stay as they were.
            if (rate > 0.0f) {
                emissionRate = rate;
                emissionInterval = 1.0f / rate;
            } else if (interval > 0.0f) {
                emissionInterval = interval;
                emissionRate = 1.0f / interval;
            }
            ReadFloat(*xml, "lifeMin", minimumLife);
            ReadFloat(*xml, "lifeMax", maximumLife);
            // An unreadable count leaves maximumParticles as it was.
            if (const char* count = Attribute(*xml, "maxPar")) std::sscanf(count, "%i", &maximumParticles);
        } else if (std::strcmp(element, "Texture") == 0) {
            // An element without "file" keeps the current texture; with one, the texture becomes
            // whatever LoadTexture returns, even an empty pointer.
            if (const char* file = Attribute(*xml, "file")) texture = LoadTexture(file);
        } else if (std::strcmp(element, "Color") == 0) {
            ReadColour(*xml, "start", startColour);
            ReadColour(*xml, "end", endColour);
        } else if (std::strcmp(element, "Scale") == 0) {
            ReadFloat(*xml, "start", startScale);
            ReadFloat(*xml, "end", endScale);
            // Recomputed from the current values even when neither scale attribute was read.
            scaleChange = endScale - startScale;
        } else if (std::strcmp(element, "Position") == 0) {
            ReadShape(*xml, position);
        } else if (std::strcmp(element, "Velocity") == 0) {
            ReadShape(*xml, velocity);
        } else if (std::strcmp(element, "Accel") == 0) {
            ReadShape(*xml, acceleration);
        }
    }
}

namespace {

struct DefaultDescs {
    // Every element needs its own initialiser because EmitterDesc has only the name constructor.
    // The list must therefore hold exactly kDefaultEmitterDescCount entries.
    EmitterDesc descs[kDefaultEmitterDescCount] = {
        EmitterDesc("default"), EmitterDesc("default"), EmitterDesc("default"), EmitterDesc("default"),
        EmitterDesc("default"), EmitterDesc("default"), EmitterDesc("default"), EmitterDesc("default"),
        EmitterDesc("default"), EmitterDesc("default"), EmitterDesc("default"), EmitterDesc("default"),
        EmitterDesc("default"), EmitterDesc("default"), EmitterDesc("default"), EmitterDesc("default"),
        EmitterDesc("default"), EmitterDesc("default"), EmitterDesc("default"), EmitterDesc("default"),
        EmitterDesc("default"), EmitterDesc("default"), EmitterDesc("default"), EmitterDesc("default"),
        EmitterDesc("default"), EmitterDesc("default")};
};

// Built at start-up, with the program.
const DefaultDescs g_Defaults;

}  // namespace

// Points at the first of kDefaultEmitterDescCount descriptions.
const EmitterDesc* GetDefaultEmitterDescs() { return g_Defaults.descs; }

}  // namespace Particles
