// The XML emitter description: its fresh values, the "default" descriptions that exist
// from start-up, the reader of its format on XML text, and random points in its shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>

#include "particles/EmitterDesc.h"

namespace {

using Particles::EmissionShape;
using Particles::EmitterDesc;

void ExpectFreshShape(const EmissionShape& shape, float centreZ) {
    EXPECT_EQ(shape.type, EmissionShape::kNone);
    EXPECT_EQ(shape.centre[0], 0.0f);
    EXPECT_EQ(shape.centre[1], 0.0f);
    EXPECT_EQ(shape.centre[2], centreZ);
    for (float half : shape.halfSize) EXPECT_EQ(half, 0.1f);
    EXPECT_EQ(shape.radius, 0.1f);
}

// Lists every value a description holds before any Read; the test of the defaults and the test of
// unreadable input both go through it, so a change to a fresh value is made here once.
void ExpectFresh(const EmitterDesc& d) {
    EXPECT_EQ(d.GetTypeId(), 12);
    ExpectFreshShape(d.position, 0.0f);
    ExpectFreshShape(d.velocity, 0.0f);
    // Acceleration is the only shape whose fresh centre is not the origin: its z is -9.81.
    ExpectFreshShape(d.acceleration, -9.81f);
    EXPECT_EQ(d.emissionInterval, 0.1f);
    EXPECT_EQ(d.emissionRate, 10.0f);
    EXPECT_EQ(d.minimumLife, 1.0f);
    EXPECT_EQ(d.maximumLife, 1.5f);
    EXPECT_EQ(d.maximumParticles, 0);
    EXPECT_EQ(d.startColour, Color(255, 255, 255, 255));
    EXPECT_EQ(d.endColour, Color(255, 255, 255, 255));
    EXPECT_EQ(d.startScale, 1.0f);
    EXPECT_EQ(d.endScale, 1.0f);
    EXPECT_EQ(d.scaleChange, 0.0f);
    EXPECT_FALSE(d.texture);
}

TEST(EmitterDesc, FreshValuesAndTheDefaults) {
    EmitterDesc desc("fire.xml");
    EXPECT_EQ(desc.GetName(), "fire.xml");
    ExpectFresh(desc);
    EXPECT_TRUE(desc.Unload());
    EXPECT_FALSE(desc.Reload());  // nothing to load again

    // The defaults are a static array of kDefaultEmitterDescCount entries; each must carry the
    // name "default" and every fresh value.
    const EmitterDesc* defaults = Particles::GetDefaultEmitterDescs();
    for (int i = 0; i < Particles::kDefaultEmitterDescCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(defaults[i].GetName(), "default");
        ExpectFresh(defaults[i]);
    }
}

TEST(EmitterDesc, ReadsItsXmlFormat) {
    EmitterDesc desc("d");
    desc.Read(
        "<emitter>"
        "<Emit rate=\"4\" lifeMin=\"0.5\" lifeMax=\"2.25\" maxPar=\"64\"/>"
        "<Color start=\"255 128 0 200\" end=\"10 20 30 0\"/>"
        "<Scale start=\"0.5\" end=\"2\"/>"
        "<Position shape=\"box\" center=\"1 2 3\" size=\"4 5 6\"/>"
        "<Velocity shape=\"sphere\" radius=\"7.5\"/>"
        "<Accel center=\"0 0 -1\"/>"
        "<Texture file=\"spark.dds\"/>"  // no world texture loader here: none
        "</emitter>");
    EXPECT_EQ(desc.emissionRate, 4.0f);
    // The interval is derived from the rate as its inverse: rate 4 gives 1 / 4 = 0.25.
    EXPECT_EQ(desc.emissionInterval, 0.25f);
    EXPECT_EQ(desc.minimumLife, 0.5f);
    EXPECT_EQ(desc.maximumLife, 2.25f);
    EXPECT_EQ(desc.maximumParticles, 64);
    EXPECT_EQ(desc.startColour, Color(255, 128, 0, 200));
    EXPECT_EQ(desc.endColour, Color(10, 20, 30, 0));
    EXPECT_EQ(desc.startScale, 0.5f);
    EXPECT_EQ(desc.endScale, 2.0f);
    // The scale change is end minus start: 2 - 0.5 = 1.5.
    EXPECT_EQ(desc.scaleChange, 1.5f);
    EXPECT_EQ(desc.position.type, EmissionShape::kBox);
    EXPECT_EQ(desc.position.centre[2], 3.0f);
    // A box takes its size attribute as half sizes as written: "4 5 6" gives halfSize 4, 5, 6, not
    // half of them.
    EXPECT_EQ(desc.position.halfSize[0], 4.0f);
    EXPECT_EQ(desc.position.halfSize[2], 6.0f);
    EXPECT_EQ(desc.position.radius, 0.1f);
    EXPECT_EQ(desc.velocity.type, EmissionShape::kSphere);
    EXPECT_EQ(desc.velocity.radius, 7.5f);
    // An element without a shape attribute keeps type kNone yet still has its centre read.
    EXPECT_EQ(desc.acceleration.type, EmissionShape::kNone);
    EXPECT_EQ(desc.acceleration.centre[2], -1.0f);
    EXPECT_FALSE(desc.texture);

    // The inverse holds the other way round as well: an interval of 0.5 sets the rate to 1 / 0.5 =
    // 2.
    desc.Read("<Emit interval=\"0.5\"/>");
    EXPECT_EQ(desc.emissionRate, 2.0f);
    EXPECT_EQ(desc.emissionInterval, 0.5f);
}

// What an element gives unreadably, or not at all, stays as it was.
TEST(EmitterDesc, KeepsWhatItCannotRead) {
    // Each text either gives values that are out of range or unparsable, or fails as XML, so after
    // reading it every field must still hold its fresh value.
    const char* const texts[] = {
        "<Emit rate=\"0\" interval=\"-1\" lifeMin=\"soon\"/>",
        "<Color start=\"1 2 3\" end=\"red\"/><Scale/>",
        "<Position shape=\"cone\" center=\"1 2\" size=\"\" radius=\"x\"/>",
        "",
        "<Emit rate=",
        "not xml at all",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // Each text gets a new description, so a field changed by one text cannot hide a failure
        // in another.
        EmitterDesc desc("d");
        desc.Read(text);
        ExpectFresh(desc);
    }
}

// Fields that a type does not use are still filled in, so the draws can show they are ignored: the
// box's radius of 9 and the ball's half sizes of 9.
EmissionShape Shape(int32_t type, Vector3 centre, Vector3 halfSize, float radius) {
    EmissionShape shape;
    shape.type = type;
    shape.centre[0] = centre.x, shape.centre[1] = centre.y, shape.centre[2] = centre.z;
    shape.halfSize[0] = halfSize.x, shape.halfSize[1] = halfSize.y, shape.halfSize[2] = halfSize.z;
    shape.radius = radius;
    return shape;
}

// Many draws from each shape: every point inside it, the points reaching its edges in
// every direction, and spread evenly (a ball has an eighth of its volume within half
// its radius).
TEST(EmitterDesc, RandomPointsFillTheirShape) {
    // A fixed seed makes the draws repeatable; the tolerances below are set for kDraws = 4000.
    std::mt19937 random(20110203);
    const int kDraws = 4000;

    // A kNone shape must return its centre exactly, whatever its half sizes and radius.
    const EmissionShape none = Shape(EmissionShape::kNone, Vector3(1, 2, 3), Vector3(5, 5, 5), 5.0f);
    for (int i = 0; i < 10; ++i) {
        const Vector3 p = none.RandomPoint(random);
        EXPECT_EQ(std::make_tuple(p.x, p.y, p.z), std::make_tuple(1.0f, 2.0f, 3.0f));
    }

    const Vector3 centre(1.0f, -2.0f, 3.0f);
    const Vector3 half(4.0f, 0.5f, 0.0f);
    const EmissionShape box = Shape(EmissionShape::kBox, centre, half, 9.0f);
    // The extremes start at ±1e9, so the first draw replaces both.
    Vector3 low(1e9f, 1e9f, 1e9f), high(-1e9f, -1e9f, -1e9f), sum;
    for (int i = 0; i < kDraws; ++i) {
        const Vector3 p = box.RandomPoint(random);
        low = Vector3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = Vector3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        sum += p;
    }
    // x spans the centre 1 ± 4, that is [-3, 5], and some draw must come within 0.1 of each end; y
    // spans -2 ± 0.5, and z, with a half size of 0, must be exactly 3.
    EXPECT_GE(low.x, -3.0f);
    EXPECT_LT(low.x, -2.9f);
    EXPECT_LE(high.x, 5.0f);
    EXPECT_GT(high.x, 4.9f);
    EXPECT_GE(low.y, -2.5f);
    EXPECT_LT(low.y, -2.49f);
    EXPECT_LE(high.y, -1.5f);
    EXPECT_GT(high.y, -1.51f);
    EXPECT_EQ(low.z, 3.0f);
    EXPECT_EQ(high.z, 3.0f);
    // A uniform spread over ±4 has a deviation of 4/√3 ≈ 2.31, so the mean of 4000 draws varies by
    // about 0.037; 0.15 is about four of those, and for y, 0.02 against 0.0046, about four as
    // well.
    EXPECT_NEAR(sum.x / kDraws, centre.x, 0.15f);
    EXPECT_NEAR(sum.y / kDraws, centre.y, 0.02f);

    const EmissionShape ball = Shape(EmissionShape::kSphere, Vector3(-1, 2, 0.5f), Vector3(9, 9, 9), 3.0f);
    int inner = 0, farthest = 0;
    int above[3] = {0, 0, 0};
    float longest = 0.0f;
    for (int i = 0; i < kDraws; ++i) {
        const Vector3 d = ball.RandomPoint(random) - Vector3(-1, 2, 0.5f);
        const float length = d.Length();
        longest = std::max(longest, length);
        inner += length < 1.5f;
        farthest += length > 2.7f;  // the outer 27 %
        above[0] += d.x > 0, above[1] += d.y > 0, above[2] += d.z > 0;
    }
    // The small factor allows for float rounding in Length.
    EXPECT_LE(longest, 3.0f * 1.0001f);
    EXPECT_NEAR(inner / double(kDraws), 0.125, 0.02);
    // A point uniform in the ball lies beyond 0.9 of the radius (2.7 of 3) with probability 1 -
    // 0.9³ = 0.271.
    EXPECT_NEAR(farthest / double(kDraws), 1 - 0.9 * 0.9 * 0.9, 0.03);
    // By symmetry each axis has half its points above the centre.
    for (int n : above) EXPECT_NEAR(n / double(kDraws), 0.5, 0.04);
}

}  // namespace
