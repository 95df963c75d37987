// The costliest effects a file can hold, read as the game reads them and stepped: each
// step starts no more births and children than its share, and the instance stays within
// its limits of particles and emitters, however much work the file asks for.
#include <gtest/gtest.h>

#include "HostileEffects.h"
#include "RunningEffectFixtures.h"
#include "particles/CEmiter.h"
#include "particles/CParticlesEmiter.h"

namespace {

TEST(HostileEffects, EveryStepKeepsToItsShareAndTheInstanceToItsLimits) {
    for (const hostileeffects::Effect& hostile : hostileeffects::All()) {
        SCOPED_TRACE(hostile.name);
        CParticlesMesh built;
        hostile.build(built);
        runfixtures::SetUpInstance s(built);
        const std::string name = hostile.name;
        int64_t particlesBefore = 0;
        const size_t emittersAtFirst = s.instance.m_arrEmiters.size();
        size_t emittersBefore = emittersAtFirst;
        for (int step = 0; step < 4; ++step) {  // each asks for its worst at once
            ASSERT_TRUE(s.instance.Step(true)) << "ended at step " << step;
            int64_t particles = 0;
            for (const CEmiter& e : s.instance.m_arrEmiters) particles += e.m_nCount;
            const size_t emitters = s.instance.m_arrEmiters.size();
            ASSERT_LE(particles, CParticlesEmiter::kMaxParticles) << "step " << step;
            ASSERT_LE(particles - particlesBefore, CParticlesEmiter::kBirthsPerStep) << "step " << step;
            ASSERT_LE(emitters, static_cast<size_t>(CParticlesEmiter::kMaxEmiters)) << "step " << step;
            ASSERT_LE(emitters, emittersBefore + CParticlesEmiter::kSpawnsPerStep) << "step " << step;
            if (step == 0) {
                // No life makes nothing; the others are born to the step's share at once.
                EXPECT_EQ(particles, name == "no life at any rate" ? 0 : CParticlesEmiter::kBirthsPerStep);
                if (name == "children to the limit")
                    EXPECT_EQ(emitters, emittersAtFirst + CParticlesEmiter::kSpawnsPerStep) << "batches of 4";
            }
            particlesBefore = particles;
            emittersBefore = emitters;
        }
    }
}

}  // namespace
