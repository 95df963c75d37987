// Particle birth: refusal, life, random words in their order and groups, sequence
// numbers, the four shapes and the five placement cases with their ground options.
// Effects are written with PrtWriter and read back; emission is called directly.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "RunningEffectFixtures.h"
#include "particles/CEmiterParams.h"
#include "particles/CParticle.h"
#include "particles/CParticleParams.h"
#include "particles/CParticlesEmiter.h"
#include "particles/CSMatrix.h"
#include "particles/ParticleRandom.h"

namespace {

using effectfixtures::SetConstant;
using effectfixtures::SetKeys;
using runfixtures::OneEmitter;
using runfixtures::PlainEmitter;
using runfixtures::Replay;
using runfixtures::SetUpInstance;

// The instance of a PlainEmitter and its emitter, ready to emit.
struct Emitting {
    explicit Emitting(const CParticlesMesh& built) : s(built) {}
    CEmiter& E() { return s.Emitter(0); }
    bool Emit() { return s.instance.EmitParticle(E()); }
    CParticle& Last() { return *E().m_pLast; }
    SetUpInstance s;
};

// Every case leaves the box without a face to place on. The emitter's two seeds and the global
// stream are compared before and after, so the refusal must come before any random draw is taken.
TEST(ParticleEmission, BoxWithoutAUsableFaceMakesNothingAndDrawsNothing) {
    const struct {
        const char* what;
        float x, y, z;
        int32_t mask;
    } cases[] = {
        {"no face enabled", 2, 3, 4, 0},
        {"only bits above the faces", 2, 3, 4, 64},
        {"flat box, its enabled edge of no length", 10, 0, 0, 0x20},
        {"a point of a box", 0, 0, 0, 0x3c},
    };
    for (const auto& c : cases) {
        PlainEmitter plain;
        plain.emiter->EmitShape = CEmiterParams::kShapeBox;
        plain.emiter->BoxFaceMask = c.mask;
        plain.Sizes(c.x, c.y, c.z);
        Emitting run(plain.built);
        const int32_t seed = run.E().m_iSeed, seed2 = run.E().m_iSeed2;
        EXPECT_FALSE(run.Emit()) << c.what;
        EXPECT_EQ(run.E().m_nCount, 0) << c.what;
        EXPECT_EQ(run.E().m_iSeed, seed) << c.what;
        EXPECT_EQ(run.E().m_iSeed2, seed2) << c.what;
        // The same fixed global value is expected in every case, so a refused birth adds no draw
        // to the global stream either.
        EXPECT_EQ(ParticleSeed(), 21238) << c.what << ": the global stream moved";
    }
}

// The table is built for the first frame's box; at the next frame the box is a point.
// Learning that takes the birth's draws, which are given back with the sequence number.
TEST(ParticleEmission, ABoxTheFrameLeavesWithoutAFaceIsRefusedWithoutATrace) {
    PlainEmitter plain;
    plain.emiter->EmitShape = CEmiterParams::kShapeBox;
    plain.emiter->BoxFaceMask = 0x3c;  // the sides only: a point of a box has none
    for (CEmiterParams::Row row : {CEmiterParams::ShapeSizeX, CEmiterParams::ShapeSizeY, CEmiterParams::ShapeSizeZ})
        SetKeys(plain.emiter->Tracks[row], {2.0f, 0.0f});
    plain.emiter->NoVariation[9] = 0;  // a life-scale draw first
    plain.particle->AnimMode = 1;      // and a random first cell of eight
    plain.particle->RandomStartFrame = 1;
    plain.particle->FirstFrame = 0;
    plain.particle->LastFrame = 7;
    plain.particle->AtlasRows = 8;
    plain.particle->AtlasRowScale = 1.0f;
    Emitting run(plain.built);
    ASSERT_TRUE(run.Emit());  // frame 0: a box with faces
    ASSERT_EQ(run.E().m_nCount, 1);
    // Setting the frame directly, without a step, makes the next attempts meet the point-sized
    // box.
    run.E().m_nFrame = 1;
    const int32_t seed = run.E().m_iSeed, seed2 = run.E().m_iSeed2;
    const uint32_t global = GetParticleSeedState();
    const int16_t next = run.E().m_nNextAnimFrame;
    // The second attempt checks that the first refusal left nothing behind. Seeds, global state
    // and the sequence counter must all stay where the accepted birth left them.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(run.Emit()) << attempt;
        EXPECT_EQ(run.E().m_nCount, 1) << attempt;
        EXPECT_EQ(run.E().m_iSeed, seed) << attempt;
        EXPECT_EQ(run.E().m_iSeed2, seed2) << attempt;
        EXPECT_EQ(GetParticleSeedState(), global) << attempt;
        EXPECT_EQ(run.E().m_nNextAnimFrame, next) << attempt;
    }
}

// A box refuses only while its box of the frame has no face: one that grows out of a
// point, or is a point for a frame, emits again at the first frame it has faces.
TEST(ParticleEmission, ABoxEmitsAgainOnceItsFrameGivesItFaces) {
    const struct {
        const char* what;
        std::initializer_list<float> sides;  // x, y and z keyed alike
        std::vector<bool> emits;             // per frame
    } cases[] = {
        {"grows from a point", {0, 0, 0, 30, 30}, {false, false, false, true, true}},
        {"a point in mid-life", {2, 2, 0, 2, 2}, {true, true, false, true, true}},
    };
    // Three sides alike keep x, y and z in step, so a frame has faces exactly when its keyed side
    // is above 0.
    for (const auto& c : cases) {
        PlainEmitter plain;
        plain.emiter->EmitShape = CEmiterParams::kShapeBox;
        plain.emiter->BoxFaceMask = 0x3c;  // the sides only: a point of a box has none
        for (CEmiterParams::Row row : {CEmiterParams::ShapeSizeX, CEmiterParams::ShapeSizeY, CEmiterParams::ShapeSizeZ})
            SetKeys(plain.emiter->Tracks[row], c.sides);
        Emitting run(plain.built);
        int16_t count = 0;
        for (size_t frame = 0; frame < c.emits.size(); ++frame) {
            run.E().m_nFrame = static_cast<int16_t>(frame);
            // Three attempts per frame. A refusal must change nothing that would let a later
            // attempt of the same frame succeed, and a frame with faces must accept every attempt.
            for (int attempt = 0; attempt < 3; ++attempt) {
                EXPECT_EQ(run.Emit(), c.emits[frame]) << c.what << ", frame " << frame << ", attempt " << attempt;
                if (c.emits[frame]) ++count;
            }
            // The count grows by three for each frame that emits. For example, "a point in
            // mid-life" reaches 3, 6, 6, 9 and 12, with frame 2 adding nothing.
            EXPECT_EQ(run.E().m_nCount, count) << c.what << ", frame " << frame;
        }
    }
}

// Mask 8 enables face 3 alone. The bounds place it at x = 2 / 2 = 1, with y spread over half of 3
// on each side and z from 0 up to 4, so the box is centred in x and y but rises from its base in
// z.
TEST(ParticleEmission, OneEnabledFaceIsTheOnlyFaceUsed) {
    PlainEmitter plain;
    plain.emiter->EmitShape = CEmiterParams::kShapeBox;
    plain.emiter->BoxFaceMask = 8;  // face 3, at x = X / 2
    plain.Sizes(2, 3, 4);
    Emitting run(plain.built);
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(run.Emit());
        const CParticle& p = run.Last();
        EXPECT_FLOAT_EQ(p.m_vPos.x, 1.0f);
        EXPECT_GE(p.m_vPos.y, -1.5f);
        EXPECT_LE(p.m_vPos.y, 1.5001f);
        EXPECT_GE(p.m_vPos.z, 0.0f);
        EXPECT_LE(p.m_vPos.z, 4.0002f);
        // Angles run 256 units to the turn, as the elevation conversion in
        // SphereElevationsByTheirRange shows, so 64 is a quarter turn.
        EXPECT_EQ(p.m_vAngles.z, 64.0f);
    }
}

// Life in frames is scale x seconds x 30, rounded down, clamped to 32766, and no particle is made
// below 1. A scale of exactly 1 takes the frame count as it stands, so 2 x 1000 x 30 = 60000
// clamps to 32766, and 0.5 x 1 x 30 gives 15.
TEST(ParticleEmission, LivesFromTheLifeScale) {
    const struct {
        float scale, seconds;
        int32_t frames;
        int16_t life;  // 0: no particle
    } cases[] = {
        {1.0f, 2.0f, 45, 45},        // exactly 1: the frame count, whatever the seconds say
        {0.5f, 1.0f, 45, 15},        //
        {0.5f, 0.1f, 45, 1},         // 30 x 0.05 = 1.5 rounds down
        {0.5f, 0.0f, 45, 0},         //
        {1.0f, 1.0f, -3, 0},         //
        {1.0f, 0.0f, 40000, 32766},  // clamped: the 16-bit age must pass it
        {2.0f, 1000.0f, 0, 32766},
    };
    for (const auto& c : cases) {
        PlainEmitter plain;
        plain.Range(CEmiterParams::LifeScale, c.scale);
        plain.particle->Life = c.seconds;
        plain.particle->LifeFrames = c.frames;
        Emitting run(plain.built);
        // Emit reports true even when a zero life makes nothing, so only the count tells whether a
        // particle was born.
        EXPECT_TRUE(run.Emit());
        ASSERT_EQ(run.E().m_nCount, c.life > 0 ? 1 : 0) << c.scale << " x " << c.seconds;
        if (c.life > 0) {
            EXPECT_EQ(run.Last().m_nLife, c.life);
        }
    }
}

// Words 0-2 share one draw of the emitter's stream, and words 3-5 and 10 each take their own.
// Words 11-13 share one more stream draw, and word 9 takes a global draw. Words 6-8 depend on the
// mode: three global draws for 0, one shared global draw for 1, and the emitter's shared word for
// 2.
TEST(ParticleEmission, RandomWordsInTheirOrderAndGroups) {
    for (const int32_t mode : {0, 1, 2}) {
        PlainEmitter plain;
        plain.particle->IndependentRandomB = 1;
        plain.particle->GlobalRandomMode = mode;
        plain.emiter->NoVariation[CEmiterParams::LifeScale / 2] = 0;  // one draw for the life
        Emitting run(plain.built);
        // Global draws so far: the instance seed, the emitter's seed, its shared word.
        Replay global(0);
        // Only mode 2 has drawn the shared word, so the replay skips two global draws for modes 0
        // and 1 and three for mode 2.
        for (int i = 0; i < (mode == 2 ? 3 : 2); ++i) global.Next();
        for (int birth = 0; birth < 2; ++birth) {
            // Each birth is replayed from the emitter's seed as it stands just before that birth.
            Replay stream(run.E().m_iSeed);
            ASSERT_TRUE(run.Emit());
            const uint16_t* w = run.Last().m_awRandom;
            stream.Next();  // the life scale
            const uint16_t a = stream.Next();
            EXPECT_EQ(w[0], a);
            EXPECT_EQ(w[1], a);
            EXPECT_EQ(w[2], a);
            for (int i = 3; i <= 5; ++i) EXPECT_EQ(w[i], stream.Next()) << "word " << i;
            if (mode == 1) {
                const uint16_t g = global.Next();
                for (int i = 6; i <= 8; ++i) EXPECT_EQ(w[i], g) << "word " << i;
            } else if (mode == 2) {
                for (int i = 6; i <= 8; ++i) EXPECT_EQ(w[i], run.E().m_wSharedRandom) << "word " << i;
            } else {
                for (int i = 6; i <= 8; ++i) EXPECT_EQ(w[i], global.Next()) << "word " << i;
            }
            EXPECT_EQ(w[9], global.Next());
            EXPECT_EQ(w[10], stream.Next());
            const uint16_t d = stream.Next();
            for (int i = 11; i <= 13; ++i) EXPECT_EQ(w[i], d) << "word " << i;
            // The seed must end exactly where the replay ends, so a birth adds no stream draw
            // beyond those checked above.
            EXPECT_EQ(run.E().m_iSeed, stream.state) << "mode " << mode;
        }
    }
}

// The first sequence number is the second seed's next draw modulo the case's cell count. A zero or
// vanishing row scale leaves one cell, so the start is 0 whatever the draw.
TEST(ParticleEmission, SequenceNumbersStartAtARandomCell) {
    const struct {
        float rowScale;
        int32_t rows, cells;
    } cases[] = {{0.25f, 2, 8}, {0.0f, 2, 1}, {1e-30f, 1000, 1}};
    for (const auto& c : cases) {
        PlainEmitter plain;
        plain.particle->AnimMode = 1;
        plain.particle->RandomStartFrame = 1;
        plain.particle->FirstFrame = 0;
        plain.particle->LastFrame = 7;
        plain.particle->AtlasRowScale = c.rowScale;
        plain.particle->AtlasRows = c.rows;
        Emitting run(plain.built);
        Replay second(run.E().m_iSeed2);
        ASSERT_TRUE(run.Emit());
        const int16_t first = static_cast<int16_t>(second.Next() % c.cells);
        EXPECT_EQ(run.Last().m_nSequence, first) << c.rowScale;
        // Later births count up from the first, and m_nNextAnimFrame already holds the number of
        // the next birth.
        ASSERT_TRUE(run.Emit());
        EXPECT_EQ(run.Last().m_nSequence, first + 1);
        EXPECT_EQ(run.E().m_nNextAnimFrame, first + 2);
    }
}

// The sphere's angles of one birth: azimuth, elevation + 64 (emitter space, no base).
TEST(ParticleEmission, SphereAzimuths) {
    // Each expected angle is the azimuth plus 128, less 256 only once the sum passes 256. So 0
    // gives 128, 200 gives 328 - 256 = 72, and 128 gives 256 rather than 0.
    const struct { float from, to, az; } cases[] = {{0, 0, 128}, {200, 200, 72}, {128, 128, 256}};
    for (const auto& c : cases) {
        PlainEmitter plain;
        plain.emiter->EmitShape = CEmiterParams::kShapeSphere;
        plain.emiter->SphereRadius = 5.0f;
        plain.Sizes(1, 1, 1);
        plain.Range(CEmiterParams::AzimuthFrom, c.from);
        plain.Range(CEmiterParams::AzimuthTo, c.to);
        plain.Range(CEmiterParams::ElevationFrom, 10);
        plain.Range(CEmiterParams::ElevationTo, 10);
        Emitting run(plain.built);
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(run.Emit());
            const CParticle& p = run.Last();
            EXPECT_EQ(p.m_vAngles.x, c.az);
            EXPECT_EQ(p.m_vAngles.y, 54.0f);  // the elevation is negated
            // The radius alone decides the distance, whatever the unit box sizes.
            const float r = std::sqrt(p.m_vPos.x * p.m_vPos.x + p.m_vPos.y * p.m_vPos.y + p.m_vPos.z * p.m_vPos.z);
            EXPECT_NEAR(r, 5.0f, 1e-4f);
        }
    }
}

TEST(ParticleEmission, SphereElevationsByTheirRange) {
    const float full = 64.0f;
    const struct { float from, to; } ranges[] = {{-64, 64}, {-64, 0}, {0, 64}};
    for (const auto& range : ranges) {
        PlainEmitter plain;
        plain.emiter->EmitShape = CEmiterParams::kShapeSphere;
        plain.Range(CEmiterParams::ElevationFrom, range.from);
        plain.Range(CEmiterParams::ElevationTo, range.to);
        Emitting run(plain.built);
        int positive = 0, negative = 0, level = 0;
        for (int i = 0; i < 200; ++i) {
            Replay stream(run.E().m_iSeed);
            ASSERT_TRUE(run.Emit());
            for (int k = 0; k < 5; ++k) stream.Next();  // four for the words, the azimuth
            const float u = stream.NextFactor();
            // The replay converts the factor as the emitter should: the arcsine, clamped at 1, in
            // radians times 256 / 2π.
            float el = static_cast<float>(std::asin(std::fmin(u, 1.0)) * 256.0 / 6.2831854820251465);
            // Only the full range draws one more word, whose parity picks the sign. A range ending
            // at 0 always takes the lower half.
            if (range.from == -64 && range.to == 64) {
                if (stream.Next() % 2 == 1) el = -el;
            } else if (range.to == 0) {
                el = -el;
            }
            const float shown = run.Last().m_vAngles.y - full;  // -el after the negation
            EXPECT_NEAR(shown, -el, 1e-4f);
            (el > 0 ? positive : (el < 0 ? negative : level)) += 1;
        }
        // Over 200 births the one-sided ranges must never cross 0, and the full range must show
        // each sign more than 70 times.
        if (range.to == 0) {
            EXPECT_EQ(positive, 0);
        } else if (range.from == 0) {
            EXPECT_EQ(negative, 0);
        } else {
            EXPECT_GT(positive, 70);
            EXPECT_GT(negative, 70);
        }
    }
}

TEST(ParticleEmission, TheLargestDrawTakesTheArcsineOfOne) {
    PlainEmitter plain;
    plain.emiter->EmitShape = CEmiterParams::kShapeSphere;
    plain.Range(CEmiterParams::ElevationFrom, 0);
    plain.Range(CEmiterParams::ElevationTo, 64);
    Emitting run(plain.built);
    // Forcing the seed is the only way to reach the factor's top value, so the arcsine of 1 is
    // tested exactly.
    run.E().m_iSeed = -1464770106;  // its sixth draw, the elevation's, is 32767
    ASSERT_TRUE(run.Emit());
    EXPECT_EQ(run.Last().m_vAngles.y, 0.0f);  // 64 - 64: straight down after the negation
}

TEST(ParticleEmission, WorldSpaceGroundOptions) {
    const struct {
        uint8_t snap, relative;
        int32_t ownMatrix, flags;
        float z;
    } cases[] = {
        {1, 0, 0, 0, 0.1f},    // on the ground, which is 0.1 high
        {0, 0, 0, 0, 7.0f},    // the emitter's height
        {1, 1, 1, 0, 0.0f},    // relative with its own matrix: the offset alone
        {0, 1, 1, 0, 6.9f},    // relative: above the ground by the emitter's height
        {1, 1, 1, 0x1, 0.1f},  // position rows off: not relative
        {0, 1, 0, 0, 7.0f},    // no own matrix: not relative
    };
    // Ground-relative placement needs GroundRelative, an own matrix and flag bit 0x1 clear. Then
    // the ground's 0.1 is taken off, so 7 becomes 6.9 and a snapped particle sits at 0. Otherwise
    // snapping gives the ground's 0.1.
    for (const auto& c : cases) {
        PlainEmitter plain;
        plain.emiter->SourceKind = 1;
        plain.particle->ParticleSpace = 1;
        plain.particle->SnapToGround = c.snap;
        plain.particle->GroundRelative = c.relative;
        plain.particle->OwnMatrix = c.ownMatrix;
        plain.particle->Flags = c.flags;
        Emitting run(plain.built);
        // The emitter's position is set after the instance is built, so the birth reads it
        // directly; x passes through unchanged in every case.
        run.E().m_vPos = ParticleFloat3{3.5f, 4.5f, 7.0f};
        ASSERT_TRUE(run.Emit());
        EXPECT_FLOAT_EQ(run.Last().m_vPos.z, c.z) << int(c.snap) << int(c.relative) << c.ownMatrix << c.flags;
        EXPECT_EQ(run.Last().m_vPos.x, 3.5f);
    }
}

TEST(ParticleEmission, OwnMatricesAndVelocitiesInEmitterSpace) {
    const struct {
        int32_t shape;
        bool matrix;
    } cases[] = {{CEmiterParams::kShapeSphere, true},
                 {CEmiterParams::kShapeBox, true},
                 {CEmiterParams::kShapeRectangle, false},
                 {CEmiterParams::kShapePoint, false}};
    // Without an own matrix, the start speed becomes a velocity of length 60 / 30 = 2, straight up
    // z for every shape but the sphere. With one, only sphere and box get a local matrix, the
    // speed moves into m_fSpeedScale = 1, and the x and z velocity stay 0.
    for (const auto& c : cases) {
        for (const int32_t own : {0, 1}) {
            PlainEmitter plain;
            plain.emiter->EmitShape = c.shape;
            plain.emiter->BoxFaceMask = 1;  // the top, turned by nothing
            plain.Sizes(2, 2, 2);
            plain.particle->OwnMatrix = own;
            plain.particle->StartSpeed = 60.0f;  // 2 per step
            Emitting run(plain.built);
            ASSERT_TRUE(run.Emit());
            const CParticle& p = run.Last();
            if (own == 0) {
                EXPECT_EQ(p.m_pMatrix, nullptr);
                EXPECT_EQ(p.m_fSpeedScale, 0.0f);
                const float speed = std::sqrt(p.m_vVelocity.x * p.m_vVelocity.x + p.m_vVelocity.y * p.m_vVelocity.y +
                                              p.m_vVelocity.z * p.m_vVelocity.z);
                EXPECT_NEAR(speed, 2.0f, 1e-5f) << "shape " << c.shape;
                if (c.shape != CEmiterParams::kShapeSphere) {
                    EXPECT_FLOAT_EQ(p.m_vVelocity.z, 2.0f);
                }
            } else {
                EXPECT_EQ(p.m_pMatrix != nullptr, c.matrix) << "shape " << c.shape;
                EXPECT_EQ(p.m_bLocalMatrix, c.matrix ? 1 : 0);
                EXPECT_EQ(p.m_fSpeedScale, 1.0f);
                EXPECT_EQ(p.m_vVelocity.x, 0.0f);
                EXPECT_EQ(p.m_vVelocity.z, 0.0f);
            }
        }
    }
}

// With velocity x 3 and z -3, the yaw points along +x at 64 units. The pitch is 45 degrees, or 32
// units, downward, read as 256 - 32 = 224.
TEST(ParticleEmission, ExtraVelocityAndAnglesFromIt) {
    PlainEmitter plain;
    plain.particle->ExtraVelocityX = 90.0f;  // 3 per step
    plain.particle->ExtraVelocityZ = -90.0f;
    plain.particle->YawFromVelocity = 1;
    plain.particle->PitchFromVelocity = 1;
    plain.particle->RollFromTrack = 1;
    Emitting run(plain.built);
    ASSERT_TRUE(run.Emit());
    const CParticle& p = run.Last();
    EXPECT_FLOAT_EQ(p.m_vVelocity.x, 3.0f);
    EXPECT_FLOAT_EQ(p.m_vVelocity.z, -3.0f);
    EXPECT_EQ(p.m_vAngles.x, 64.0f);   // heading +x
    EXPECT_EQ(p.m_vAngles.y, 224.0f);  // 45 degrees down
    EXPECT_EQ(p.m_vAngles.z, 0.0f);
}

// Shape 7 matches none of the four, so position, elevation and velocity stay zero despite a start
// speed. The seed ends where the words' four stream draws take it, with none for placement.
TEST(ParticleEmission, ShapesOutsideTheFourPlaceNothing) {
    PlainEmitter plain;
    plain.emiter->EmitShape = 7;
    plain.particle->StartSpeed = 60.0f;
    Emitting run(plain.built);
    const int32_t seed = run.E().m_iSeed;
    ASSERT_TRUE(run.Emit());
    const CParticle& p = run.Last();
    EXPECT_EQ(p.m_vPos.x, 0.0f);
    EXPECT_EQ(p.m_vPos.z, 0.0f);
    EXPECT_EQ(p.m_vAngles.y, 0.0f);
    EXPECT_EQ(p.m_vVelocity.y, 0.0f);
    EXPECT_EQ(p.m_vVelocity.z, 0.0f);
    Replay stream(seed);
    for (int i = 0; i < 4; ++i) stream.Next();  // three words of each triple, one of word 10
    EXPECT_EQ(run.E().m_iSeed, stream.state);
}

TEST(ParticleEmission, CountPeakAndTheLimit) {
    PlainEmitter plain;
    plain.particle->LifeFrames = 2;
    Emitting run(plain.built);
    // A life of 2 frames lets a thousand births stand together, so the peak follows the count.
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(run.Emit());
    EXPECT_EQ(run.E().m_nCount, 1000);
    EXPECT_EQ(run.E().m_nPeak, 1000);
    // Four advances outlast a life of 2. Every particle is then freed and the list emptied at both
    // ends, while the peak keeps its maximum and m_nNextAnimFrame reads 0.
    for (int step = 0; step < 4; ++step) run.E().AdvanceParticles(run.s.instance);
    EXPECT_EQ(run.E().m_nCount, 0);
    EXPECT_EQ(run.E().m_pFirst, nullptr);
    EXPECT_EQ(run.E().m_pLast, nullptr);
    EXPECT_EQ(run.E().m_nPeak, 1000);
    EXPECT_EQ(run.E().m_nNextAnimFrame, 0);

    // Three attempts beyond kMaxParticles are made. The count stops at the limit, and walking
    // m_pNext from m_pFirst finds the same number, so the list and the count agree.
    for (int i = 0; i < CEmiter::kMaxParticles + 3; ++i) run.Emit();
    EXPECT_EQ(run.E().m_nCount, CEmiter::kMaxParticles);
    int listed = 0;
    for (const CParticle* p = run.E().m_pFirst; p != nullptr; p = p->m_pNext) ++listed;
    EXPECT_EQ(listed, CEmiter::kMaxParticles);
}

}  // namespace
