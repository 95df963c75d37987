#pragma once
// The costliest effects a damaged or hostile file can hold, built in code and written as
// effect files: each asks every step for far more work than any designed effect (rates
// of 1e30, births that come to nothing, children without end). The library must step
// each within its limits; the particle tests run them and bench/particles times their
// worst step against the step budget. Header only, without the test framework.
#include <cstdint>
#include <string>
#include <vector>

#include "particles/CEmiterParams.h"
#include "particles/CParticleEmiterParams.h"
#include "particles/CParticleParams.h"
#include "particles/CParticlesMesh.h"
#include "tools/prt/PrtWriter.h"

namespace hostileeffects {

namespace detail {

inline void Constant(CSParamTrack& track, float value) {
    track.m_arrKeys.Free();
    track.m_bConstant = 1;
    track.m_fConstant = value;
}

inline void Keys(CSParamTrack& track, int count, float value) {
    track.m_arrKeys.Free();
    for (int i = 0; i < count; ++i) track.m_arrKeys.Append(value);
    track.m_bConstant = 0;
}

// An endless emitter of 30 frames a play whose rate is `rate` at every key, no pair
// varying, scales 1, the point shape; its particles sprites of `lifeFrames` steps.
struct Emitter {
    CEmiterParams* emiter = new CEmiterParams();
    CParticleParams* particle = new CParticleParams();
    CParticleEmiterParams* entry = new CParticleEmiterParams();

    Emitter(CParticlesMesh& effect, const char* name, float rate, int32_t lifeFrames) {
        for (uint8_t& flag : emiter->NoVariation) flag = 1;
        emiter->DurationFrames = 30;
        emiter->Duration = 1.0f;
        emiter->EmitShape = CEmiterParams::kShapePoint;
        Keys(emiter->Tracks[CEmiterParams::EmitRate], 31, rate);
        for (CEmiterParams::Row row : {CEmiterParams::LifeScale, CEmiterParams::SpeedScale, CEmiterParams::SizeScale})
            Constant(emiter->Tracks[row], 1.0f);
        particle->ParticleKind = 1;
        particle->LifeFrames = lifeFrames;
        particle->Life = static_cast<float>(lifeFrames) / 30.0f;
        particle->StartSpeed = 30.0f;
        entry->Name = entry->SecondName = name;
        entry->EmiterIndex = static_cast<int32_t>(effect.m_arrEmiterParams.size());
        entry->ParticleIndex = static_cast<int32_t>(effect.m_arrParticleParams.size());
        entry->RepeatMode = 2;
        effect.m_arrEmiterParams.push_back(emiter);
        effect.m_arrParticleParams.push_back(particle);
        effect.m_arrEntries.push_back(entry);
    }
};

}  // namespace detail

struct Effect {
    const char* name;
    void (*build)(CParticlesMesh& effect);
};

// Every attempted birth draws its life scale and makes nothing: no life.
inline void NoLifeAtAnyRate(CParticlesMesh& effect) {
    detail::Emitter e(effect, "nolife", 1e30f, 0);
    e.emiter->NoVariation[CEmiterParams::LifeScale / 2] = 0;
    detail::Constant(e.emiter->Tracks[CEmiterParams::LifeScale], 0.5f);
    detail::Constant(e.emiter->Tracks[CEmiterParams::LifeScaleVar], 0.25f);
    e.particle->Life = 0.0f;
}

// A box of sides only that is a point after its first frame: every later birth is
// refused.
inline void FacelessBoxAtAnyRate(CParticlesMesh& effect) {
    detail::Emitter e(effect, "faceless", 1e30f, 2);
    e.emiter->EmitShape = CEmiterParams::kShapeBox;
    e.emiter->BoxFaceMask = 0x3c;
    for (CEmiterParams::Row row : {CEmiterParams::ShapeSizeX, CEmiterParams::ShapeSizeY, CEmiterParams::ShapeSizeZ}) {
        detail::Keys(e.emiter->Tracks[row], 31, 0.0f);
        e.emiter->Tracks[row].m_arrKeys[0] = 2.0f;
    }
}

// The dearest birth there is, as many as the room holds every step: a sphere of varied
// size and range in the world, each particle with a matrix of its own, living one step.
inline void FullRoomOfOwnMatrices(CParticlesMesh& effect) {
    detail::Emitter e(effect, "ownmatrices", 1e30f, 1);
    e.emiter->EmitShape = CEmiterParams::kShapeSphere;
    e.emiter->SourceKind = 1;
    e.emiter->SphereRadius = 2.0f;
    e.emiter->IndependentSizeRandom = e.emiter->IndependentAngleRangeRandom = 1;
    for (int pair = CEmiterParams::ShapeSizeX / 2; pair <= CEmiterParams::ElevationToVar / 2; ++pair)
        e.emiter->NoVariation[pair] = 0;
    for (int row = CEmiterParams::ShapeSizeX; row <= CEmiterParams::ShapeSizeZVar; ++row)
        detail::Constant(e.emiter->Tracks[row], row % 2 == 0 ? 2.0f : 0.5f);
    detail::Constant(e.emiter->Tracks[CEmiterParams::AzimuthTo], 256.0f);
    detail::Constant(e.emiter->Tracks[CEmiterParams::ElevationFrom], -64.0f);
    detail::Constant(e.emiter->Tracks[CEmiterParams::ElevationTo], 64.0f);
    e.particle->ParticleSpace = 1;
    e.particle->OwnMatrix = 1;
    e.particle->IndependentRandomA = e.particle->IndependentRandomB = e.particle->IndependentRandomD = 1;
}

// A parent whose every unit spawns four children, each emitting as fast as it may for
// one play: the emitters grow to the instance's limit, share its room and finish by the
// hundred once their particles are gone.
inline void ChildrenToTheLimit(CParticlesMesh& effect) {
    detail::Emitter parent(effect, "parent", 1e30f, 30);
    parent.entry->EmitsEmitters = 1;
    parent.entry->ChildNames = {CSString("child"), CSString("child"), CSString("child"), CSString("child")};
    parent.emiter->EmitShape = CEmiterParams::kShapeSphere;
    parent.emiter->SphereRadius = 4.0f;
    detail::Emitter child(effect, "child", 1e30f, 60);
    child.entry->RepeatMode = 0;
    child.emiter->EmitShape = CEmiterParams::kShapeSphere;
    child.emiter->SphereRadius = 1.0f;
}

inline const std::vector<Effect>& All() {
    static const std::vector<Effect> effects = {
        {"no life at any rate", &NoLifeAtAnyRate},
        {"faceless box at any rate", &FacelessBoxAtAnyRate},
        {"full room of own matrices", &FullRoomOfOwnMatrices},
        {"children to the limit", &ChildrenToTheLimit},
    };
    return effects;
}

// The effect's file, as the current format writes it.
inline std::vector<uint8_t> FileBytes(const Effect& effect) {
    CParticlesMesh built;
    effect.build(built);
    return PrtWriter(PrtWriter::VersionWord(5)).Write(built);
}

// A file name of the effect's name: letters and digits, the rest as '_'.
inline std::string FileName(const Effect& effect) {
    std::string name = effect.name;
    for (char& ch : name)
        if (!((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9'))) ch = '_';
    return name + ".prt";
}

}  // namespace hostileeffects
