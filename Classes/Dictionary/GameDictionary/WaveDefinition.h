#pragma once
// An attack wave of the game data (folder "waves").
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct WaveEntry {
    std::string name;  // attacker id
    int32_t time = 0;  // seconds after the wave's start
    int32_t count = 0;
    int32_t spawnPoint = 0;     // the attacker entry point's number in the level file
    int32_t goldThreshold = 0;  // dropped when the wave starts with less gold than this
};

struct WaveDefinition {
    // Every unit of a battle is stepped against every other one, and an entry sends its
    // whole count in one step: the step's time grows with the square of the attackers,
    // and their view ranges multiply it. The reader cuts what lies beyond these: the
    // attackers the battle is built to step in its time, far above any designed wave.
    static constexpr int32_t kMaxAttackers = 200;
    // A map copies a wave's entries for each of its waves that names it.
    static constexpr size_t kMaxEntries = 1000;

    int32_t id = 0;
    std::vector<WaveEntry> entries;  // in file order
};
