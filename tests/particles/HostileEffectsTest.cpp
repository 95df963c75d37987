// The costliest effects a file can hold, read as the game reads them and stepped: each
// step starts no more births and children than its share, and the instance stays within
// its limits of particles and emitters, however much work the file asks for.
#include <gtest/gtest.h>

#include "HostileEffects.h"
#include "RunningEffectFixtures.h"
#include "particles/CParticlesEmiter.h"

namespace {

TEST(HostileEffects, EveryStepKeepsToItsShareAndTheInstanceToItsLimits) {
    for (const hostileeffects::Effect& hostile : hostileeffects::All()) {
        SCOPED_TRACE(hostile.name);
        CParticlesMesh built;
        hostile.build(built);
        runfixtures::SetUpInstance s(built);
        const std::string name = hostile.name;
        const size_t emittersAtFirst = s.instance.m_arrEmiters.size();
        runfixtures::StepShares shares(s.instance);
        for (int step = 0; step < 4; ++step) {  // each asks for its worst at once
            ASSERT_TRUE(s.instance.Step(true)) << "ended at step " << step;
            ASSERT_TRUE(shares.After(s.instance)) << "step " << step;
            if (step == 0) {
                // No life makes nothing; the others are born to the step's share at once.
                EXPECT_EQ(shares.particles, name == "no life at any rate" ? 0 : CParticlesEmiter::kBirthsPerStep);
                if (name == "children to the limit")
                    EXPECT_EQ(shares.emitters, emittersAtFirst + CParticlesEmiter::kSpawnsPerStep) << "batches of 4";
            }
        }
    }
}

}  // namespace
