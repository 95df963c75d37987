// The level check's connections to the keeper from one search of the grid, held against
// a path search from each cell to the keeper's cell, as the check asks it of every spawn
// point and route end.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Classes/Level/CLevel.h"
#include "tools/datacheck/KeeperConnections.h"

namespace {

// Row 0 first: '#' blocks movement and sight, 'o' movement only, '|' sight only; the
// rest are free cells. The keeper's cell is 'K' (free) or 'k' (blocked), the start 'S'
// or 's'; 'X' and 'x' are both on one cell.
std::unique_ptr<CLevel> Draw(const std::vector<std::string>& rows) {
    std::unique_ptr<CLevel> level(new CLevel(""));
    level->CreateGrid(static_cast<uint32_t>(rows[0].size()), static_cast<uint32_t>(rows.size()));
    for (size_t row = 0; row < rows.size(); ++row)
        for (size_t column = 0; column < rows[row].size(); ++column) {
            const char c = rows[row][column];
            const bool moves = c == '#' || c == 'o' || c == 'k' || c == 's' || c == 'x';
            const bool sight = c == '#' || c == '|';
            if (moves || sight)
                level->GetCell(static_cast<int32_t>(column), static_cast<int32_t>(row))
                    ->SetObject(0, 0, "", 1, moves ? 1 : 0, sight ? 1 : 0);
        }
    return level;
}

CLevelNode* Find(CLevel& level, const std::vector<std::string>& rows, const std::string& marks) {
    for (size_t row = 0; row < rows.size(); ++row)
        for (size_t column = 0; column < rows[row].size(); ++column)
            if (marks.find(rows[row][column]) != std::string::npos)
                return level.GetCell(static_cast<int32_t>(column), static_cast<int32_t>(row));
    return nullptr;
}

// The check's question as a path search answers it.
bool PathToKeeper(CLevel& level, CLevelNode* start, CLevelNode* keeper) {
    std::vector<CLevelNode*> path;
    return level.FindPath(nullptr, start, keeper, path, 1, 1, 0) != 0;
}

}  // namespace

TEST(KeeperConnectionsTest, DrawnGridsAnswerAsThePathSearch) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        bool connects;
    };
    const Case cases[] = {
        {"a winding way", {"S.#", "#.#", "#.K"}, true},
        {"walled off", {"S#.", "##.", "..K"}, false},
        {"a diagonal between two blocked side cells", {"S#", "#K"}, false},
        {"a diagonal between two free side cells", {"S.", ".K"}, true},
        {"sight-only scenery is walked through", {"S|K"}, true},
        {"movement-only scenery is not", {"SoK"}, false},
        {"a blocked start steps off its cell", {"s..", "##.", "K.."}, true},
        {"a blocked start whose free neighbours are walled off", {"s.#", "###", "K.."}, false},
        {"a blocked start cuts no corner", {"s#.", "#.K"}, false},
        {"a blocked start steps onto the keeper", {"s.", ".K"}, true},
        {"a blocked keeper's cell", {"S.k"}, false},
        {"a blocked start beside a blocked keeper's cell", {"sk"}, false},
        {"a start on the keeper's cell", {"..", ".X"}, true},
        {"a start on a blocked keeper's cell", {"x#", "#."}, true},
        {"a one-cell grid", {"X"}, true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CLevel> level = Draw(c.rows);
        CLevelNode* const keeper = Find(*level, c.rows, "KkXx");
        CLevelNode* const start = Find(*level, c.rows, "SsXx");
        const datacheck::KeeperConnections connections(*level, keeper);
        EXPECT_EQ(c.connects, PathToKeeper(*level, start, keeper)) << c.what;
        EXPECT_EQ(c.connects, connections.Connects(start)) << c.what;
        // A point off the grid has no cell, and connects nowhere; neither does anything
        // on a level without a keeper's cell.
        EXPECT_FALSE(connections.Connects(nullptr)) << c.what;
        EXPECT_FALSE(datacheck::KeeperConnections(*level, nullptr).Connects(start)) << c.what;
    }
}

// Every cell against every keeper's cell of random grids up to 7 x 7, scenery of each
// kind on up to two thirds of the cells: edges, corners, blocked starts and blocked
// keepers' cells all come up many times.
TEST(KeeperConnectionsTest, RandomGridsAnswerAsThePathSearch) {
    std::mt19937 random(2024);
    enum { kFreeJoined, kFreeApart, kBlockedJoined, kBlockedApart, kKeeperBlocked, kKinds };
    int seen[kKinds] = {};
    for (int grid = 0; grid < 200; ++grid) {
        const size_t width = 1 + random() % 7;
        const size_t height = 1 + random() % 7;
        const unsigned blockedInThirds = random() % 3;
        std::vector<std::string> rows(height, std::string(width, '.'));
        for (std::string& row : rows)
            for (char& c : row)
                if (random() % 3 < blockedInThirds) c = "#o|"[random() % 3];
        std::unique_ptr<CLevel> level = Draw(rows);
        for (size_t keeperAt = 0; keeperAt < width * height; ++keeperAt) {
            CLevelNode* const keeper =
                level->GetCell(static_cast<int32_t>(keeperAt % width), static_cast<int32_t>(keeperAt / width));
            const datacheck::KeeperConnections connections(*level, keeper);
            for (size_t startAt = 0; startAt < width * height; ++startAt) {
                CLevelNode* const start =
                    level->GetCell(static_cast<int32_t>(startAt % width), static_cast<int32_t>(startAt / width));
                const bool expected = PathToKeeper(*level, start, keeper);
                ASSERT_EQ(expected, connections.Connects(start))
                    << "grid " << grid << ", keeper's cell " << keeperAt % width << "," << keeperAt / width
                    << ", start " << startAt % width << "," << startAt / width;
                if (start == keeper) continue;
                if (!keeper->IsWalkable()) ++seen[kKeeperBlocked];
                else if (start->IsWalkable()) ++seen[expected ? kFreeJoined : kFreeApart];
                else ++seen[expected ? kBlockedJoined : kBlockedApart];
            }
        }
    }
    for (int kind = 0; kind < kKinds; ++kind) EXPECT_GT(seen[kind], 100) << "kind " << kind;
}
