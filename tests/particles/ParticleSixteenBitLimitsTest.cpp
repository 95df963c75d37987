// A birth's two 16-bit counts at their limits: a life longer than the 16-bit age can
// pass is shortened so that the particle still dies, and the emitter's sequence counter
// starts again at 0 after 32,767 rather than turning negative.
#include <gtest/gtest.h>

#include <cstdint>

#include "RunningEffectFixtures.h"
#include "particles/CParticle.h"
#include "particles/CParticlesEmiter.h"

namespace {

using runfixtures::PlainEmitter;
using runfixtures::SetUpInstance;

TEST(ParticleSixteenBitLimits, ALifeBeyondTheAgesReachStillEnds) {
    for (const int32_t frames : {32767, 40000}) {
        PlainEmitter plain;
        plain.particle->LifeFrames = frames;
        SetUpInstance run(plain.built);
        CEmiter& emitter = run.Emitter(0);
        ASSERT_TRUE(run.instance.EmitParticle(emitter));
        ASSERT_EQ(emitter.m_nCount, 1);
        // A life of 32,767 could never be passed; one stored as -25,536 would end at once.
        int advances = 0;
        while (advances < 70000 && emitter.AdvanceParticles(run.instance)) ++advances;
        EXPECT_EQ(advances, 32766 + 1) << frames;
        EXPECT_EQ(emitter.m_nCount, 0) << frames;
    }
}

TEST(ParticleSixteenBitLimits, TheSequenceCounterStartsAgainAtZero) {
    PlainEmitter plain;
    SetUpInstance run(plain.built);
    CEmiter& emitter = run.Emitter(0);
    emitter.m_nNextAnimFrame = INT16_MAX;
    ASSERT_TRUE(run.instance.EmitParticle(emitter));
    EXPECT_EQ(emitter.m_pLast->m_nSequence, INT16_MAX);
    EXPECT_EQ(emitter.m_nNextAnimFrame, 0);
    ASSERT_TRUE(run.instance.EmitParticle(emitter));
    EXPECT_EQ(emitter.m_pLast->m_nSequence, 0);
    EXPECT_EQ(emitter.m_nNextAnimFrame, 1);
}

}  // namespace
