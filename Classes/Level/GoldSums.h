#pragma once
// Gold as the battle counts it: prices, refunds, rewards and their sums over a whole
// battle, in 64 bits and held to 0 .. savecheck::kMaxGold, what a savegame holds. The
// game data's amounts and percentages are bounded where they are read; only sums that
// grow with the battle (a wave's bonus compounds on the gold) reach the ceiling.
#include <algorithm>
#include <cstdint>

#include "Classes/Level/SaveCheck.h"

namespace goldsums {

inline int32_t Held(int64_t value) {
    return static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(savecheck::kMaxGold, value)));
}

inline int32_t Sum(int64_t a, int64_t b) { return Held(a + b); }

// value x percent / 100, truncated toward zero.
inline int32_t PercentOf(int64_t value, int64_t percent) { return Held(value * percent / 100); }

}  // namespace goldsums
