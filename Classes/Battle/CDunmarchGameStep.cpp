// The battle's fixed step: the wave cycle, the score, victory and defeat, the speed
// modes and the countdowns the in-game window runs once a frame.
#include <algorithm>
#include <cstdio>

#include "Classes/Battle/BattleMessageBoxes.h"
#include "Classes/Battle/CDunmarchGame.h"
#include "Classes/Battle/CInputMonitor.h"
#include "Classes/Battle/HudTables.h"
#include "Classes/Dictionary/GameDictionary/MapDefinition.h"
#include "Classes/Level/CLevel.h"
#include "Classes/Level/GoldSums.h"
#include "Core/FrameClock.h"
#include "Core/Language.h"
#include "Core/Service.h"
#include "Game/GameAudio.h"
#include "Graphics/Draw2D.h"
#include "Graphics/GraphicsDevice.h"
#include "SceneGraph/Scene.h"
#include "platform/Trace.h"
#include "platform/win32/Time.h"

namespace {

// Returns null when no message box service is registered; callers then skip showing anything.
BattleMessageBoxes* Boxes() {
    return Service<BattleMessageBoxes>::Exists() ? Service<BattleMessageBoxes>::Get() : nullptr;
}

// A highlight counts down only while positive, so it can end below zero. For example, 10 with a dt
// of 16 stops at -6.
void CountDownHighlights(HudButton* buttons, int count, int32_t dt) {
    for (int i = 0; i < count; ++i)
        if (buttons[i].highlight > 0) buttons[i].highlight -= dt;
}

}  // namespace

// dt is in milliseconds (the scene receives dt / 1000 seconds). Work that should happen once a
// frame runs only when last is true.
void CDunmarchGame::Update(int32_t dt, bool paused, bool last) {
    if (!level_) return;
    if (last) {
        // The index advances only past a text that stays, because erasing shifts the next text
        // into slot i.
        for (size_t i = 0; i < floating_texts_.size();) {
            if (floating_texts_[i].Update(dt)) ++i;
            else floating_texts_.erase(floating_texts_.begin() + static_cast<std::ptrdiff_t>(i));
        }
        CountDownHighlights(SpellButtons, kSpellButtonCount, dt);
        CountDownHighlights(ActionButtons, kActionButtonCount, dt);
        CountDownHighlights(DefenderButtons, kPurchaseButtonCount, dt);
        UpdateTooltip();
    }
    // While paused, or while the running battle waits on its warning, the score, level and scene
    // still update, but no cooldown, wave or counter advances.
    if (paused || (warning_pending_ != 0 && state_ == kRunning)) {
        UpdateScore();
        level_->Update(dt, 1, last ? 1 : 0);
        if (scene_) scene_->Update(static_cast<float>(dt) / 1000.0f);
        return;
    }
    // In playback, the start time is taken at step 0, and playback ends on the step that equals
    // the recording's last frame.
    if (demo_playback_ != 0 && player_) {
        if (step_counter_ == 0) demo_start_time_ = GetTickCount();
        if (static_cast<int64_t>(step_counter_) == player_->GetLastFrame()) OnDemoEnded();
    }
    // Cooldowns tick down on every unfrozen step and stop at 0.
    for (int32_t& cooldown : spell_cooldowns_) cooldown = std::max(0, cooldown - dt);

    // The first unfrozen step builds the scene objects and the keeper, then switches to running.
    // The warning is shown only in a live battle.
    if (state_ == kStarting) {
        level_->CreateSceneObjects();
        level_->SpawnKeeper();
        state_ = kRunning;
        if (warning_pending_ != 0 && demo_playback_ == 0) {
            BattleMessageBoxes* boxes = Boxes();
            if (boxes != nullptr)
                boxes->ShowWarning(GetLocalizedText("TextGameMod") + L"\n\n" + GetLocalizedText("TextClickContinue"));
        }
    } else if (state_ == kRunning) {
        // The result is checked after the waves and the level have moved, so a defeat or victory
        // from this step ends the battle on the same step.
        RunWaves(dt, last);
        UpdateScore();
        level_->Update(dt, 0, last ? 1 : 0);
        result_ = CheckResult();
        if (result_ != kUndecided) EndBattle();
    } else {
        // After the battle is over, the end delay counts down once a frame and stops at 0.
        if (last) end_delay_ = std::max(0, end_delay_ - dt);
        level_->Update(dt, 0, last ? 1 : 0);
    }

    if (scene_) scene_->Update(static_cast<float>(dt) / 1000.0f);
    // The counters advance on every unfrozen step, whether the battle is starting, running or
    // over.
    elapsed_time_ += dt;
    ++step_counter_;
    ++wave_step_counter_;
}

// Only one phase runs per step: the summary, then the delay before a wave, then the current wave's
// runner.
void CDunmarchGame::RunWaves(int32_t dt, bool last) {
    if (summary_shown_ != 0) {
        // The time-out runs once a frame: the summary lasts as long at double speed.
        if (summary_timeout_ <= 0) CloseSummary(0);
        else if (last) summary_timeout_ -= dt;
        return;
    }
    // For example, a delay of 40 with a dt of 16 goes to 24, then 8, then -8; at that point it is
    // set to 0 and the wave begins.
    if (wave_start_delay_ > 0) {
        wave_start_delay_ -= dt;
        if (wave_start_delay_ <= 0) {
            wave_start_delay_ = 0;
            BeginWave(wave_index_);
        }
        return;
    }
    // When wave_index_ is outside the runner list, as -1 or past the end, no wave runs.
    if (wave_index_ >= 0 && static_cast<size_t>(wave_index_) < wave_runners_.size() &&
        !wave_runners_[static_cast<size_t>(wave_index_)].Update(dt))
        EndWave(wave_index_);
}

// Before a wave starts, its runner drops the entries above the gold held at that moment.
void CDunmarchGame::StartWaveRunner(int32_t index) {
    if (index >= 0 && static_cast<size_t>(index) < wave_runners_.size())
        wave_runners_[static_cast<size_t>(index)].DropEntriesAboveGold(gold_);
}

void CDunmarchGame::BeginWave(int32_t index) {
    if (!level_) return;
    StartWaveRunner(index);
    // Defenders are sent home at the start of every wave after the first.
    if (index > 0) level_->GetUnitList().SendDefendersHome();
    wave_step_counter_ = 0;
    level_->RebuildOccupancy();
    PlaySound("WaveBegin.wav", true);
}

// The current runner's index is wave_index_ clamped to the list. Because wave_index_ is raised
// only later in this method, the current runner is normally the one that ended. The bonus is taken
// on the gold held before this wave's gold is added.
void CDunmarchGame::EndWave(int32_t index) {
    if (!level_ || index < 0 || static_cast<size_t>(index) >= wave_runners_.size()) return;
    UnitList& units = level_->GetUnitList();
    const WaveRunner& ended = wave_runners_[static_cast<size_t>(index)];
    const WaveRunner& current = wave_runners_[static_cast<size_t>(
        std::min<int32_t>(std::max(0, wave_index_), static_cast<int32_t>(wave_runners_.size()) - 1))];
    wave_gold_ = ended.GetWaveGold();
    bonus_gold_ = goldsums::PercentOf(gold_, current.GetBonusPercent());
    survival_gold_ = goldsums::PercentOf(units.GetTotalSellValue(false, false), current.GetSurvivalPercent());
    // index + 1 is passed as n, so the lookup matches an availability value of index + 2. For
    // example, ending wave 0 looks for the value 2.
    newly_available_defender_ = GetNextDefenderUnlock(map_name_, index + 1);
    UpdateScore();
    AddGold(wave_gold_);
    AddGold(bonus_gold_);
    AddGold(survival_gold_);
    PlayNormal();
    wave_start_delay_ = kWaveStartDelay;
    warning_pending_ = 0;
    summary_shown_ = 1;
    units.RemoveHeroes();
    units.HealAllDefenders();
    ResetSpellCooldowns();
    ++wave_index_;
    summary_timeout_ = kSummaryTimeout;
    level_->ClearSelection();
    level_->SetSpotHighlightMode(0);
    PlaySound("WaveOver.wav", true);
    // After the last wave, wave_index_ equals the runner count. No summary is shown, and
    // CheckResult then reports a victory.
    if (static_cast<size_t>(wave_index_) >= wave_runners_.size()) return;
    BattleMessageBoxes* boxes = Boxes();
    if (boxes == nullptr || !boxes->ShowSummary()) return;
    const std::wstring attack = GetLocalizedText("TextAttack");
    wchar_t number[16];
    // The number shown is the raised wave_index_. For example, ending wave 0 shows "  1".
    std::swprintf(number, sizeof(number) / sizeof(number[0]), L"  %d", wave_index_);
    boxes->SetSummaryAttackText(attack + number);
    boxes->SetSummaryInfoText(attack);
}

int32_t CDunmarchGame::CheckResult() const {
    if (!level_) return kUndecided;
    // Defeat is checked first, so a defeat on the step that ends the last wave outranks the
    // victory.
    if (defeat_flag_ != 0 || level_->IsKeeperAlive() == 0) return kDefeat;
    // With no runners and wave_index_ at 0, the battle is won at once; EndBattle then lowers the
    // index to -1. An index of -1 converts to a size that never equals the count.
    if (static_cast<size_t>(wave_index_) == wave_runners_.size()) return kVictory;
    return kUndecided;
}

void CDunmarchGame::EndBattle() {
    // The wave index then names the last wave played.
    if (result_ == kVictory) --wave_index_;
    state_ = kOver;
    end_delay_ = kEndDelay;
    if (level_) {
        level_->ClearSelection();
        level_->SetSpotHighlightMode(0);
    }
    // The recording receives the final step count and the score.
    if (recorder_) recorder_->SetResult(static_cast<int32_t>(step_counter_), score_);
    PlatformTrace("battle over: %s", result_ == kVictory ? "victory" : "defeat");
    PlaySound(result_ == kVictory ? "GameVictory.wav" : "GameOver.wav", true);
    // A battle that ends while paused is set back to normal speed.
    if (speed_mode_ == 0) PlayNormal();
}

// This counts down in real frame time rather than in battle steps, and only while paused. When it
// runs out, play returns to normal speed.
void CDunmarchGame::TickPauseTimeout() {
    if (speed_mode_ != 0) return;
    pause_timeout_ -= static_cast<int32_t>(GetFrameDelta() * 1000.0f);
    if (pause_timeout_ <= 0) PlayNormal();
}

void CDunmarchGame::UpdateScore() {
    // The score is the gold held combined with the level's unit sell value.
    if (level_) score_ = goldsums::Sum(level_->GetUnitList().GetTotalSellValue(true, false), gold_);
}

void CDunmarchGame::ResetSpellCooldowns() { std::fill(spell_cooldowns_, spell_cooldowns_ + 3, 0); }

// Returns the defender of the first availability entry whose value is n + 1, or an empty name if
// there is none.
std::string CDunmarchGame::GetNextDefenderUnlock(const std::string& mapName, int32_t n) const {
    const MapDefinition* map = FindMapDefinition(mapName);
    if (map == nullptr) return std::string();
    for (const MapAvailability& entry : map->availability)
        if (entry.value == n + 1) return entry.defender;
    return std::string();
}

void CDunmarchGame::CloseSummary(int32_t record) {
    // Only a close with record set is written to the recording as input 10. The automatic close at
    // the end of the summary time-out passes 0.
    if (record != 0) RecordInput(10, -1, -1);
    if (BattleMessageBoxes* boxes = Boxes()) boxes->Close();
    summary_shown_ = 0;
}

void CDunmarchGame::ReflagSpeedButtons() {
    for (HudButton& button : SpeedButtons) button.pressed = 0;
    // At most one speed button stays pressed: the one that matches speed_mode_ when it is in
    // range.
    if (speed_mode_ >= 0 && speed_mode_ < kSpeedButtonCount) SpeedButtons[speed_mode_].pressed = 1;
}

void CDunmarchGame::Pause() {
    // Pausing again while already paused does not restart the time-out.
    if (speed_mode_ == 0) return;
    speed_mode_ = 0;
    ReflagSpeedButtons();
    if (scene_) scene_->Pause();
    pause_timeout_ = kPauseTimeout;
}

void CDunmarchGame::PlayNormal() {
    if (speed_mode_ == 1) return;
    speed_mode_ = 1;
    ReflagSpeedButtons();
    if (scene_) scene_->Resume();
}

void CDunmarchGame::PlayDouble() {
    if (speed_mode_ == 2) return;
    speed_mode_ = 2;
    ReflagSpeedButtons();
    if (scene_) scene_->Resume();
}

void CDunmarchGame::Draw() {
    // Nothing is drawn before the battle has started running. The 3D scene is drawn first, and the
    // 2D battle overlay on top of it.
    if (!level_ || (state_ != kRunning && state_ != kOver) || !scene_) return;
    scene_->Cull();
    scene_->Sort();
    if (graphics_device_ != nullptr) graphics_device_->Draw(scene_.get());
    Graphics::Draw2D::Begin();
    DrawBattle();
    Graphics::Draw2D::End();
}
