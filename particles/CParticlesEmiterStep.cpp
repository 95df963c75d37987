// The step of a running effect and of each emitter: counters, placement along the
// tracks, the emission units, and the passes that drop finished emitters.
#include "particles/CParticlesEmiter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "particles/CEmiterParams.h"
#include "particles/CParticleEmiterParams.h"
#include "particles/CParticlesEmiterInternal.h"
#include "particles/CSMatrix.h"
#include "particles/ParticleHelpers.h"
#include "particles/ParticleMatrixStack.h"
#include "particles/ParticlePairs.h"

using namespace emiterinternal;

namespace {

// ChannelMask option of the emitter step: no carry on x (y and z the next bits).
constexpr int32_t kNoCarryX = 0x100;

// A pair takes two track keys, so the rate's pair is its track index halved; e.g. track index 20
// is pair 10.
constexpr int32_t kPairEmitRate = CEmiterParams::EmitRate / 2;

}  // namespace

bool CParticlesEmiter::Step(bool emit) {
    // A frozen effect advances nothing and counts as alive.
    if (Has(m_wFlags, kFrozen)) return true;
    if (Has(m_wFlags, kStopping)) return AdvanceParticlesOnly();
    // Only child emitters update here. Others are kept untouched, and a child is dropped once
    // UpdateEmiter returns false.
    if (Has(m_wFlags, kChildOnly)) {
        AdvanceParticlesOnly();
        BeginEmiterPass();
        size_t kept = 0;
        for (size_t i = 0; i < m_arrEmiters.size(); ++i) {
            const bool keep =
                !Has(m_arrEmiters[i].m_wFlags, CEmiter::kChild) || UpdateEmiter(static_cast<int32_t>(i), emit);
            KeepEmiter(i, keep, kept);
        }
        EndEmiterPass(kept);
        return true;
    }
    // These early paths return without advancing m_iFrame.
    if (Has(m_wFlags, kPaused) && Has(m_wFlags, kAllPausable)) {
        AdvanceParticlesOnly();
        return true;
    }
    bool alive = false, allHeld = true;
    BeginEmiterPass();
    size_t kept = 0;
    for (size_t i = 0; i < m_arrEmiters.size(); ++i) {
        CEmiter& e = m_arrEmiters[i];
        bool keep = true;
        // A held emitter with live particles is neither updated nor advanced, but it keeps the
        // effect alive.
        if (Has(e.m_wFlags, CEmiter::kHold) && e.m_pFirst != nullptr) {
            alive = true;
        } else {
            allHeld = false;
            // Before its start frame, or while paused, an emitter's particles move on but its own
            // frame does not.
            if (m_iFrame < e.m_nStart || (Has(m_wFlags, kPaused) && Has(e.m_wFlags, CEmiter::kPausable))) {
                e.AdvanceParticles(*this);
                alive = true;
            } else if (UpdateEmiter(static_cast<int32_t>(i), emit)) {
                alive = true;
            } else {
                // Read by index rather than through e, because UpdateEmiter can spawn emitters
                // into the array and move its elements. Only a finished child is dropped.
                keep = !Has(m_arrEmiters[i].m_wFlags, CEmiter::kChild);
            }
        }
        KeepEmiter(i, keep, kept);
    }
    EndEmiterPass(kept);
    // Freezes once every emitter is held with particles. With an empty list, allHeld stays true
    // but alive is false, so the effect isn't frozen.
    if (allHeld && alive) m_wFlags = static_cast<uint16_t>(m_wFlags | kFrozen);
    ++m_iFrame;
    return alive;
}

void CParticlesEmiter::BeginEmiterPass() {
    int64_t held = 0;
    for (const CEmiter& e : m_arrEmiters) held += e.m_nCount;
    // Births this step are capped by the room left under kMaxParticles and by kBirthsPerStep. If
    // the held counts already exceed the total, the room is negative and every birth is blocked.
    m_nParticleRoom = std::min<int64_t>(kMaxParticles - held, kBirthsPerStep);
    m_nSpawnRoom = kSpawnsPerStep;
}

// Compacts the array in place, in order: kept emitters move forward and slots past kept become
// moved-from. Indices must come in rising order.
void CParticlesEmiter::KeepEmiter(size_t index, bool keep, size_t& kept) {
    if (keep) {
        if (kept != index) m_arrEmiters[kept] = std::move(m_arrEmiters[index]);
        ++kept;
    }
    // The number dropped so far in this pass; e.g. index 4 with 3 kept gives 2.
    m_nDroppedInPass = index + 1 - kept;
}

void CParticlesEmiter::EndEmiterPass(size_t kept) {
    m_arrEmiters.erase(m_arrEmiters.begin() + static_cast<std::ptrdiff_t>(kept), m_arrEmiters.end());
    m_nDroppedInPass = 0;
}

bool CParticlesEmiter::UpdateEmiter(int32_t index, bool emit) {
    CEmiter* e = &m_arrEmiters[static_cast<size_t>(index)];
    if (e->m_pEmiterParams == nullptr) return false;
    const CEmiterParams& params = *e->m_pEmiterParams;

    // While pausing between plays, the pause counts down and particles still advance.
    if (e->m_nPauseLeft > 0) {
        --e->m_nPauseLeft;
        e->AdvanceParticles(*this);
        return true;
    }

    bool active;
    // The motion frame loops on its own length: a length of 3 runs 0, 1, 2, 3, 0.
    auto moveMotion = [e] {
        if (e->m_nMotionFrame < e->m_nMotionLength) ++e->m_nMotionFrame;
        else e->m_nMotionFrame = 0;
    };
    // The first step after a pause stays at frame 0 rather than advancing.
    if (Has(e->m_wFlags, CEmiter::kPlayStart)) {
        e->m_wFlags = static_cast<uint16_t>(e->m_wFlags & ~CEmiter::kPlayStart);
        active = true;
    } else if (e->m_nFrame < e->m_nLength) {
        ++e->m_nFrame;
        moveMotion();
        active = true;
    } else {
        active = false;
        if (e->m_nPlays < e->m_nRepeats) {
            moveMotion();
            e->m_nFrame = 0;
            ++e->m_nPlays;
            // An endless emitter never runs out of plays.
            if (e->m_nPlays == e->m_nRepeats && e->m_nRepeats == CEmiter::kForever) e->m_nPlays = 1;
            // This step counts as the first pause step. A pause of 3 gives this step and two
            // countdown steps, and the play restarts on the third step after it.
            if (e->m_nPause > 0) {
                e->m_nPauseLeft = static_cast<int16_t>(e->m_nPause - 1);
                e->m_wFlags = static_cast<uint16_t>(e->m_wFlags | CEmiter::kPlayStart);
                return true;
            }
            active = true;
        } else if (e->m_pFirst == nullptr) {
            return false;
        }
    }

    const int32_t f = e->m_nFrame, g = e->m_nMotionFrame;
    const bool first = Has(e->m_wFlags, CEmiter::kFirstStep);
    e->m_wFlags = static_cast<uint16_t>(e->m_wFlags & ~CEmiter::kFirstStep);
    const bool child = Has(e->m_wFlags, CEmiter::kChild);
    const bool followGround = params.FollowGround != 0;
    auto ground = [this](float x, float y) { return QueryHostValue(TruncToInt32(x), TruncToInt32(y)); };

    // Only a world source reads origin and angles in PlaceFirst. Others pass zero angles and an
    // origin that isn't read.
    if (first && !child) {
        CSVector4 origin;
        uint8_t angles[3] = {0, 0, 0};
        if (params.SourceKind == 1) GetOrigin(*e, origin, angles);
        PlaceFirst(*e, origin, angles, nullptr);
    }

    if (active || (first && !child)) {
        const int32_t last = e->m_nMotionLength;
        // When the motion wraps, the base moves by the track's end minus its start, so a looping
        // motion carries on from where it ended. Example: x running from 0 to 50 adds 50 on every
        // wrap.
        const bool carry = g == 0 && !first;
        if ((params.ChannelMask & kHeldOffset) == 0) {
            if (carry) {
                ParticleFloat3 d;
                float* axes[3] = {&d.x, &d.y, &d.z};
                // Bits 0x100, 0x200 and 0x400 turn off the carry on x, y and z.
                for (int32_t axis = 0; axis < 3; ++axis)
                    if ((params.ChannelMask & (kNoCarryX << axis)) == 0)
                        *axes[axis] = EmiterPairValue(params, axis, last, e->m_awRandom[axis]) -
                                      EmiterPairValue(params, axis, 0, e->m_awRandom[axis]);
                d = TurnedBy(e->m_pMatrix, d);
                e->m_vBasePos.x += d.x;
                e->m_vBasePos.y += d.y;
                e->m_vBasePos.z += d.z;
            }
            const ParticleFloat3 v = TurnedBy(e->m_pMatrix, EmiterTriple(params, 0, g, e->m_awRandom));
            e->m_vPos.x = e->m_vBasePos.x + v.x;
            e->m_vPos.y = e->m_vBasePos.y + v.y;
            e->m_vPos.z = e->m_vBasePos.z + v.z;
            // The ground height is added each step, so with FollowGround the base z is a height
            // above ground.
            if (followGround) e->m_vPos.z += ground(e->m_vPos.x, e->m_vPos.y);
        }
        if ((params.ChannelMask & kHeldAngles) == 0) {
            if (carry) {
                const ParticleFloat3 end = EmiterTriple(params, 3, last, e->m_awRandom);
                const ParticleFloat3 start = EmiterTriple(params, 3, 0, e->m_awRandom);
                e->m_vBaseAngles.x += end.x - start.x;
                e->m_vBaseAngles.y += end.y - start.y;
                e->m_vBaseAngles.z += end.z - start.z;
            }
            const ParticleFloat3 a = EmiterTriple(params, 3, g, e->m_awRandom);
            e->m_vAngles = ParticleFloat3{e->m_vBaseAngles.x + a.x, e->m_vBaseAngles.y + a.y, e->m_vBaseAngles.z + a.z};
        }
    }

    if (active) {
        if (emit) {
            // The rate is read at the play frame f, not at the motion frame.
            const float rate = EmiterPairValue(params, kPairEmitRate, f, e->m_awRandom[6]);
            // Fractional rates build up: a rate of 0.25 gives one unit every four steps. Units
            // already built up are still spent when emit is false.
            e->m_fEmitAccu += rate * e->m_fRateScale;
        }
        if (e->m_fEmitAccu >= 1.0f) {
            // A rate beyond any use is bounded by the limits below anyway: each unit
            // either spawns a batch or attempts a birth, and a step may do only so
            // many of each.
            const double whole = std::min(std::floor(static_cast<double>(e->m_fEmitAccu)), 1e9);
            e->m_fEmitAccu = static_cast<float>(e->m_fEmitAccu - whole);
            const int64_t units = static_cast<int64_t>(whole);
            for (int64_t unit = 0; unit < units; ++unit) {
                if (Has(e->m_wFlags, CEmiter::kEmitsEmitters)) {
                    const bool spawned = SpawnChildEmiters(index);
                    // Spawning can move the array, so e is looked up again.
                    e = &m_arrEmiters[static_cast<size_t>(index)];
                    // Nothing resolves, or the instance is full: the other units
                    // would do nothing either.
                    if (!spawned) break;
                } else {
                    // Beyond the 16-bit count, or the instance's share, births are
                    // skipped without a draw.
                    if (e->m_nCount >= CEmiter::kMaxParticles || m_nParticleRoom <= 0) break;
                    // Every attempt takes its share, born or not: a file whose births all
                    // come to nothing (a life under one step) still ends the loop.
                    --m_nParticleRoom;
                    // A refused box leaves no trace, so every further attempt of this
                    // step would be refused alike.
                    if (!EmitParticle(*e)) break;
                }
            }
        }
    }

    // Particles advance every step, whether the emitter is active or not.
    e->AdvanceParticles(*this);
    // The emitter stays while it is active, has plays left, or still has particles.
    return active || e->m_nPlays < e->m_nRepeats || e->m_pFirst != nullptr;
}

// The offset is fixed at track frame 0. world decides whether the ground options apply.
void emiterinternal::HoldOffset(CParticlesEmiter& effect, CEmiter& e, const CEmiterParams& params, bool world) {
    const bool followGround = world && params.FollowGround != 0, startOnGround = world && params.StartOnGround != 0;
    const ParticleFloat3 v = TurnedBy(e.m_pMatrix, EmiterTriple(params, 0, 0, e.m_awRandom));
    e.m_vPos.x = e.m_vBasePos.x + v.x;
    e.m_vPos.y = e.m_vBasePos.y + v.y;
    const float h = effect.QueryHostValue(TruncToInt32(e.m_vPos.x), TruncToInt32(e.m_vPos.y));
    // Example: base z 10, offset z 2, ground 40: following gives 52; starting on ground moves the
    // base to 40 and gives 42; otherwise 12.
    if (followGround) {
        e.m_vPos.z = h + e.m_vBasePos.z + v.z;
    } else if (startOnGround) {
        e.m_vBasePos.z = h;
        e.m_vPos.z = h + v.z;
    } else {
        e.m_vPos.z = e.m_vBasePos.z + v.z;
    }
}

void CParticlesEmiter::PlaceFirst(CEmiter& e, const CSVector4& origin, const uint8_t angles[3],
                                  const CSMatrix* rotation) {
    const CEmiterParams& params = *e.m_pEmiterParams;
    const bool followGround = params.FollowGround != 0, startOnGround = params.StartOnGround != 0;
    auto ground = [this](float x, float y) { return QueryHostValue(TruncToInt32(x), TruncToInt32(y)); };
    // Example: origin z 100 and ground 40. Follow plus start gives pos 40 with base 0; follow
    // gives pos 100 with base 60, the height that UpdateEmiter adds the ground back to; start
    // gives 40 for both; neither gives 100.
    if (params.SourceKind == 1) {
        e.m_vPos.x = e.m_vBasePos.x = origin.x;
        e.m_vPos.y = e.m_vBasePos.y = origin.y;
        const float h = ground(origin.x, origin.y);
        if (followGround && startOnGround) {
            e.m_vPos.z = h;
            e.m_vBasePos.z = 0.0f;
        } else if (followGround) {
            e.m_vPos.z = origin.z;
            e.m_vBasePos.z = origin.z - h;
        } else if (startOnGround) {
            e.m_vPos.z = e.m_vBasePos.z = h;
        } else {
            e.m_vPos.z = e.m_vBasePos.z = origin.z;
        }
        e.m_vAngles = e.m_vBaseAngles =
            ParticleFloat3{static_cast<float>(angles[0]), static_cast<float>(angles[1]), static_cast<float>(angles[2])};
        // Each call replaces the emitter's matrix; the emitter owns it and the old one is freed.
        delete e.m_pMatrix;
        e.m_pMatrix = new CSMatrix();
        if (rotation != nullptr) *e.m_pMatrix = *rotation;
        else SetRotation256(*e.m_pMatrix, angles[0], angles[1], angles[2]);
        // UpdateEmiter skips held channels, so their values are set once here.
        if ((params.ChannelMask & kHeldOffset) != 0) HoldOffset(*this, e, params, true);
        if ((params.ChannelMask & kHeldAngles) != 0) {
            const ParticleFloat3 a = EmiterTriple(params, 3, 0, e.m_awRandom);
            e.m_vAngles = ParticleFloat3{e.m_vBaseAngles.x + a.x, e.m_vBaseAngles.y + a.y, e.m_vBaseAngles.z + a.z};
        }
    } else {
        // A non-world source sets only held channels, straight from track frame 0 with no base
        // added.
        if ((params.ChannelMask & kHeldOffset) != 0) e.m_vPos = EmiterTriple(params, 0, 0, e.m_awRandom);
        if ((params.ChannelMask & kHeldAngles) != 0) e.m_vAngles = EmiterTriple(params, 3, 0, e.m_awRandom);
    }
}
