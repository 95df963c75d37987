#pragma once
// The ranges the readers of the game data hold their numbers to. Each is far beyond what
// a map is designed with, and narrow enough that what the battle computes with the
// numbers fits its integers and stays finite in its floats.
#include <cstdint>

// Cells and seconds, which the battle multiplies in int32 into level units (500 a cell)
// and milliseconds: far beyond any grid (1,024 cells a side) or battle, so that no
// product overflows and no timer outlasts what a savegame may hold.
constexpr int32_t kMaxDataCells = 1000000;
constexpr int32_t kMaxDataSeconds = 1000000;
// Amounts: hit points, the value a weapon deals, heals or slows by, prices and gold. The
// battle multiplies an amount by a percentage and adds amounts up over a whole battle in
// 64 bits, and holds its gold and score to what a savegame holds (savecheck::kMaxGold).
constexpr int32_t kMaxDataAmount = 1000000;
// Percentages and rates: the shares of a price a sale, a heal and a resurrection take, a
// wave's bonus and survival gold, a splash, a spot's boost and heal, a weapon's hit rate.
constexpr int32_t kMaxDataPercent = 10000;
// Map views and light: degrees and world coordinates of the map, the camera and its
// boundary, and the light's direction. Far beyond any map, and small enough that the
// camera's products of two of them stay finite in single precision.
constexpr int32_t kMaxDataCoordinate = 1000000;
