// The level's 2D layer over the battle scene.
#include <cstdio>
#include <string>

#include "Classes/Battle/CDunmarchGame.h"
#include "Classes/Battle/CTooltip.h"
#include "Classes/Battle/HudTables.h"
#include "Classes/Dictionary/GameDictionary/WeaponDefinition.h"
#include "Classes/Level/CGenericBrain.h"
#include "Classes/Level/CLevel.h"
#include "Classes/Level/CSpawnPoint.h"
#include "Classes/Level/CUnit.h"
#include "Classes/Level/LevelServices.h"
#include "Core/Service.h"
#include "Graphics/Draw2D.h"
#include "Graphics/GraphicsDevice.h"
#include "Graphics/SpriteFont.h"
#include "SceneGraph/Camera.h"
#include "SceneGraph/ModelNode.h"
#include "SceneGraph/Node.h"

namespace {

namespace d2 = Graphics::Draw2D;

// Colour of a dead defender's revival percentage and of a slowdown weapon's percentage label.
const Color kOverlayBlue(0, 128, 255, 255);
// Heights of the anchors above a unit's feet, world units.
const float kBarHeight = 23.0f;
// Only its projected y is read: it sets the row of a unit's off-screen arrow.
const float kArrowHeight = 12.0f;

// Screen position of a world point through the battle camera; the callers read only x and y.
Vector3 Project(sg::Camera& camera, const Vector3& world) {
    Vector3 screen(0.0f, 0.0f, 0.0f);
    camera.WorldToScreen(world, screen);
    return screen;
}

// A region of the HUD texture at a place and size.
void Region(const boost::shared_ptr<Graphics::Texture2D>& texture, float x, float y, float w, float h, float tx,
            float ty, float tw, float th) {
    // Always untinted. The left-edge arrow passes a source that starts at the region's right end
    // and has a negative width.
    d2::DrawTextureRegion(texture, x, y, w, h, tx, ty, tw, th, Color::White);
}

// One integer into a 32-character buffer; the formats used here ("%d" and "%d%%") stay within it
// for any int32.
std::wstring Number(const wchar_t* format, int32_t value) {
    wchar_t text[32];
    FormatWideText(text, 32, format, value);
    return text;
}

}  // namespace

// The half sizes use integer division. With a width of 15, the outline runs from s.x-7 to s.x+7
// (14 wide), but the fill starts at left and is 15 wide.
void CLevel::DrawPickFrame(const Vector3& world, const Vector2& area) const {
    CDunmarchGame* battle = Battle();
    if (battle == nullptr || !battle->GetCamera()) return;
    const Vector3 s = Project(*battle->GetCamera(), world);
    const int32_t w = static_cast<int32_t>(area.x), h = static_cast<int32_t>(area.y);
    const float left = s.x - static_cast<float>(w / 2), top = s.y - static_cast<float>(h / 2);
    const float right = s.x + static_cast<float>(w / 2), bottom = s.y + static_cast<float>(h / 2);
    d2::DrawLine(Color::White, left, top, right, top);
    d2::DrawLine(Color::White, right, top, right, bottom);
    d2::DrawLine(Color::White, right, bottom, left, bottom);
    d2::DrawLine(Color::White, left, bottom, left, top);
    // White at alpha 10 of 255, so the fill barely tints the area.
    static const Color tint(255, 255, 255, 10);
    // Without a ColorRect2 entry in the HUD table the fill is skipped, but the outline is still
    // drawn.
    if (const HudCoords* fill = FindHudCoords("ColorRect2"))
        d2::DrawTextureRegion(battle->GetInterfaceTexture(), left, top, static_cast<float>(w), static_cast<float>(h),
                              static_cast<float>(fill->tx), static_cast<float>(fill->ty), static_cast<float>(fill->tw),
                              static_cast<float>(fill->th), tint);
}

// Order of layers: occupancy marks, then for each unit its bar, labels, brain line, upgrade pips,
// edge arrow and pick frame, and last the defender spots' pick frames.
void CLevel::DrawOverlay() const {
    CDunmarchGame* battle = Battle();
    if (battle == nullptr || !battle->GetCamera()) return;
    sg::Camera& camera = *battle->GetCamera();
    const boost::shared_ptr<Graphics::Texture2D>& texture = battle->GetInterfaceTexture();
    const float z = battle->GetZoomFactor();
    // The bar width in pixels follows the zoom: at zoom 1.5, W is 90.
    const int32_t W = static_cast<int32_t>(60.0f * z);
    // Without a graphics device, the right-edge arrow is placed as if the screen were 1024 wide.
    const float screenWidth = Service<Graphics::GraphicsDevice>::Exists()
                                  ? Service<Graphics::GraphicsDevice>::Get()->GetScreenSize().x
                                  : 1024.0f;
    // Only read where the small font exists, as every text below also requires it.
    const int32_t lineHeight = SmallFont ? static_cast<int32_t>(SmallFont->GetLineHeight()) : 0;
    // Index 0 is a defender's health, 1 an attacker's and 2 a dead defender's revival. A missing
    // entry skips that bar, as a missing ball or arrow skips that mark.
    const HudCoords* bars[3] = {FindHudCoords("HealthBar1"), FindHudCoords("HealthBar2"), FindHudCoords("HealthBar3")};
    const HudCoords* balls[2] = {FindHudCoords("UpgradeBall1"), FindHudCoords("UpgradeBall2")};
    const HudCoords* arrows[2] = {FindHudCoords("Indicator1"), FindHudCoords("Indicator2")};

    // Debug layer: each occupied cell gets the first speed button's image at half size, centred on
    // the cell's middle (column 3 is at x = 1750).
    if (DebugSwitches.occupancy != 0) {
        const HudButton& pause = SpeedButtons[0];
        for (uint32_t row = 0; row < height_; ++row)
            for (uint32_t column = 0; column < width_; ++column) {
                const CLevelNode* cell = GetCell(static_cast<int32_t>(column), static_cast<int32_t>(row));
                if (cell == nullptr || !cell->HasOccupant()) continue;
                const Vector3 s = Project(camera, ToWorld(IntVector3(500 * static_cast<int32_t>(column) + 250,
                                                                     500 * static_cast<int32_t>(row) + 250, 0)));
                Region(texture, s.x - static_cast<float>(pause.tw / 4), s.y - static_cast<float>(pause.th / 4),
                       static_cast<float>(pause.tw / 2), static_cast<float>(pause.th / 2), static_cast<float>(pause.tx),
                       static_cast<float>(pause.ty), static_cast<float>(pause.tw), static_cast<float>(pause.th));
            }
    }

    for (const boost::shared_ptr<CUnit>& unit : unit_list_.GetUnits()) {
        const Vector3 world = ToWorld(unit->GetPosition());
        // A carries the bar and the labels, and A12 the off-screen arrow.
        const Vector3 A = Project(camera, Vector3(world.x, world.y, kBarHeight));
        const Vector3 A12 = Project(camera, Vector3(world.x, world.y, kArrowHeight));
        const boost::shared_ptr<sg::Node>& node = unit->GetNode();
        // A unit without a model node counts as off screen, so it gets no bar or labels. It gets
        // no arrow either, because the arrow also needs the model.
        const bool onScreen = unit->GetModelNode() && !unit->GetModelNode()->IsCulled();
        const bool defender = unit->IsDefender();
        const float left = A.x - static_cast<float>(W / 2);

        if (onScreen) {
            const HudCoords* bar = nullptr;
            int32_t percent = 0;
            // A dead attacker gets no bar.
            if (unit->IsAlive()) {
                bar = bars[defender ? 0 : 1];
                percent = unit->GetHitPointPercent();
            } else if (defender) {
                bar = bars[2];
                percent = unit->GetResurrectProgress();
            }
            // The width is W times the percent, computed in 64 bits: W 90 at 45 % gives 40 (4050 /
            // 100, truncated). The height grows with the zoom, but the top offset does not.
            if (bar != nullptr)
                Region(texture, left - 1.0f, A.y - static_cast<float>(bar->th),
                       static_cast<float>(static_cast<int64_t>(W) * percent / 100),
                       static_cast<float>(bar->th) * z, static_cast<float>(bar->tx), static_cast<float>(bar->ty),
                       static_cast<float>(bar->tw), static_cast<float>(bar->th));

            if ((unit->IsSelected() || unit->IsHighlighted()) && SmallFont) {
                std::wstring leftText, rightText;
                Color leftColour = Color::White, rightColour = Color::White;
                if (unit->IsAlive()) {
                    leftText = Number(L"%d", unit->GetHitPoints());
                    leftColour = defender ? Color::Red : Color::Lime;
                } else if (defender && !unit->IsDungeonKeeper()) {
                    leftText = Number(L"%d%%", unit->GetResurrectProgress());
                    leftColour = kOverlayBlue;
                }
                // The right label is the effect value: a plain number for damage or heal weapons
                // and a percentage for slowdown. Other kinds have none.
                if (const WeaponDefinition* weapon = unit->GetWeapon()) {
                    if (weapon->kind == kWeaponDamage || weapon->kind == kWeaponHeal) {
                        rightText = Number(L"%d", unit->GetEffectValue());
                        rightColour = Color::Yellow;
                    } else if (weapon->kind == kWeaponSlowdown) {
                        rightText = Number(L"%d%%", unit->GetEffectValue());
                        rightColour = kOverlayBlue;
                    }
                }
                // When both labels plus an 8-pixel gap are wider than the bar, each moves outward
                // by half the excess. With W 60, wl 30 and wr 40, total is 78, leftMove -9 and
                // rightMove 9.
                const int32_t wl = SmallFont->MeasureString(leftText), wr = SmallFont->MeasureString(rightText);
                const int32_t total = wl + wr + 8;
                const int32_t leftMove = W < total ? (W - total) / 2 : 0;
                const int32_t rightMove = W < total ? (total - W) / 2 : 0;
                const float y = A.y - static_cast<float>(lineHeight) - 3.0f;
                if (!leftText.empty())
                    d2::DrawText(SmallFont, left + static_cast<float>(leftMove), y, leftText, leftColour);
                if (!rightText.empty())
                    d2::DrawText(SmallFont, A.x + static_cast<float>(W / 2 + rightMove - wr), y, rightText,
                                 rightColour);
            }

            // Debug line one text row above the labels: the brain's state name and its cooldown
            // divided by 1000, with two decimals.
            if (DebugSwitches.brains != 0 && unit->GetBrain() != nullptr && SmallFont) {
                char text[64];
                std::snprintf(text, sizeof text, "[%s] %.2f", CGenericBrain::GetStateName(unit->GetBrain()->GetState()),
                              static_cast<double>(unit->GetBrain()->GetCooldown()) / 1000.0);
                d2::DrawText(SmallFont, left - 1.0f, A.y - 2.0f * static_cast<float>(lineHeight) - 3.0f,
                             std::string(text), Color::White);
            }

            // Stat 0 pips grow rightward from the bar's left edge, and stat 1 pips leftward from
            // its right edge. Each set of n pips is one region n ball widths wide, with the source
            // also n widths wide.
            if (defender)
                for (int32_t stat = 0; stat < 2; ++stat) {
                    const int32_t n = unit->GetUpgradeLevel(stat);
                    const HudCoords* ball = balls[stat];
                    if (n <= 0 || ball == nullptr) continue;
                    const float x = stat == 0 ? left - 1.0f : A.x + static_cast<float>(W / 2 - ball->tw * n);
                    Region(texture, x, A.y + 1.0f, static_cast<float>(ball->tw * n), static_cast<float>(ball->th),
                           static_cast<float>(ball->tx), static_cast<float>(ball->ty), static_cast<float>(ball->tw * n),
                           static_cast<float>(ball->th));
                }
        }

        const boost::shared_ptr<sg::ModelNode>& model = unit->GetModelNode();
        // An arrow only for a living unit whose model is culled. While the unit attacks, the arrow
        // shows only when BlinkTimer is above 0, so it blinks.
        if (unit->IsAlive() && model && model->IsCulled() && !(unit->IsAttacking() && BlinkTimer <= 0)) {
            const HudCoords* arrow = arrows[defender ? 0 : 1];
            if (arrow != nullptr) {
                const float y = A12.y - static_cast<float>(arrow->th / 2);
                // Side 1 draws at the left edge from the reversed source, and side 2 at the right
                // edge. Any other side draws no arrow.
                if (model->GetCulledSide() == 1)
                    Region(texture, 0.0f, y, static_cast<float>(arrow->tw), static_cast<float>(arrow->th),
                           static_cast<float>(arrow->tx + arrow->tw), static_cast<float>(arrow->ty),
                           static_cast<float>(-arrow->tw), static_cast<float>(arrow->th));
                else if (model->GetCulledSide() == 2)
                    Region(texture, screenWidth - static_cast<float>(arrow->tw) - 1.0f, y,
                           static_cast<float>(arrow->tw), static_cast<float>(arrow->th), static_cast<float>(arrow->tx),
                           static_cast<float>(arrow->ty), static_cast<float>(arrow->tw), static_cast<float>(arrow->th));
            }
        }

        // Debug: a kind 1 frame for a living unit and a kind 2 frame for a dead one, at the node's
        // pick point.
        if (DebugSwitches.pickFrames != 0 && node)
            DrawPickFrame(node->GetPickPoint(), GetPickArea(unit->IsAlive() ? 1 : 2));
    }

    // Kind 4 frames at each defender spot's marker position.
    if (DebugSwitches.pickFrames != 0)
        for (const boost::shared_ptr<CSpawnPoint>& marker : markers_)
            if (marker->IsDefenderSpot()) DrawPickFrame(ToWorld(marker->GetPosition()), GetPickArea(4));
}
