// Emission of one particle: its life, random words and texture sequence, and its
// place, angles and velocity sampled from the emitter's shape.
#include "particles/CParticlesEmiter.h"

#include <algorithm>
#include <cmath>

#include "particles/Angle256.h"
#include "particles/BoxFaceTable.h"
#include "particles/CEmiterParams.h"
#include "particles/CParticle.h"
#include "particles/CParticleParams.h"
#include "particles/CParticlesEmiterInternal.h"
#include "particles/CSCachedTexture.h"
#include "particles/CSMatrix.h"
#include "particles/ParticleHelpers.h"
#include "particles/ParticlePairs.h"
#include "particles/ParticleRandom.h"
#include "particles/ParticleScratchMatrix.h"
#include "particles/ParticleStepRates.h"
#include "particles/ParticleTextureAnimation.h"

using namespace emiterinternal;

namespace {

// One below the int16_t maximum of 32767, so a particle with the longest life still has one larger
// 16-bit age value to reach.
constexpr int32_t kLongestLife = 32766;

// Pair `pair` at the emitter's frame with a fresh draw of the first stream, which is
// made only when the pair varies.
float DrawnPair(CEmiter& e, const CEmiterParams& params, int32_t pair) {
    // A pair takes two track keys, so pair 3 reads key 6. An invariant pair uses no random number,
    // so the draws after it in the same birth are unchanged.
    if (params.NoVariation[pair] != 0) return params.GetTrackKey(2 * pair, e.m_nFrame);
    // The emitter's random number is cut to its low 16 bits before it becomes the pair's word.
    return EmiterPairValue(params, pair, e.m_nFrame, static_cast<uint16_t>(ParticleRandom(e)));
}

// The cells of an atlas sheet a random sequence number ranges over; a scale of 0 or a
// count that is no finite integer counts as 1.
int32_t AtlasSequenceCount(const CParticleParams& params) {
    if (params.AtlasRowScale == 0.0f) return 1;
    // Example: a row scale of 0.25 with 4 rows gives trunc(4.0 * 4) = 16 cells, so the sequence
    // numbers run 0 to 15.
    const double count = std::trunc(1.0 / static_cast<double>(params.AtlasRowScale) * params.AtlasRows);
    // The negated test also catches NaN. A count below 1 or above the int32 range falls back to 1,
    // so the caller's modulo never divides by zero and the cast never overflows.
    if (!(count >= 1.0) || count > 2147483647.0) return 1;
    return static_cast<int32_t>(count);
}

// Whether the face table refuses a birth without looking further: its box of this frame
// (or of its creation, when the table is kept) has no usable face. A table of an earlier
// frame says nothing of this frame's box: the birth rebuilds it and only then knows.
bool FaceTableRefuses(const CEmiter& e, const CEmiterParams& params) {
    // With no table yet, or a nonzero last entry, the answer can't be given here. The birth goes
    // on to BoxSize, which allocates and builds the table.
    if (e.m_pFaceTable == nullptr || e.m_pFaceTable[kBoxFaceCount - 1] != 0) return false;
    // A kept table is never rebuilt, so its empty state holds for every later frame. A table that
    // isn't kept is trusted only if it was built in this same frame.
    return (params.ChannelMask & kKeepFaceTable) != 0 || e.m_nFaceTableFrame == e.m_nFrame;
}

}  // namespace

namespace emiterinternal {

// world is true when particles live in world space, and emiterWorld is true when the emitter's
// values are world values. When both match, the emitter's own position and angles are used as they
// are.
PlacementFrame FrameOf(CParticlesEmiter& effect, const CEmiter& e, bool world, bool emiterWorld) {
    PlacementFrame f;
    const ParticleFloat3 P = e.m_vPos, E = e.m_vAngles;
    const CSVector4& G = f.effectOrigin;
    const uint8_t* g = f.effectAngles;
    if (world && !emiterWorld) {
        // GetOriginEx fills a fourth value that this frame never reads.
        uint8_t unused;
        effect.GetOriginEx(e, f.effectOrigin, f.effectAngles, unused);
        // The position is turned by the effect's angles alone, and the emitter's angles are folded
        // into the rotation only after that. In the other order the emitter's own angles would
        // also turn its position.
        SetMatrixRotation256(f.rotation, g[0], g[1], g[2]);
        const ParticleFloat3 turned = Turned(f.rotation, P.x, P.y, P.z);
        RotateMatrix256f(f.rotation, E.x, E.y, E.z);
        f.origin = ParticleFloat3{G.x + turned.x, G.y + turned.y, G.z + turned.z};
        f.base = ParticleFloat3{g[0] + E.x, g[1] + E.y, g[2] + E.z};
        // Only the turned height offset is kept, without the effect origin's z. PlaceParticle adds
        // it to its own height base when it sets ground heights.
        f.restZ = turned.z;
    } else if (!world && emiterWorld) {
        // For a world emitter with effect-space particles, the effect's origin and angles are
        // subtracted. The position is only shifted, never turned back by the effect's rotation.
        effect.GetOrigin(e, f.effectOrigin, f.effectAngles);
        f.base = ParticleFloat3{E.x - g[0], E.y - g[1], E.z - g[2]};
        SetMatrixRotation256f(f.rotation, f.base.x, f.base.y, f.base.z);
        f.origin = ParticleFloat3{P.x - G.x, P.y - G.y, P.z - G.z};
    } else {
        SetMatrixRotation256f(f.rotation, E.x, E.y, E.z);
        f.origin = P;
        f.base = E;
    }
    return f;
}

// DrawPairWords fills one word per axis, and IndependentSizeRandom decides how independent they
// are. Each word then picks that axis's size at the shape's frame.
ParticleFloat3 ShapeSize(CEmiter& shape, const CEmiterParams& params) {
    uint16_t size[3];
    DrawPairWords(shape, params, size, kPairShapeSizeX, 3, params.IndependentSizeRandom != 0);
    return ParticleFloat3{EmiterPairValue(params, kPairShapeSizeX, shape.m_nFrame, size[0]),
                          EmiterPairValue(params, kPairShapeSizeX + 1, shape.m_nFrame, size[1]),
                          EmiterPairValue(params, kPairShapeSizeX + 2, shape.m_nFrame, size[2])};
}

ParticleFloat3 BoxSize(CEmiter& shape, const CEmiterParams& params) {
    const ParticleFloat3 size = ShapeSize(shape, params);
    // The table is rebuilt when it is missing, or when it isn't kept and was built in an earlier
    // frame. A kept table keeps the weights from the size of the frame it was built in.
    const bool rebuild = shape.m_pFaceTable == nullptr ||
                         ((params.ChannelMask & kKeepFaceTable) == 0 && shape.m_nFaceTableFrame != shape.m_nFrame);
    // The emitter allocates the table once and keeps it across births, so later births reuse it.
    if (shape.m_pFaceTable == nullptr) shape.m_pFaceTable = new int16_t[kBoxFaceCount];
    if (rebuild) {
        // Stamping the frame lets later births in the same frame reuse the table, and lets
        // FaceTableRefuses trust an empty one.
        shape.m_nFaceTableFrame = shape.m_nFrame;
        // Face weights use the size magnitudes, but the signed size is returned for placing the
        // point. So a negative size mirrors the point without changing which face is chosen.
        BuildEmiterFaceTable(shape.m_pFaceTable, std::fabs(size.x), std::fabs(size.y), std::fabs(size.z),
                             params.BoxFaceMask);
    }
    return size;
}

// Returns the first entry that reaches w and is at least 1. Example: entries 0, 3, 3, 7 with w = 5
// give face 3; with w = 0 they give face 1, because a zero entry is never picked.
int32_t PickBoxFace(const int16_t* table, int32_t w) {
    for (int32_t i = 0; i < kBoxFaceCount - 1; ++i)
        if (table[i] >= w && table[i] >= 1) return i;
    // If no earlier entry reaches w, the last face is chosen.
    return kBoxFaceCount - 1;
}

ParticleFloat3 BoxFacePoint(CEmiter& drawer, int32_t face, float X, float Y, float Z) {
    // Only a face's free axes use a draw, in x, y, z order. Faces 0 and 1 draw x and y, faces 2
    // and 4 draw x and z, and faces 3 and 5 draw y and z, so each of these faces takes two draws.
    const bool usesX = face != 3 && face != 5, usesY = face != 2 && face != 4, usesZ = face >= 2;
    const float rx = usesX ? DrawnFactor(drawer) * X : 0.0f;
    const float ry = usesY ? DrawnFactor(drawer) * Y : 0.0f;
    const float rz = usesZ ? DrawnFactor(drawer) * Z : 0.0f;
    // The box is centred on x and y and runs from 0 to Z in z. Example: X = 4 and a factor of 0.75
    // give rx = 3, so x = 3 - 2 = 1.
    switch (face) {
        case 0: return ParticleFloat3{rx - X / 2, ry - Y / 2, Z};
        case 1: return ParticleFloat3{rx - X / 2, ry - Y / 2, 0.0f};
        case 2: return ParticleFloat3{rx - X / 2, -Y / 2, rz};
        case 3: return ParticleFloat3{X / 2, ry - Y / 2, rz};
        case 4: return ParticleFloat3{rx - X / 2, Y / 2, rz};
        default: return ParticleFloat3{-X / 2, ry - Y / 2, rz};
    }
}

// Range words come from shape and direction draws from drawer. The range is taken at the shape's
// frame, and the azimuth is mixed linearly between its ends.
void SphereDirection(CEmiter& shape, const CEmiterParams& params, CEmiter& drawer, float& az, float& el) {
    uint16_t range[4];
    DrawPairWords(shape, params, range, kPairAzimuthFrom, 4, params.IndependentAngleRangeRandom != 0);
    const float azFrom = EmiterPairValue(params, kPairAzimuthFrom, shape.m_nFrame, range[0]);
    const float azTo = EmiterPairValue(params, kPairAzimuthTo, shape.m_nFrame, range[1]);
    const float elFrom = EmiterPairValue(params, kPairElevationFrom, shape.m_nFrame, range[2]);
    const float elTo = EmiterPairValue(params, kPairElevationTo, shape.m_nFrame, range[3]);
    az = DrawnFactor(drawer) * (azTo - azFrom) + azFrom;
    const float u = DrawnFactor(drawer);
    // Only these exact float ends choose the ArcsineElevation forms. A range such as -64 to 63.9
    // falls to the linear mix.
    if (elFrom == -64.0f && elTo == 64.0f) {
        el = ArcsineElevation(u);
        // The full range uses one more random bit to choose the hemisphere, after both factors
        // have been drawn.
        if ((ParticleRandom(drawer) & 1) != 0) el = -el;
    } else if (elFrom == -64.0f && elTo == 0.0f) {
        el = -ArcsineElevation(u);
    } else if (elFrom == 0.0f && elTo == 64.0f) {
        el = ArcsineElevation(u);
    } else {
        el = u * (elTo - elFrom) + elFrom;
    }
    // Elevation is negated and azimuth shifted by 128, wrapping only above 256. Example: az 200
    // becomes 328, then 72.
    el = -el;
    az = az + 128.0f;
    if (az > 256.0f) az = az - 256.0f;
}

}  // namespace emiterinternal

// Returns false only when a box emitter has no usable face. Every other outcome, born or skipped,
// returns true, and UpdateEmiter stops its birth loop on false.
bool CParticlesEmiter::EmitParticle(CEmiter& e) {
    if (e.m_pEmiterParams == nullptr || e.m_pParticleParams == nullptr) return true;
    const CEmiterParams& ep = *e.m_pEmiterParams;
    const CParticleParams& pp = *e.m_pParticleParams;
    // A box with no face enabled, or a table that already refuses, is turned away before anything
    // is drawn.
    if (ep.EmitShape == CEmiterParams::kShapeBox && (ep.BoxFaceMask == 0 || FaceTableRefuses(e, ep)))
        return false;
    // The count is 16 bits: births beyond it are skipped.
    if (e.m_nCount >= CEmiter::kMaxParticles) return true;

    // What a birth draws before its box can turn out to have no usable face, put back
    // when it does: a refused birth leaves no trace.
    const int32_t seed = e.m_iSeed, seed2 = e.m_iSeed2;
    // The global seed is saved along with the emitter's two, because the ParticleSeed draws below
    // advance it.
    const uint32_t globalSeed = GetParticleSeedState();
    const int16_t nextAnimFrame = e.m_nNextAnimFrame;

    // Life, then the random words, speed scale and size scale: draws happen in this fixed order.
    const float lifeScale = DrawnPair(e, ep, kPairLifeScale);
    // A scale of exactly 1 uses the precomputed LifeFrames. Otherwise, e.g. a Life of 2 and a
    // scale of 0.5, SecondsToFrames(1.0) is computed.
    int64_t life = lifeScale == 1.0f ? pp.LifeFrames : SecondsToFrames(pp.Life * lifeScale);
    // A life under one frame skips the birth, but the draw already made for lifeScale is not put
    // back.
    if (life < 1) return true;
    // The 16-bit age must be able to pass the life.
    if (life > kLongestLife) life = kLongestLife;

    // Owned here until Append hands it to the emitter. A refused placement deletes it.
    CParticle* p = new CParticle();
    p->m_nLife = static_cast<int16_t>(life);
    DrawWords(e, &p->m_awRandom[0], 3, pp.IndependentRandomA != 0);
    DrawWords(e, &p->m_awRandom[3], 3, pp.IndependentRandomB != 0);
    // Words 6 to 8: mode 1 copies one global draw into all three, mode 2 copies the emitter's
    // shared word, and any other mode makes three separate global draws.
    if (pp.GlobalRandomMode == 1) {
        const uint16_t word = static_cast<uint16_t>(ParticleSeed());
        p->m_awRandom[6] = p->m_awRandom[7] = p->m_awRandom[8] = word;
    } else if (pp.GlobalRandomMode == 2) {
        p->m_awRandom[6] = p->m_awRandom[7] = p->m_awRandom[8] = e.m_wSharedRandom;
    } else {
        for (int i = 6; i <= 8; ++i) p->m_awRandom[i] = static_cast<uint16_t>(ParticleSeed());
    }
    p->m_awRandom[9] = static_cast<uint16_t>(ParticleSeed());
    p->m_awRandom[10] = static_cast<uint16_t>(ParticleRandom(e));
    DrawWords(e, &p->m_awRandom[11], 3, pp.IndependentRandomD != 0);
    p->m_fSpeedScale = DrawnPair(e, ep, kPairSpeedScale);
    p->m_fSizeScale = DrawnPair(e, ep, kPairSizeScale);
    p->m_bLocalMatrix = 0;
    p->m_nAge = -1;

    // A random start is chosen only while the counter is 0, at the first birth or after a wrap,
    // and only for a single animated texture whose first and last frames differ.
    if (e.m_nNextAnimFrame == 0 && pp.WholeTexture == 0 && pp.AnimMode == 1 && pp.RandomStartFrame != 0 &&
        pp.TextureList.GetCount() < 2 && pp.FirstFrame != pp.LastFrame)
        e.m_nNextAnimFrame = static_cast<int16_t>(ParticleRandom2(e) % AtlasSequenceCount(pp));
    // Each birth takes the current number, so births in a row get numbers in a row from the start
    // value.
    p->m_nSequence = e.m_nNextAnimFrame;
    // Counted up per birth; it starts again at 0 rather than turn negative.
    e.m_nNextAnimFrame = static_cast<int16_t>(e.m_nNextAnimFrame == INT16_MAX ? 0 : e.m_nNextAnimFrame + 1);
    StartTextureAnimation(e, p);
    if (pp.ParticleKind == 0) {
        const uint32_t objects = pp.ObjectList.GetCount();
        // With no objects in the list the index is 0, so the modulo never divides by zero.
        p->m_nObject = objects > 0 ? static_cast<uint8_t>(static_cast<uint32_t>(ParticleRandom2(e)) % objects) : 0;
    }
    // Starts opaque white; a rectangle mask with MaskColors may overwrite it during placement.
    p->m_dwColor = 0xFFFFFFFFu;
    p->m_pMatrix = nullptr;

    if (!PlaceParticle(e, *p)) {
        delete p;
        e.m_iSeed = seed;
        e.m_iSeed2 = seed2;
        SetParticleSeedState(globalSeed);
        e.m_nNextAnimFrame = nextAnimFrame;
        return false;
    }

    // Without its own matrix, the particle's velocity is final in its space. The speed scale was
    // already applied to the start speed in PlaceParticle, so it is zeroed here and doesn't scale
    // the velocity again.
    if (pp.OwnMatrix == 0) {
        const double rate = GetParticleBaseRate();
        p->m_fSpeedScale = 0.0f;
        // The extra velocity is divided by the base rate, the same way StartSpeed is.
        p->m_vVelocity.x = static_cast<float>(p->m_vVelocity.x + pp.ExtraVelocityX / rate);
        p->m_vVelocity.y = static_cast<float>(p->m_vVelocity.y + pp.ExtraVelocityY / rate);
        p->m_vVelocity.z = static_cast<float>(p->m_vVelocity.z + pp.ExtraVelocityZ / rate);
        // Angles are taken from truncated integer velocities, so components below 1 in size count
        // as 0.
        const int32_t vx = TruncToInt32(p->m_vVelocity.x), vy = TruncToInt32(p->m_vVelocity.y);
        if (pp.YawFromVelocity != 0) p->m_vAngles.x = Angle256Between(0, 0, vx, vy);
        if (pp.PitchFromVelocity != 0)
            p->m_vAngles.y = Angle256Of(HorizontalDistance(vx, vy), TruncToInt32(p->m_vVelocity.z));
        if (pp.RollFromTrack != 0) p->m_vAngles.z = 0.0f;
    }
    // The emitter takes ownership of p here.
    e.Append(p);
    return true;
}

// Returns false only for a box whose face table is empty. Its shape draws come after all of
// EmitParticle's draws.
bool CParticlesEmiter::PlaceParticle(CEmiter& e, CParticle& p) {
    const CEmiterParams& ep = *e.m_pEmiterParams;
    const CParticleParams& pp = *e.m_pParticleParams;
    const int32_t shape = ep.EmitShape;
    // Shapes outside the sphere-to-point range place nothing: position, angles and velocity keep
    // their constructed values.
    if (shape < CEmiterParams::kShapeSphere || shape > CEmiterParams::kShapePoint) return true;

    // The outer rotation O, the origin and the base angles of the space the particle
    // lives in: (a) world values, (b) world from effect values, (c) effect from world
    // values, (d) effect values, (e) the emitter's own frame.
    const bool worldEmitter = ep.SourceKind == 1;
    enum Case { kA, kB, kC, kD, kE } placement;
    if (pp.ParticleSpace == 1) placement = worldEmitter ? kA : kB;
    else if (pp.ParticleSpace == 2) placement = worldEmitter ? kC : kD;
    else placement = kE;

    CSMatrix outer;
    ParticleFloat3 origin, base;
    float baseZ = 0.0f, originRestZ = 0.0f;
    if (placement != kE) {
        const PlacementFrame frame = FrameOf(*this, e, pp.ParticleSpace == 1, worldEmitter);
        outer = frame.rotation;
        origin = frame.origin;
        base = frame.base;
        // The height (a) and (b) stand on; the other cases never read it.
        baseZ = placement == kB ? frame.effectOrigin.z : e.m_vPos.z;
        // restZ from FrameOf.
        originRestZ = frame.restZ;
    }

    // The shape: its local rotation Rl (float or integer angles), its angles s, the
    // offset d and the speed along its velocity axis.
    const float speed =
        static_cast<float>(pp.StartSpeed / static_cast<double>(GetParticleBaseRate()) * p.m_fSpeedScale);
    CSMatrix local;  // Rl x O
    bool hasRl = false;
    ParticleFloat3 s, d, axis{0.0f, 0.0f, speed};
    // For the emitter's own frame, Rl starts from an identity matrix. In every other case Rl is
    // applied in front of a copy of O.
    auto withRl = [&](auto setRl) {
        // Rl x O, built factor by factor: O, then Rl in front (the emitter's frame alone
        // is Rl itself).
        hasRl = true;
        if (placement == kE) {
            local = CSMatrix();
            setRl(local, false);
        } else {
            local = outer;
            setRl(local, true);
        }
    };
    switch (shape) {
        case CEmiterParams::kShapeSphere: {
            float az, el;
            SphereDirection(e, ep, e, az, el);
            withRl([&](CSMatrix& m, bool inFront) {
                if (inFront) RotateMatrix256f(m, az, el, 0.0f);
                else SetMatrixRotation256f(m, az, el, 0.0f);
            });
            // The 64 added to the elevation is kept in the particle's angles only; the sphere's
            // matrix gets the same 64 as a rotation further down.
            s = ParticleFloat3{az, el + 64.0f, 0.0f};
            // Velocity runs along -y, the same axis as the radius offset, so particles move
            // outward from the sphere's centre.
            axis = ParticleFloat3{0.0f, -speed, 0.0f};
            const float radius = ep.SphereRadius;
            // Unscaled: the radius is turned by the full local matrix. Otherwise it is turned by
            // Rl alone, scaled per axis, then turned by O, making an ellipsoid; e.g. (0, -10, 0)
            // with size (1, 2, 1) becomes (0, -20, 0).
            if ((ep.ChannelMask & kUnscaledSphere) != 0) {
                d = Turned(local, 0.0f, -radius, 0.0f);
            } else {
                CSMatrix rl;
                SetMatrixRotation256f(rl, az, el, 0.0f);
                const ParticleFloat3 t = Turned(rl, 0.0f, -radius, 0.0f);
                const ParticleFloat3 size = ShapeSize(e, ep);
                d = Turned(outer, t.x * size.x, t.y * size.y, t.z * size.z);
            }
            break;
        }
        case CEmiterParams::kShapeBox: {
            const ParticleFloat3 box = BoxSize(e, ep);
            // An empty table refuses before any face is drawn, and EmitParticle then puts back
            // every draw of the birth.
            if (e.m_pFaceTable[kBoxFaceCount - 1] == 0) return false;
            const int32_t face = PickBoxFace(e.m_pFaceTable, ParticleRandom(e));
            const ParticleFloat3 point = BoxFacePoint(e, face, box.x, box.y, box.z);
            const int32_t* angles = kBoxFaceAngles[face];
            withRl([&](CSMatrix& m, bool inFront) {
                if (inFront) RotateMatrix256(m, angles[0], angles[1], angles[2]);
                else SetMatrixRotation256(m, angles[0], angles[1], angles[2]);
            });
            s = ParticleFloat3{static_cast<float>(angles[0]), static_cast<float>(angles[1]),
                               static_cast<float>(angles[2])};
            // The point is turned by O only; the face angles orient velocity and matrix, not the
            // offset.
            d = Turned(outer, point.x, point.y, point.z);
            break;
        }
        case CEmiterParams::kShapeRectangle: {
            uint16_t size[2];
            DrawPairWords(e, ep, size, kPairShapeSizeX, 2, ep.IndependentSizeRandom != 0);
            const float X = EmiterPairValue(ep, kPairShapeSizeX, e.m_nFrame, size[0]);
            const float Y = EmiterPairValue(ep, kPairShapeSizeX + 1, e.m_nFrame, size[1]);
            CSCachedTexture* mask = ep.MaskImage;
            const uint32_t points = mask != nullptr ? mask->m_arrPoints.GetCount() : 0;
            float x, y;
            if (points > 0 && mask->m_nWidth > 0 && mask->m_nHeight > 0) {
                const uint32_t r1 = static_cast<uint32_t>(ParticleRandom(e));
                uint32_t k;
                // Up to 0x7fff points use one draw. Beyond that two draws are combined; e.g.
                // 100000 points give (r1 % 4) * 32767 + r2, taken modulo 100000.
                if (points <= 0x7fffu) {
                    k = r1 % points;
                } else {
                    const uint32_t r2 = static_cast<uint32_t>(ParticleRandom(e));
                    k = ((r1 % (points / 0x7fffu + 1u)) * 0x7fffu + r2) % points;
                }
                const uint32_t at = *mask->PointAt(static_cast<int32_t>(k));
                // Each point packs x in its low 16 bits and y in its high 16 bits.
                const float px = static_cast<float>(at & 0xffffu), py = static_cast<float>(at >> 16);
                // Pixels map onto a rectangle centred on the origin, with row 0 at +Y/2. Example:
                // width 64, X = 8 and px = 16 give x = -4 + 2 = -2.
                x = -X / 2 + px * X / static_cast<float>(mask->m_nWidth);
                y = Y / 2 - py * Y / static_cast<float>(mask->m_nHeight);
                // The colour is copied only when MaskColors is set and the point has a colour
                // entry.
                if (ep.MaskColors != 0 && k < mask->m_arrColours.GetCount()) p.m_dwColor = mask->m_arrColours[k];
            } else {
                x = DrawnFactor(e) * X - X / 2;
                y = DrawnFactor(e) * Y - Y / 2;
            }
            d = Turned(outer, x, y, 0.0f);
            break;
        }
        default:  // the point
            break;
    }
    // Rectangle and point have no Rl, so their matrix is O alone.
    if (!hasRl) local = outer;

    p.m_vPos = ParticleFloat3{origin.x + d.x, origin.y + d.y, origin.z + d.z};
    p.m_vAngles = ParticleFloat3{base.x + s.x, base.y + s.y, base.z + s.z};
    if (pp.OwnMatrix == 0) {
        // TransformByScratch reads the shared ParticleScratchMatrix, so the matrix must be stored
        // there first.
        ParticleScratchMatrix = local;
        p.m_vVelocity = axis;
        TransformByScratch(p.m_vVelocity.x, p.m_vVelocity.y, p.m_vVelocity.z);
    } else if (placement != kE || shape == CEmiterParams::kShapeSphere || shape == CEmiterParams::kShapeBox) {
        p.m_pMatrix = new CSMatrix(local);
        if (shape == CEmiterParams::kShapeSphere) RotateMatrix256(*p.m_pMatrix, 0, 64, 0);
        if (placement == kE) p.m_bLocalMatrix = 1;
    }

    // Heights for world particles. rest is the height above the base z. Example: base 100, rest 5,
    // ground 40 give 105 absolute or 45 snapped; a ground-relative particle with its own matrix
    // stores 65, or 5 snapped.
    if (placement == kA || placement == kB) {
        const float rest = originRestZ + d.z;
        const float h = QueryHostValue(TruncToInt32(p.m_vPos.x), TruncToInt32(p.m_vPos.y));
        const bool snap = pp.SnapToGround != 0;
        if (pp.GroundRelative != 0 && pp.OwnMatrix != 0 && (pp.Flags & CParticleParams::kPositionRowsOff) == 0)
            p.m_vPos.z = snap ? rest : baseZ + rest - h;
        else p.m_vPos.z = snap ? h + rest : baseZ + rest;
    }
    return true;
}
