// Path search and line of sight on small drawn grids, and the search checked against a
// literal open-list implementation on random grids.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "Classes/Level/CLevel.h"
#include "Classes/Level/CSpawnPoint.h"
#include "LevelFixtures.h"

using namespace levelfixtures;

namespace {

// Units need the game data of their speeds.
class LevelPathTest : public ::testing::Test {
protected:
    // The data is loaded in the constructor, so every CUnit built in a test body finds its speed
    // in it.
    LevelPathTest() { data_.Load(); }
    TestData data_;
};

// Options for one drawn search. The three numbers go to FindPath as stop before goal, ignore still
// units and range, and 0 leaves each off. A range of 0 means no limit, as in the reference search,
// which applies range only when it is positive.
struct Search {
    std::vector<std::string> rows;
    int32_t stopBeforeGoal = 0;
    int32_t ignoreStillUnits = 0;
    int32_t range = 0;
};

// Draws the rows ('S' start, 'G' goal, 'X' both, 'u' a still unit, 'U' one still
// on the goal, 'm' a slow moving unit, 'M' a fast one, '#' 'o' '|' scenery) and searches
// with a walker of speed 200.
struct Result {
    // found is FindPath's return value; path holds the cells it wrote, goal first and start left
    // out.
    int found;
    std::vector<CLevelNode*> path;
};

// Draws the rows, then places units by letter: u and U stand still at speed 100, m moves at 100
// and M moves at 300. Then it searches from S to G, or to U if there is no G, or from X to itself.
Result SearchDrawn(CLevel& level, const Search& search) {
    DrawGrid(level, search.rows);
    for (size_t row = 0; row < search.rows.size(); ++row)
        for (size_t column = 0; column < search.rows[row].size(); ++column) {
            CLevelNode* cell = level.GetCell(static_cast<int32_t>(column), static_cast<int32_t>(row));
            switch (search.rows[row][column]) {
                case 'u':
                case 'U': PlaceUnit(level, cell, 100, false); break;
                case 'm': PlaceUnit(level, cell, 100, true); break;
                case 'M': PlaceUnit(level, cell, 300, true); break;
                default: break;
            }
        }
    // The walker moves at 200, so m at 100 is slower and M at 300 is faster. It has no spawn
    // point.
    const CUnit walker(&level, -1, SpeedUnit(200), CUnit::kAttacker, boost::weak_ptr<CSpawnPoint>());
    Result result;
    CLevelNode* start = Find(level, search.rows, 'S');
    CLevelNode* goal = Find(level, search.rows, 'G');
    if (goal == nullptr) goal = Find(level, search.rows, 'U');
    if (start == nullptr) start = goal = Find(level, search.rows, 'X');
    result.path.assign(3, nullptr);  // whatever the caller's vector held goes
    result.found =
        level.FindPath(&walker, start, goal, result.path, search.stopBeforeGoal, search.ignoreStillUnits, search.range);
    return result;
}

// Turns each cell's centre back into (column, row) by integer division; centre 1250 gives 2. This
// lets paths from different searches compare and print readably.
std::vector<std::pair<int32_t, int32_t>> Cells(const std::vector<CLevelNode*>& path) {
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (const CLevelNode* cell : path) cells.push_back({cell->GetPosition().x / 500, cell->GetPosition().y / 500});
    return cells;
}

}  // namespace

TEST_F(LevelPathTest, FindsOrRefusesAsTheGridAllows) {
    struct Case {
        const char* what;
        Search search;
        int found;
        size_t length;
    };
    // Worked cases. The straight line has 6 cells and gives 5, since the start is left out and the
    // goal kept. For the range cases the start centre is 250 and the goal, 15 columns on, is at
    // 7750: Manhattan distance 7500 ≤ 7500. One more column gives 8000, which is beyond the range.
    const Case cases[] = {
        {"straight line", {{"S....G"}}, 1, 5},
        {"start is the goal", {{"..", ".X"}}, 1, 0},
        {"corner between two blocked cells", {{"S#", "#G"}}, 0, 0},
        {"corner past one blocked cell goes round", {{"S.", "#G"}}, 1, 2},
        {"scenery blocking sight only is walkable", {{"S|G"}}, 1, 2},
        {"scenery blocking movement only is not", {{"SoG"}}, 0, 0},
        {"units on the side cells do not stop a diagonal", {{"Su", "uG"}}, 1, 1},
        {"a still unit blocks", {{"S.u.G"}}, 0, 0},
        {"unless still units are ignored", {{"S.u.G"}, 0, 1}, 1, 4},
        {"a still unit on the goal blocks it", {{"S..U"}}, 0, 0},
        {"stopping before it ends next to it", {{"S..U"}, 1}, 1, 2},
        {"ignoring still units reaches it", {{"S..U"}, 0, 1}, 1, 3},
        {"stopping before a free goal leaves it out too", {{"S..G"}, 1}, 1, 2},
        {"a slower mover next to the start blocks", {{"Sm..G"}}, 0, 0},
        {"a faster mover next to the start does not", {{"SM..G"}}, 1, 4},
        {"a slower mover further away does not", {{"S.m.G"}}, 1, 4},
        {"range 7500: 15 cells ahead is found", {{"S..............G"}, 0, 0, 7500}, 1, 15},
        {"range 7500: 16 cells ahead is not", {{"S...............G"}, 0, 0, 7500}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLevel level("");
        const Result result = SearchDrawn(level, c.search);
        EXPECT_EQ(c.found, result.found);
        EXPECT_EQ(c.length, result.path.size());
    }
    // A cell past this grid's edges (of a larger grid) is refused, not searched from.
    CLevel small(""), large("");
    small.CreateGrid(3, 3);
    large.CreateGrid(40, 40);
    std::vector<CLevelNode*> path;
    // A start taken from another level's cell (30, 30) returns 0. So does a goal at (3, 0), one
    // column past this 3 × 3 grid.
    EXPECT_EQ(0, small.FindPath(nullptr, large.GetCell(30, 30), small.GetCell(0, 0), path, 0, 0, 0));
    EXPECT_EQ(0, small.FindPath(nullptr, small.GetCell(0, 0), large.GetCell(3, 0), path, 0, 0, 0));
}

// The grid is "S..", "##.", "G..", so the only way runs down the right column.
TEST_F(LevelPathTest, PathRunsFromTheGoalBackAndLeavesTheStartOut) {
    CLevel level("");
    const Result result = SearchDrawn(level, {{"S..", "##.", "G.."}});
    ASSERT_EQ(1, result.found);
    // No corner is cut past the blocked row: the path turns in the last column.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}, {1, 0}};
    EXPECT_EQ(expected, Cells(result.path));
    // Each cell's parent is the next one of the path; the start has none.
    EXPECT_EQ(result.path[1], result.path[0]->GetParent());
    EXPECT_EQ(level.GetCell(0, 0), result.path.back()->GetParent());
    EXPECT_EQ(nullptr, level.GetCell(0, 0)->GetParent());

    std::vector<CLevelNode*> path(2, nullptr);
    // A null start or a null goal returns 0.
    EXPECT_EQ(0, level.FindPath(nullptr, nullptr, level.GetCell(0, 0), path, 0, 0, 0));
    EXPECT_EQ(0, level.FindPath(nullptr, level.GetCell(0, 0), nullptr, path, 0, 0, 0));
}

TEST_F(LevelPathTest, EqualCostsGoToTheCellOpenedFirst) {
    // Round the blocked middle both ways cost the same; the neighbour order opens the
    // upper cell (row 0) first, so the path takes that side.
    CLevel level("");
    const Result result = SearchDrawn(level, {{"...", "S#G", "..."}});
    ASSERT_EQ(1, result.found);
    // The start at (0, 1) cannot step diagonally to (1, 0), past the blocked (1, 1). The path
    // therefore goes through (0, 0) and ends on the goal (2, 1), which is listed first.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{2, 1}, {2, 0}, {1, 0}, {0, 0}};
    EXPECT_EQ(expected, Cells(result.path));
}

namespace {

// The values a search leaves in a cell it reached.
struct Values {
    // g is the cost from the start, h the distance to the goal and f their sum. These match what
    // the level keeps per cell and returns through GetG, GetH, GetF, GetParent and IsClosed.
    int32_t g = 0, h = 0, f = 0;
    CLevelNode* parent = nullptr;
    bool closed = false;
};

// The search as a plain insertion-ordered open list scanned for the smallest f, with a
// closed set: the behaviour the heap in the level must reproduce exactly. `reached`
// receives the values of every cell the search reached.
int ReferenceFindPath(CLevel& level, const CUnit* unit, CLevelNode* start, CLevelNode* goal,
                      std::vector<CLevelNode*>& path, int32_t stop, int32_t ignore, int32_t range,
                      std::map<CLevelNode*, Values>* reached = nullptr) {
    // Neighbour offsets in row-major order: the three cells above, then left and right, then the
    // three below. Ties between equal f values are settled by the order cells were opened, and so
    // by this order.
    static const int32_t kOffsets[8][2] = {{-500, -500}, {0, -500},   {500, -500}, {-500, 0},
                                           {500, 0},     {-500, 500}, {0, 500},    {500, 500}};
    // The path is cleared first, so a failed search leaves it empty.
    path.clear();
    if (start == nullptr || goal == nullptr) return 0;
    std::map<CLevelNode*, Values> own;
    // The values go into the caller's map when one is given, so a test can read every cell the
    // search touched.
    std::map<CLevelNode*, Values>& values = reached != nullptr ? *reached : own;
    values.clear();
    values[start] = Values();
    std::vector<CLevelNode*> open{start};
    std::set<CLevelNode*> closed;
    // Without a unit the speed is 0, so only a moving occupant with a negative speed counts as
    // slower.
    const int32_t speed = unit != nullptr ? unit->GetSpeed() : 0;
    while (!open.empty()) {
        // The strict < keeps the earliest-inserted cell among equal f values.
        auto best = open.begin();
        for (auto it = open.begin(); it != open.end(); ++it)
            if (values[*it].f < values[*best].f) best = it;
        CLevelNode* current = *best;
        open.erase(best);
        closed.insert(current);
        values[current].closed = true;
        // The goal ends the search only when it is taken from the open list, not when it is first
        // reached.
        if (current == goal) {
            // The walk follows parents from the goal. The start has no parent, so it is left out,
            // and with stop set the goal itself is skipped too.
            for (CLevelNode* cell = goal; values[cell].parent != nullptr; cell = values[cell].parent)
                if (!(stop && cell == goal)) path.push_back(cell);
            return 1;
        }
        const IntVector3 at = current->GetPosition();
        for (const auto& offset : kOffsets) {
            CLevelNode* candidate = level.GetCellAt(at.x + offset[0], at.y + offset[1]);
            if (candidate == nullptr || !candidate->IsWalkable()) continue;
            // Range is the Manhattan distance from the start's centre; range 7500 still admits a
            // cell 15 columns along the same row.
            if (range > 0 && start->ManhattanTo(candidate->GetPosition()) > range) continue;
            if (candidate->HasOccupant()) {
                const boost::shared_ptr<CUnit> occupant = candidate->GetOccupant().lock();
                // A moving occupant blocks only when it is next to the start and slower than the
                // searching unit.
                if (occupant->IsMoving() && candidate->IsAdjacent(start) && occupant->GetSpeed() < speed) continue;
                // A still occupant blocks unless still units are ignored or it stands on the goal
                // while the search stops before it.
                if (!occupant->IsMoving() && !ignore && !(stop && candidate == goal)) continue;
            }
            // A diagonal step needs both side cells walkable; occupants on those side cells do not
            // matter.
            if (offset[0] != 0 && offset[1] != 0) {
                const CLevelNode* a = level.GetCellAt(at.x + offset[0], at.y);
                const CLevelNode* b = level.GetCellAt(at.x, at.y + offset[1]);
                if (a == nullptr || !a->IsWalkable() || b == nullptr || !b->IsWalkable()) continue;
            }
            if (closed.count(candidate)) continue;
            // Cost so far plus the step distance to the neighbour, truncated to int32.
            const int32_t g = static_cast<int32_t>(values[current].g + current->DistanceTo(candidate));
            Values& v = values[candidate];
            // On first sight the cell gets h, f = g + h and its parent, and is appended to the
            // open list. Afterwards only a strictly smaller g replaces g, f and the parent, and h
            // is kept.
            if (std::find(open.begin(), open.end(), candidate) == open.end()) {
                v.g = g;
                v.h = static_cast<int32_t>(candidate->DistanceTo(goal));
                v.f = v.g + v.h;
                v.parent = current;
                open.push_back(candidate);
            } else if (g < v.g) {
                v.g = g;
                v.f = g + v.h;
                v.parent = current;
            }
        }
    }
    return 0;
}

}  // namespace

TEST_F(LevelPathTest, MatchesTheOpenListSearchOnRandomGrids) {
    // A fixed seed makes the 300 rounds the same on every run. Grids are 4–17 by 4–13. Each cell
    // has a 22% chance of scenery and an 8% chance of a unit with speed 0–350, moving or still.
    // The walker, start, goal and flags are drawn at random, with a range below 6000 in about a
    // third of rounds.
    std::mt19937 random(20240607);
    int found = 0;
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        CLevel level("");
        const int32_t width = 4 + static_cast<int32_t>(random() % 14);
        const int32_t height = 4 + static_cast<int32_t>(random() % 10);
        level.CreateGrid(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
        for (int32_t row = 0; row < height; ++row)
            for (int32_t column = 0; column < width; ++column) {
                CLevelNode* cell = level.GetCell(column, row);
                const unsigned roll = random() % 100;
                if (roll < 22) {
                    cell->SetObject(0, 0, "", 0, 1, 1);
                } else if (roll < 30) {
                    PlaceUnit(level, cell, static_cast<int32_t>(random() % 8) * 50, (random() % 2) != 0);
                }
            }
        const CUnit walker(&level, -1, SpeedUnit(static_cast<int32_t>(random() % 8) * 50), CUnit::kAttacker,
                           boost::weak_ptr<CSpawnPoint>());
        CLevelNode* start =
            level.GetCell(static_cast<int32_t>(random() % width), static_cast<int32_t>(random() % height));
        CLevelNode* goal =
            level.GetCell(static_cast<int32_t>(random() % width), static_cast<int32_t>(random() % height));
        const int32_t stop = static_cast<int32_t>(random() % 2);
        const int32_t ignore = static_cast<int32_t>(random() % 2);
        const int32_t range = random() % 3 == 0 ? static_cast<int32_t>(random() % 6000) : 0;
        std::vector<CLevelNode*> expected;
        std::vector<CLevelNode*> actual;
        const int reference = ReferenceFindPath(level, &walker, start, goal, expected, stop, ignore, range);
        // The result and the cell sequence must both equal the reference, including the choice
        // between paths of equal cost.
        EXPECT_EQ(reference, level.FindPath(&walker, start, goal, actual, stop, ignore, range));
        EXPECT_EQ(Cells(expected), Cells(actual));
        found += reference;
    }
    // Enough of both outcomes for the comparison to mean something.
    EXPECT_GT(found, 100);
    EXPECT_LT(found, 290);
}

// One level searched again and again: every search starts from cleared cells, and the
// cells hold the values of the last search only (zero where it did not reach).
TEST_F(LevelPathTest, RepeatedSearchesOnOneLevelLeaveOnlyTheLastSearchInTheCells) {
    // A fixed seed gives a 16 × 11 grid with an 18% chance of scenery per cell and a 6% chance of
    // a unit.
    std::mt19937 random(1207);
    CLevel level("");
    const int32_t width = 16, height = 11;
    level.CreateGrid(width, height);
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column) {
            const unsigned roll = random() % 100;
            if (roll < 18) {
                level.GetCell(column, row)->SetObject(0, 0, "", 0, 1, 1);
            } else if (roll < 24) {
                PlaceUnit(level, level.GetCell(column, row), static_cast<int32_t>(random() % 8) * 50,
                          (random() % 2) != 0);
            }
        }
    const CUnit walker(&level, -1, SpeedUnit(200), CUnit::kAttacker, boost::weak_ptr<CSpawnPoint>());
    std::vector<CLevelNode*> expected;
    std::vector<CLevelNode*> actual;
    // Searches on another level come between, and now and then a cell is blocked.
    CLevel other("");
    other.CreateGrid(5, 7);
    int found = 0;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        // This search fills another level's cells in between. The checks below must show nothing
        // of it in this level's cells.
        other.FindPath(nullptr, other.GetCell(0, 0), other.GetCell(4, 6), actual, 0, 0, 0);
        // Rounds 9, 19, 29 and so on block one random cell, which may hold a unit or be the next
        // start.
        if (round % 10 == 9)
            level.GetCell(static_cast<int32_t>(random() % width), static_cast<int32_t>(random() % height))
                ->SetObject(0, 0, "", 0, 1, 1);
        CLevelNode* start =
            level.GetCell(static_cast<int32_t>(random() % width), static_cast<int32_t>(random() % height));
        CLevelNode* goal =
            level.GetCell(static_cast<int32_t>(random() % width), static_cast<int32_t>(random() % height));
        const int32_t stop = static_cast<int32_t>(random() % 2);
        const int32_t ignore = static_cast<int32_t>(random() % 2);
        const int32_t range = random() % 3 == 0 ? static_cast<int32_t>(random() % 5000) : 0;
        std::map<CLevelNode*, Values> reached;
        // The reference fills reached with every cell it touched.
        const int reference = ReferenceFindPath(level, &walker, start, goal, expected, stop, ignore, range, &reached);
        ASSERT_EQ(reference, level.FindPath(&walker, start, goal, actual, stop, ignore, range));
        ASSERT_EQ(Cells(expected), Cells(actual));
        found += reference;
        int mismatches = 0;
        // Every cell of the grid is compared. A cell the reference did not reach must read g, h
        // and f of 0, no parent and not closed, so FindPath must clear values left by the previous
        // round.
        for (int32_t row = 0; row < height; ++row)
            for (int32_t column = 0; column < width; ++column) {
                const CLevelNode* cell = level.GetCell(column, row);
                const auto it = reached.find(const_cast<CLevelNode*>(cell));
                const Values want = it != reached.end() ? it->second : Values();
                if (cell->GetG() != want.g || cell->GetH() != want.h || cell->GetF() != want.f ||
                    cell->GetParent() != want.parent || cell->IsClosed() != want.closed)
                    ++mismatches;
            }
        EXPECT_EQ(0, mismatches);
    }
    EXPECT_GT(found, 15);
    EXPECT_LT(found, 55);
}

// Which cells a search from a start reaches without a walker, still units ignored and no
// range, is what a search to each of them answers: moving units with a negative speed
// next to the start, still ones, corners and blocked starts included.
TEST_F(LevelPathTest, ReachableCellsAreThoseASearchFinds) {
    std::mt19937 random(3107);
    std::vector<CLevelNode*> path;
    int reachable = 0, unreachable = 0;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        CLevel level("");
        // Grids are 3–14 by 3–11. Each cell has a 30% chance of scenery and a 10% chance of a unit
        // at speed 100, half of them moving and half of those slowed.
        const int32_t width = 3 + static_cast<int32_t>(random() % 12);
        const int32_t height = 3 + static_cast<int32_t>(random() % 9);
        level.CreateGrid(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
        for (int32_t row = 0; row < height; ++row)
            for (int32_t column = 0; column < width; ++column) {
                CLevelNode* cell = level.GetCell(column, row);
                const unsigned roll = random() % 100;
                if (roll < 30) {
                    cell->SetObject(0, 0, "", 0, 1, 0);
                } else if (roll < 40) {
                    const boost::shared_ptr<CUnit> unit = PlaceUnit(level, cell, 100, (random() % 2) != 0);
                    if (random() % 2 != 0) unit->AddEffect(Slow, 150, 0, "", 0);  // speed -50
                }
            }
        CLevelNode* start =
            level.GetCell(static_cast<int32_t>(random() % width), static_cast<int32_t>(random() % height));
        // One entry per cell in row-major order, so cell (column, row) is at row × width + column.
        const std::vector<uint8_t> reached = level.FindReachableCells(start);
        ASSERT_EQ(static_cast<size_t>(width * height), reached.size());
        for (int32_t row = 0; row < height; ++row)
            for (int32_t column = 0; column < width; ++column) {
                // No walker, so the speed is 0; still units are ignored and there is no range. The
                // search runs to every cell, including the start and blocked cells.
                const int found = level.FindPath(nullptr, start, level.GetCell(column, row), path, 0, 1, 0);
                EXPECT_EQ(found, reached[static_cast<size_t>(row * width + column)]) << column << ", " << row;
                ++(found != 0 ? reachable : unreachable);
            }
    }
    EXPECT_GT(reachable, 1000);
    EXPECT_GT(unreachable, 1000);
    CLevel level("");
    level.CreateGrid(2, 2);
    // A null start yields an empty vector.
    EXPECT_TRUE(level.FindReachableCells(nullptr).empty());
}

// A search per defender spot went over the grid again for each spot out of reach: on the
// largest grid, with hundreds of spots behind a wall, setting up the level took minutes.
TEST_F(LevelPathTest, SpotsOfTheLargestGridAreAnsweredByOneSearch) {
    // The grid is as large as allowed, with a wall in the middle column.
    const int32_t side = static_cast<int32_t>(CLevel::kMaxGridSide), wall = side / 2;
    std::ostringstream xml;
    // The entry spawn point sits in the corner (0, 0), on the near side of the wall.
    xml << "<level><Grid w=\"" << side << "\" h=\"" << side << "\"/>"
        << "<Marker id=\"1\" t=\"1\" c=\"0\" r=\"0\"/>";
    // One scenery object in the wall column of every row closes the grid from top to bottom.
    for (int32_t row = 0; row < side; ++row)
        xml << "<Marker id=\"2\" t=\"5\" c=\"" << wall << "\" r=\"" << row << "\" x=\"0\" v=\"0\" m=\"1\" s=\"0\"/>";
    // Spots at columns wall - 3 to wall + 3, rows 0 to 99.
    for (int32_t spot = 0; spot < 700; ++spot)
        xml << "<Marker id=\"" << 10 + spot << "\" t=\"2\" c=\"" << wall - 3 + spot % 7 << "\" r=\"" << spot / 7
            << "\"/>";
    xml << "</level>";
    ScratchFolder folder;
    CLevel level("");
    ASSERT_TRUE(level.ReadLevelFile(folder.Write("level.xml", xml.str())));
    // The entry plus 700 spots; the scenery markers are not counted.
    ASSERT_EQ(701u, level.GetMarkers().size());
    level.ComputeReachability();
    int reachable = 0;
    for (const boost::shared_ptr<CSpawnPoint>& marker : level.GetMarkers()) {
        if (!marker->IsDefenderSpot()) continue;
        const int32_t column = marker->GetPosition().x / 500;
        // Spots left of the wall are reachable. Those on the wall column or to its right are not.
        EXPECT_EQ(column < wall ? 1 : 0, marker->GetPathValue()) << column;
        reachable += marker->GetPathValue();
    }
    // Three reachable columns × 100 rows = 300.
    EXPECT_EQ(300, reachable);
}

TEST_F(LevelPathTest, LineOfSight) {
    CLevel level("");
    // '|' at (1, 1) blocks sight only, '#' at (4, 1) blocks both sight and movement, and 'o' at
    // (0, 3) blocks movement only.
    DrawGrid(level, {"......", ".|..#.", "......", "o....."});
    struct Case {
        const char* what;
        IntVector3 p, q;
        int clear;
    };
    // Points are cell centres: (250, 750) is cell (0, 1), and (2250, 750) is the '#' cell (4, 1).
    // x = 3250 is column 6, one past the 6-wide grid.
    const Case cases[] = {
        {"same row, open", {250, 250, 0}, {2750, 250, 0}, 1},
        {"same row, a sight blocker between", {250, 750, 0}, {2750, 750, 0}, 0},
        {"same column through a sight blocker", {750, 250, 0}, {750, 1750, 0}, 0},
        {"movement-only scenery lets sight through", {250, 1750, 0}, {2750, 1750, 0}, 1},
        {"diagonal past the blockers", {250, 1250, 0}, {1750, 1750, 0}, 1},
        {"diagonal over a blocker", {1250, 250, 0}, {2750, 1250, 0}, 0},
        {"a blocker at the end cell blocks", {2250, 250, 0}, {2250, 750, 0}, 0},
        {"one point is clear even on a blocker", {2250, 750, 0}, {2250, 750, 0}, 1},
        {"a line leaving the grid is not clear", {250, 250, 0}, {3250, 250, 0}, 0},
        {"far points do not overflow", {INT32_MIN, INT32_MIN, 0}, {INT32_MAX, INT32_MAX, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.clear, level.IsLineClear(c.p, c.q));
    }
    // From cell (0, 2) to (3, 3) no sight blocker lies between, while (0, 1) to (5, 1) crosses
    // both '|' and '#'. A null cell gives 0.
    EXPECT_EQ(1, level.HasLineOfSight(level.GetCell(0, 2), level.GetCell(3, 3)));
    EXPECT_EQ(0, level.HasLineOfSight(level.GetCell(0, 0), level.GetCell(3, 2)));  // crosses (1, 1)
    EXPECT_EQ(0, level.HasLineOfSight(level.GetCell(0, 1), level.GetCell(5, 1)));
    EXPECT_EQ(0, level.HasLineOfSight(nullptr, level.GetCell(0, 0)));
}
