#pragma once
// Which cells connect to the keeper's cell, with the answer of
// FindPath(nullptr, cell, keeper, path, 1, 1, 0) for every cell, from one search of the
// grid: a search per spot went over the whole grid again for each of them, minutes on a
// level of the largest size with thousands of spots.
//
// FindPath leaves its start on any cell, even a blocked one, then steps only onto
// walkable cells, diagonally only between two walkable side cells. Between walkable
// cells a step is allowed both ways or neither, so from a walkable keeper's cell
// FindReachableCells takes exactly the walkable cells whose search reaches it. A blocked
// cell's search reaches it when one of its first steps lands on such a cell. A blocked
// keeper's cell is a goal no search can step onto: it connects only to itself.
//
// Both searches read occupants only for walker-less movers of negative speed beside the
// start, so the answers hold on a level without units, as the checker reads it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Classes/Level/CLevel.h"
#include "Classes/Level/CLevelNode.h"

namespace datacheck {

class KeeperConnections {
public:
    // The keeper's cell of the level, or null (then nothing connects). The answers are
    // those of the grid as it is now.
    KeeperConnections(CLevel& level, const CLevelNode* keeper) : level_(level), keeper_(keeper) {
        if (keeper != nullptr && keeper->IsWalkable()) reached_ = level.FindReachableCells(keeper);
    }

    // A cell of the level, or null (which does not connect).
    bool Connects(const CLevelNode* cell) const {
        if (cell == nullptr || keeper_ == nullptr) return false;
        if (cell == keeper_) return true;
        if (reached_.empty()) return false;
        const int32_t column = cell->GetPosition().x / 500;
        const int32_t row = cell->GetPosition().y / 500;
        if (cell->IsWalkable()) return Reached(column, row);
        for (int32_t rowStep = -1; rowStep <= 1; ++rowStep)
            for (int32_t columnStep = -1; columnStep <= 1; ++columnStep) {
                // No corner cut past a blocked side cell.
                if (rowStep != 0 && columnStep != 0 &&
                    (!Walkable(column + columnStep, row) || !Walkable(column, row + rowStep)))
                    continue;
                // The cell itself is blocked, so never reached.
                if (Reached(column + columnStep, row + rowStep)) return true;
            }
        return false;
    }

private:
    bool Reached(int32_t column, int32_t row) const {
        return level_.IsCellValid(column, row) &&
               reached_[static_cast<size_t>(row) * level_.GetWidth() + static_cast<size_t>(column)] != 0;
    }
    bool Walkable(int32_t column, int32_t row) const {
        const CLevelNode* cell = level_.GetCell(column, row);
        return cell != nullptr && cell->IsWalkable();
    }

    CLevel& level_;
    const CLevelNode* keeper_;
    // FindReachableCells from a walkable keeper's cell; empty otherwise.
    std::vector<uint8_t> reached_;
};

}  // namespace datacheck
