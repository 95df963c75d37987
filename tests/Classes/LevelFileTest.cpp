// The level file: attributes by position, markers by type, links, the renumbering at the
// end of reading, and files with faults.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "Classes/Dictionary/GameDictionary/DataLimits.h"
#include "Classes/Level/CLevel.h"
#include "Classes/Level/CLevelObject.h"
#include "Classes/Level/CSpawnPoint.h"
#include "Classes/Level/CWayPoint.h"
#include "LevelFixtures.h"

using namespace levelfixtures;

namespace {

// Fixture that reads level files. Each test writes a body into a scratch folder and reads it into
// one level built with an empty map name. It then checks the level's markers, way points, cells
// and the assertion messages collected during the read. Members are constructed in declaration
// order, so the folder and the recorder exist before the level and are destroyed after it.
class LevelFileTest : public ::testing::Test {
protected:
    // Wraps the body in an XML declaration and a level element, writes it as "level.xml" and
    // returns what ReadLevelFile reports. Every call rewrites the same file name. The level still
    // keeps markers added by earlier reads, as the counts in later tests show.
    bool Read(const std::string& body) {
        return level.ReadLevelFile(
            folder.Write("level.xml", "<?xml version=\"1.0\"?>\n<level>\n" + body + "</level>\n"));
    }
    // at() throws on a bad index, so a wrong count fails the test instead of reading past the end.
    // The markers hold spawn points only; way points are kept in their own vector.
    boost::shared_ptr<CSpawnPoint> Marker(size_t i) const { return level.GetMarkers().at(i); }
    boost::shared_ptr<CWayPoint> WayPoint(size_t i) const { return level.GetWayPoints().at(i); }

    ScratchFolder folder;
    AssertionRecorder assertions;
    CLevel level{""};
};

// Ten columns by eight rows. Cell (c, r) has its centre at x = c × 500 + 250 and y = r × 500 +
// 250, so column 2, row 0 gives (1250, 250).
const char kGrid[] = "<Grid w=\"10\" h=\"8\"/>\n";

}  // namespace

// One file with every marker type from 0 to 5. Types 0 to 2 become spawn points, types 3 and 4
// become way points, and type 5 becomes the scenery object of a cell. The extra x="99" on the way
// point with id 11 changes nothing that is checked.
TEST_F(LevelFileTest, MarkersByTypeWithAttributesByPosition) {
    ASSERT_TRUE(Read(std::string("<Image file=\"ground.png\" a=\"1\"/>\n") + kGrid +
                     "<Marker id=\"10\" t=\"1\" c=\"2\" r=\"0\" x=\"99\" f=\"180\" attackerId=\"7\"/>\n"
                     "<Marker id=\"11\" t=\"3\" c=\"3\" r=\"2\" x=\"99\"/>\n"
                     "<Marker id=\"12\" t=\"5\" c=\"4\" r=\"4\" x=\"0\" v=\"1\" m=\"1\" s=\"0\" n=\"rock.pod\"/>\n"
                     "<Marker id=\"13\" t=\"2\" c=\"5\" r=\"1\" b=\"1\" f=\"90\" defenderId=\"3\"/>\n"
                     "<Marker id=\"14\" t=\"0\" c=\"9\" r=\"7\" f=\"270\"/>\n"
                     "<Marker id=\"15\" t=\"4\" c=\"0\" r=\"7\"/>\n"));
    // A file whose types are all known fires no assertion.
    EXPECT_TRUE(assertions.Messages().empty());
    EXPECT_EQ(10u, level.GetWidth());
    EXPECT_EQ(8u, level.GetHeight());
    // Six markers give three spawn points and two way points; the scenery goes into neither
    // vector.
    ASSERT_EQ(3u, level.GetMarkers().size());
    ASSERT_EQ(2u, level.GetWayPoints().size());

    // One row per point. A kind of 0 marks a way point, which has no kind, variant or path value
    // to check.
    struct Expected {
        CLevelPoint* point;
        int32_t index, number, x, y, direction, kind, variant;
    };
    // Numbers come out per type. The keeper (t 0) gets -1, the entry spawn point gets its
    // attribute value 7, the slot gets its defenderId 3, and way points keep their file ids 11 and
    // 15.
    const Expected expected[] = {
        // Indices count spawn points and way points together; scenery takes none.
        {Marker(0).get(), 0, 7, 1250, 250, 180, CSpawnPoint::kAttackerEntry, 0},
        {WayPoint(0).get(), 1, 11, 1750, 1250, 0, 0, 0},
        {Marker(1).get(), 2, 3, 2750, 750, 90, CSpawnPoint::kDefenderSlot, 1},
        {Marker(2).get(), 3, -1, 4750, 3750, 270, CSpawnPoint::kKeeperPlace, 0},
        {WayPoint(1).get(), 4, 15, 250, 3750, 0, 0, 0},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.index);
        EXPECT_EQ(e.index, e.point->GetId());
        EXPECT_EQ(e.number, e.point->GetNumber());
        EXPECT_EQ(e.x, e.point->GetPosition().x);
        EXPECT_EQ(e.y, e.point->GetPosition().y);
        EXPECT_EQ(0, e.point->GetPosition().z);
        EXPECT_EQ(e.direction, e.point->GetDirection());
        // Every point refers back to the level that read it.
        EXPECT_EQ(&level, e.point->GetLevel());
        if (e.kind != 0) {
            // The cast is done only for rows with a kind, which are all built from Marker() and so
            // are spawn points.
            const CSpawnPoint* spot = static_cast<const CSpawnPoint*>(e.point);
            EXPECT_EQ(e.kind, spot->GetKind());
            EXPECT_EQ(e.variant, spot->GetVariant());
            // Spawn points report a path value of 1 right after loading; ComputeReachability is
            // not called in this test.
            EXPECT_EQ(1, spot->GetPathValue());
        }
    }
    // The scenery at column 4, row 4 sits in that cell with x = 4 × 500 + 250 = 2250. Its v=1 m=1
    // s=0 read as shown 1, blocks walking 1 and blocks missiles 0, and its id stays -1 because it
    // takes no index.
    const CLevelObject* rock = level.GetCell(4, 4)->GetObject();
    ASSERT_NE(nullptr, rock);
    EXPECT_EQ("rock.pod", rock->GetName());
    EXPECT_EQ(2250, rock->GetPosition().x);
    EXPECT_EQ(1, rock->GetShown());
    EXPECT_EQ(1, rock->BlocksWalking());
    EXPECT_EQ(0, rock->BlocksMissiles());
    EXPECT_EQ(-1, rock->GetId());
}

// For defender slots, the fifth attribute is the variant and the sixth is the facing, whatever
// their names; a missing position leaves 0. The number comes from the attribute named defenderId,
// and is 0 without one.
TEST_F(LevelFileTest, OptionalAttributesCountByPosition) {
    ASSERT_TRUE(Read(std::string(kGrid) +
                     "<Marker id=\"1\" t=\"2\" c=\"1\" r=\"1\" defenderId=\"4\"/>\n"  // five with the id
                     "<Marker id=\"2\" t=\"2\" c=\"2\" r=\"1\"/>\n"                   // four
                     "<Marker id=\"3\" t=\"2\" c=\"3\" r=\"1\" b=\"1\"/>\n"           // five: facing still 0
                     "<Marker id=\"4\" t=\"0\" c=\"4\" r=\"1\"/>\n"                   // keeper without facing
                     "<Marker id=\"5\" t=\"1\" c=\"5\" r=\"1\" f=\"90\"/>\n"          // five: position 4 unread
                     "<Marker id=\"6\" t=\"2.9\" c=\"6.7\" r=\"1\" b=\"x\" f=\"-45.5\"/>\n"));
    // All six markers are spawn points. t="2.9" truncates to 2 and still makes a defender slot.
    ASSERT_EQ(6u, level.GetMarkers().size());
    // The first spot's fifth attribute is its "defenderId": read by position as the variant.
    EXPECT_EQ(4, Marker(0)->GetVariant());
    EXPECT_EQ(4, Marker(0)->GetNumber());
    EXPECT_EQ(0, Marker(1)->GetVariant());
    EXPECT_EQ(0, Marker(1)->GetDirection());
    EXPECT_EQ(0, Marker(1)->GetNumber());  // no "defenderId": 0
    EXPECT_EQ(1, Marker(2)->GetVariant());
    EXPECT_EQ(0, Marker(2)->GetDirection());
    EXPECT_EQ(0, Marker(3)->GetDirection());
    EXPECT_EQ(0, Marker(4)->GetDirection());
    // Fractions are truncated, text that is no number reads 0.
    EXPECT_EQ(CSpawnPoint::kDefenderSlot, Marker(5)->GetKind());
    // Column 6.7 is truncated to 6 before the centre is taken: 6 × 500 + 250 = 3250.
    EXPECT_EQ(3250, Marker(5)->GetPosition().x);
    EXPECT_EQ(0, Marker(5)->GetVariant());
    EXPECT_EQ(-45, Marker(5)->GetDirection());
}

// A facing names its direction whatever whole turns it carries: within one turn it is kept
// as written, beyond it the turns are taken off.
TEST_F(LevelFileTest, FacingsBeyondOneTurnLoseTheirWholeTurns) {
    // Each value is written once on a keeper, where the facing is the fifth attribute, and once on
    // a slot, where it is the sixth after b. Both layouts must give the same result. Worked case:
    // 1000090 − 2778 × 360 = 10. Also 2147483647 leaves 127 and −2147483648 leaves −128, so the
    // remainder keeps the sign of the written value, while 360 and −360 stay as written.
    const struct {
        const char* written;
        int32_t read;
    } facings[] = {
        {"270", 270},    {"-359", -359}, {"360", 360},      {"-360", -360},      {"361", 1},
        {"1000090", 10}, {"1000080", 0}, {"-1000090", -10}, {"2147483647", 127}, {"-2147483648", -128},
    };
    std::string body = kGrid;
    for (const auto& f : facings) {
        body += "<Marker id=\"1\" t=\"0\" c=\"1\" r=\"1\" f=\"" + std::string(f.written) + "\"/>\n";
        body += "<Marker id=\"2\" t=\"2\" c=\"2\" r=\"1\" b=\"0\" f=\"" + std::string(f.written) + "\"/>\n";
    }
    ASSERT_TRUE(Read(body));
    // Two markers per facing, in file order, so marker 2i is the keeper and marker 2i + 1 the
    // slot.
    ASSERT_EQ(2 * std::size(facings), level.GetMarkers().size());
    for (size_t i = 0; i < std::size(facings); ++i) {
        EXPECT_EQ(facings[i].read, Marker(2 * i)->GetDirection()) << "keeper " << facings[i].written;
        EXPECT_EQ(facings[i].read, Marker(2 * i + 1)->GetDirection()) << "slot " << facings[i].written;
    }
}

// Way points in file order: WayPoint(0) is id 2, WayPoint(1) is id 3 (type 4), and WayPoint(2) is
// id 1. Every MarkerFrom here resolves to the spawn point or way point of that id, and each LinkTo
// attaches to the latest source.
TEST_F(LevelFileTest, LinksLeadToWayPointsNamedEarlier) {
    ASSERT_TRUE(Read(std::string(kGrid) +
                     "<Marker id=\"1\" t=\"1\" c=\"0\" r=\"0\" x=\"0\" f=\"0\" attackerId=\"1\"/>\n"
                     "<Marker id=\"2\" t=\"3\" c=\"1\" r=\"1\"/>\n"
                     "<Marker id=\"3\" t=\"4\" c=\"2\" r=\"2\"/>\n"
                     "<Marker id=\"1\" t=\"3\" c=\"3\" r=\"3\"/>\n"  // shares its id with the spawn point
                     "<LinkTo id=\"2\"/>\n"                          // no source yet
                     "<MarkerFrom id=\"1\"><LinkTo id=\"3\"/><LinkTo id=\"2\"/><LinkTo id=\"3\"/></MarkerFrom>\n"
                     "<MarkerFrom id=\"2\"/><LinkTo id=\"1\"/>\n"  // the end tag changes nothing
                     "<MarkerFrom id=\"3\"><LinkTo id=\"9\"/></MarkerFrom>\n"
                     "<LinkTo id=\"3\"/>\n"));
    // The spawn point is found before the way point of the same id, in file order.
    const CLevelPoint::Links& links = Marker(0)->GetLinks();
    // Links 3, 2, 3 resolve to ids 3, 2 and 3. The repeated target is kept as a second entry, in
    // order.
    ASSERT_EQ(3u, links.size());
    EXPECT_EQ(WayPoint(1), links[0]);
    EXPECT_EQ(WayPoint(0), links[1]);
    EXPECT_EQ(WayPoint(1), links[2]);
    // WayPoint(0) is id 2; its LinkTo 1 resolves to way point id 1, not the spawn point that
    // shares the id.
    ASSERT_EQ(1u, WayPoint(0)->GetLinks().size());
    EXPECT_EQ(WayPoint(2), WayPoint(0)->GetLinks()[0]);
    ASSERT_EQ(1u, WayPoint(1)->GetLinks().size());  // the dangling link to 9 was dropped
    // The final LinkTo 3 comes after the MarkerFrom 3 block, so id 3 links to itself.
    EXPECT_EQ(WayPoint(1), WayPoint(1)->GetLinks()[0]);
    EXPECT_TRUE(WayPoint(2)->GetLinks().empty());
    // Two unresolvable links: the one without a source and the one to 9.
    EXPECT_EQ(2u, assertions.Messages().size());

    // Spawn points pick a link by a number: links[number mod count].
    EXPECT_EQ(links[1], Marker(0)->GetLink(7));
    // An index of -1 yields links[2], so the remainder is taken as non-negative. A point with no
    // links returns null.
    EXPECT_EQ(links[2], Marker(0)->GetLink(-1));
    EXPECT_EQ(nullptr, WayPoint(2)->GetLink(3).get());
}

// Numbers shared by several way points name the first of them, in this file or in one
// read before; a chain of thousands of links reads whole.
TEST_F(LevelFileTest, ALinkNamesTheFirstPointOfItsNumber) {
    // The first read adds way points with ids 1 and 2.
    ASSERT_TRUE(Read(std::string(kGrid) + "<Marker id=\"1\" t=\"3\" c=\"1\" r=\"1\"/>\n"
                                          "<Marker id=\"2\" t=\"3\" c=\"2\" r=\"1\"/>\n"));
    std::string second = "<Marker id=\"2\" t=\"3\" c=\"3\" r=\"1\"/>\n";
    // The second file adds a second id 2 and then ids 3 to 3002. These follow the first read's
    // points, so WayPoint(i) is id i from 3 upward, for 3003 way points in all.
    for (int id = 3; id < 3003; ++id) second += "<Marker id=\"" + std::to_string(id) + "\" t=\"3\" c=\"4\" r=\"1\"/>\n";
    second += "<MarkerFrom id=\"1\"><LinkTo id=\"2\"/></MarkerFrom>\n";
    // A chain of 2999 links, from 3 → 4 up to 3001 → 3002, each in its own MarkerFrom block.
    for (int id = 3; id < 3002; ++id)
        second += "<MarkerFrom id=\"" + std::to_string(id) + "\"><LinkTo id=\"" + std::to_string(id + 1) +
                  "\"/></MarkerFrom>\n";
    ASSERT_TRUE(Read(second));
    ASSERT_EQ(3003u, level.GetWayPoints().size());
    ASSERT_EQ(1u, WayPoint(0)->GetLinks().size());
    EXPECT_EQ(WayPoint(1), WayPoint(0)->GetLinks()[0]) << "the first file's point 2, not the second's";
    // The second file's id 2 receives no link, because the first id 2 already names that number.
    EXPECT_TRUE(WayPoint(2)->GetLinks().empty());
    // Checks every link of the chain, i from 3 to 3001.
    for (size_t i = 3; i + 1 < 3003; ++i) {
        ASSERT_EQ(1u, WayPoint(i)->GetLinks().size()) << i;
        ASSERT_EQ(WayPoint(i + 1), WayPoint(i)->GetLinks()[0]) << i;
    }
    EXPECT_TRUE(assertions.Messages().empty());
}

TEST_F(LevelFileTest, LinkToASpawnPointIsReportedAndDropped) {
    // Way point id 1 links to id 2, which is a defender slot. The link is dropped with exactly one
    // message.
    ASSERT_TRUE(Read(std::string(kGrid) + "<Marker id=\"1\" t=\"3\" c=\"1\" r=\"1\"/>\n"
                                          "<Marker id=\"2\" t=\"2\" c=\"2\" r=\"2\"/>\n"
                                          "<MarkerFrom id=\"1\"/><LinkTo id=\"2\"/>\n"));
    EXPECT_TRUE(WayPoint(0)->GetLinks().empty());
    EXPECT_EQ(1u, assertions.Messages().size());
}

TEST_F(LevelFileTest, MarkerIdsAreRemappedAtTheEnd) {
    // Indices 0 to 4 follow file order for ids 5 to 9. Numbers are then remapped: -1 for the
    // keeper, attackerId or defenderId for the others, and the way point keeps its file id 9.
    ASSERT_TRUE(Read(std::string(kGrid) +
                     "<Marker id=\"5\" t=\"0\" c=\"1\" r=\"1\"/>\n"
                     "<Marker id=\"6\" t=\"1\" c=\"2\" r=\"1\" x=\"0\" f=\"0\" attackerId=\"2\"/>\n"
                     "<Marker id=\"7\" t=\"1\" c=\"3\" r=\"1\" x=\"0\" f=\"0\" attackerId=\"1\"/>\n"
                     "<Marker id=\"8\" t=\"2\" c=\"4\" r=\"1\" b=\"0\" f=\"0\" defenderId=\"1\"/>\n"
                     "<Marker id=\"9\" t=\"3\" c=\"5\" r=\"1\"/>\n"));
    EXPECT_EQ(-1, Marker(0)->GetNumber());
    EXPECT_EQ(2, Marker(1)->GetNumber());
    EXPECT_EQ(1, Marker(2)->GetNumber());
    EXPECT_EQ(1, Marker(3)->GetNumber());
    EXPECT_EQ(9, WayPoint(0)->GetNumber());

    // Look-ups by kind and remapped id, by index, by object.
    EXPECT_EQ(Marker(2), level.FindSpawnPoint(CSpawnPoint::kAttackerEntry, 1).lock());
    EXPECT_EQ(Marker(3), level.FindSpawnPoint(CSpawnPoint::kDefenderSlot, 1).lock());
    // The keeper read with id 5 is not found under 5, since its number became -1.
    EXPECT_TRUE(level.FindSpawnPoint(CSpawnPoint::kKeeperPlace, 5).expired());
    // FindMarker and FindWayPoint look up by index. Index 1 is the entry spawn point read with id
    // 6, index 4 is the way point, and index 1 is no way point, so that look-up gives null.
    EXPECT_EQ(Marker(1), level.FindMarker(1));
    EXPECT_EQ(WayPoint(0), level.FindWayPoint(4));
    EXPECT_EQ(nullptr, level.FindWayPoint(1).get());
    // FindMarkerByObject maps a raw pointer back to the shared owner in the level, and GetShared
    // returns that same owner.
    EXPECT_EQ(Marker(3), level.FindMarkerByObject(Marker(3).get()).lock());
    EXPECT_EQ(Marker(3), Marker(3)->GetShared());

    // The two entry spawn points, ids 6 and 7.
    std::vector<boost::weak_ptr<CSpawnPoint>>& entries = level.GetSpawnPoints(CSpawnPoint::kAttackerEntry);
    EXPECT_EQ(2u, entries.size());
    // Kind 0 selects all four spawn points: the keeper, the two entries and the slot.
    std::vector<boost::weak_ptr<CSpawnPoint>>& all = level.GetSpawnPoints(0);
    EXPECT_EQ(&entries, &all);  // one vector, refilled by every call
    EXPECT_EQ(4u, entries.size());
    EXPECT_EQ(1u, level.GetSpawnPoints(CSpawnPoint::kKeeperPlace).size());
}

// The first tree comes before any Grid. The two type-5 markers at (2, 2) share a cell. Columns 10
// and -1 lie outside the 10-wide grid.
TEST_F(LevelFileTest, SceneryNeedsAGridAndKeepsOneObjectPerCell) {
    ASSERT_TRUE(Read("<Marker id=\"0\" t=\"5\" c=\"1\" r=\"1\" x=\"0\" v=\"1\" m=\"1\" s=\"1\" n=\"tree.pod\"/>\n" +
                     std::string(kGrid) +
                     "<Marker id=\"0\" t=\"5\" c=\"2\" r=\"2\" x=\"0\" v=\"1\" m=\"1\" s=\"1\" n=\"tree.pod\"/>\n"
                     "<Marker id=\"0\" t=\"5\" c=\"2\" r=\"2\" x=\"0\" v=\"0\" m=\"0\" s=\"1\"/>\n"
                     "<Marker id=\"0\" t=\"5\" c=\"10\" r=\"2\" x=\"0\" v=\"1\" m=\"1\" s=\"1\" n=\"a.pod\"/>\n"
                     "<Marker id=\"0\" t=\"5\" c=\"-1\" r=\"2\" x=\"0\" v=\"1\" m=\"1\" s=\"1\" n=\"a.pod\"/>\n"
                     "<Marker id=\"1\" t=\"3\" c=\"3\" r=\"3\"/>\n"));
    // The tree read before the grid existed left nothing in cell (1, 1).
    EXPECT_FALSE(level.GetCell(1, 1)->HasObject());
    const CLevelObject* replaced = level.GetCell(2, 2)->GetObject();
    ASSERT_NE(nullptr, replaced);
    // The second object at (2, 2) replaced the first, carrying its empty name and v=0 m=0 s=1.
    EXPECT_EQ("", replaced->GetName());
    EXPECT_EQ(0, replaced->BlocksWalking());
    EXPECT_EQ(1, replaced->BlocksMissiles());
    // Scenery takes no index, so the way point is index 0.
    EXPECT_EQ(0, WayPoint(0)->GetId());  // scenery takes no index
    // A later grid replaces the scenery with the cells.
    ASSERT_TRUE(Read(kGrid));
    // The grid read again comes with empty cells.
    EXPECT_FALSE(level.GetCell(2, 2)->HasObject());
}

TEST_F(LevelFileTest, FaultyFilesAreHandledWithoutStopping) {
    // Unknown types fail their assertion and are skipped.
    ASSERT_TRUE(Read(std::string(kGrid) + "<Marker id=\"1\" t=\"6\" c=\"1\" r=\"1\"/>\n"
                                          "<Marker id=\"2\" t=\"-1\" c=\"1\" r=\"1\"/>\n"
                                          "<Marker id=\"3\" t=\"3\" c=\"1\" r=\"1\"/>\n"));
    // Types 6 and -1 each give this message once, and nothing else is reported.
    EXPECT_EQ((std::vector<std::string>(2, "Unknown marker type - check your config or update source code")),
              assertions.Messages());
    ASSERT_EQ(1u, level.GetWayPoints().size());
    // Skipped markers take no index, so the way point with id 3 becomes index 0.
    EXPECT_EQ(0, WayPoint(0)->GetId());
    EXPECT_TRUE(level.GetMarkers().empty());

    // A missing file fails its assertion and leaves the level as it was.
    EXPECT_FALSE(level.ReadLevelFile(folder.Path() + "/missing.xml"));
    ASSERT_EQ(3u, assertions.Messages().size());
    EXPECT_EQ("Could not open file for reading", assertions.Messages()[2]);
    EXPECT_EQ(1u, level.GetWayPoints().size());
    EXPECT_TRUE(level.HasGrid());

    // Negative or zero sides give no grid; huge ones are cut.
    ASSERT_TRUE(Read("<Grid w=\"-3\" h=\"4\"/>"));
    EXPECT_FALSE(level.HasGrid());
    // The exponent form is read as a large number, not as 5, so the width is held at kMaxGridSide.
    ASSERT_TRUE(Read("<Grid w=\"5e12\" h=\"2\"/>"));
    EXPECT_EQ(CLevel::kMaxGridSide, level.GetWidth());
}

// Spawn points and way points off the grid are kept with their links, as any other;
// only scenery needs a cell. Cell look-ups truncate toward zero, so column or row -1
// finds the cell of column or row 0, and -2 none.
TEST_F(LevelFileTest, MarkersOffTheGridAreKept) {
    // Every marker here lies off the grid or on its edge. Column 2000000000 and row -2000000000
    // are held to ±kMaxDataCells before the centre is taken.
    ASSERT_TRUE(Read(std::string(kGrid) +
                     "<Marker id=\"1\" t=\"0\" c=\"-1\" r=\"3\" f=\"90\"/>\n"
                     "<Marker id=\"2\" t=\"1\" c=\"10\" r=\"8\" x=\"0\" f=\"0\" attackerId=\"4\"/>\n"
                     "<Marker id=\"3\" t=\"2\" c=\"2000000000\" r=\"-2000000000\" b=\"1\" defenderId=\"5\"/>\n"
                     "<Marker id=\"4\" t=\"3\" c=\"-2\" r=\"-1\"/>\n"
                     "<Marker id=\"5\" t=\"4\" c=\"3\" r=\"-1\"/>\n"
                     "<Marker id=\"0\" t=\"5\" c=\"-1\" r=\"0\" x=\"0\" v=\"1\" m=\"1\" s=\"1\" n=\"a.pod\"/>\n"
                     "<Marker id=\"6\" t=\"3\" c=\"1\" r=\"1\"/>\n"
                     "<MarkerFrom id=\"2\"><LinkTo id=\"4\"/></MarkerFrom>\n"
                     "<MarkerFrom id=\"4\"><LinkTo id=\"5\"/></MarkerFrom>\n"
                     "<MarkerFrom id=\"5\"><LinkTo id=\"6\"/></MarkerFrom>\n"
                     "<MarkerFrom id=\"6\"><LinkTo id=\"4\"/></MarkerFrom>\n"));
    // Markers off the grid raise no assertion.
    EXPECT_TRUE(assertions.Messages().empty());
    ASSERT_EQ(3u, level.GetMarkers().size());
    ASSERT_EQ(3u, level.GetWayPoints().size());
    // The scenery at column -1 is not put into cell (0, 0).
    EXPECT_FALSE(level.GetCell(0, 0)->HasObject());

    // Worked cases: -250 / 500 truncates to 0, giving cell (0, 3). (-750, -250) gives column -1,
    // so no cell. (1750, -250) gives cell (3, 0). 5250 is column 10, one past the grid.
    const struct {
        CLevelPoint* point;
        int32_t index, x, y;
        CLevelNode* cell;
    } expected[] = {
        {Marker(0).get(), 0, -250, 1750, level.GetCell(0, 3)}, {Marker(1).get(), 1, 5250, 4250, nullptr},
        {Marker(2).get(), 2, kMaxDataCells * 500 + 250, -kMaxDataCells * 500 + 250, nullptr},  // held
        {WayPoint(0).get(), 3, -750, -250, nullptr},           {WayPoint(1).get(), 4, 1750, -250, level.GetCell(3, 0)},
        {WayPoint(2).get(), 5, 750, 750, level.GetCell(1, 1)},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.index);
        EXPECT_EQ(e.index, e.point->GetId());
        EXPECT_EQ(e.x, e.point->GetPosition().x);
        EXPECT_EQ(e.y, e.point->GetPosition().y);
        EXPECT_EQ(e.cell, level.GetCellAtPoint(e.point->GetPosition()));
    }
    EXPECT_EQ(90, Marker(0)->GetDirection());
    // Found by their remapped numbers, attackerId 4 and defenderId 5.
    EXPECT_EQ(Marker(1), level.FindSpawnPoint(CSpawnPoint::kAttackerEntry, 4).lock());
    EXPECT_EQ(Marker(2), level.FindSpawnPoint(CSpawnPoint::kDefenderSlot, 5).lock());
    // The fifth attribute, b=1, is the variant.
    EXPECT_EQ(1, Marker(2)->GetVariant());
    // A route through points off the grid, back onto it and round again.
    ASSERT_EQ(1u, Marker(1)->GetLinks().size());
    EXPECT_EQ(WayPoint(0), Marker(1)->GetLinks()[0]);
    EXPECT_EQ(WayPoint(1), WayPoint(0)->GetLink(0));
    EXPECT_EQ(WayPoint(2), WayPoint(1)->GetLink(0));
    EXPECT_EQ(WayPoint(0), WayPoint(2)->GetLink(0));

    // No path leads from an entry without a cell.
    level.ComputeReachability();
    EXPECT_EQ(0, Marker(2)->GetPathValue());
}

TEST_F(LevelFileTest, ADamagedFileIsRefusedAsAMissingOne) {
    ASSERT_TRUE(Read(std::string(kGrid) + "<Marker id=\"1\" t=\"3\" c=\"1\" r=\"1\"/>\n"));
    // Each fault follows a valid way point in the same file. The read returns false, stderr names
    // the file and a line, and nothing of that file is added.
    for (const char* body : {"<Marker <<< id=\"1\"", "<Marker id>", "<!-- x", "<!x>", "< "}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Read(std::string("<Marker id=\"2\" t=\"3\" c=\"2\" r=\"2\"/>\n") + body)) << body;
        EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("level.xml: line ")) << body;
    }
    EXPECT_EQ(1u, level.GetWayPoints().size()) << "the level stays as it was";
    EXPECT_TRUE(level.HasGrid());
}

TEST_F(LevelFileTest, ALevelWithoutAGridKeepsItsMarkers) {
    // The spawn point and way point are kept without any grid, the way point even at column 40,
    // row -1. The link between them still resolves.
    ASSERT_TRUE(
        Read("<Marker id=\"1\" t=\"2\" c=\"1\" r=\"1\"/>\n"
             "<Marker id=\"2\" t=\"3\" c=\"40\" r=\"-1\"/>\n"
             "<MarkerFrom id=\"1\"><LinkTo id=\"2\"/></MarkerFrom>\n"));
    EXPECT_FALSE(level.HasGrid());
    ASSERT_EQ(1u, level.GetMarkers().size());
    ASSERT_EQ(1u, level.GetWayPoints().size());
    // Column 1 gives 1 × 500 + 250 = 750.
    EXPECT_EQ(750, Marker(0)->GetPosition().x);
    ASSERT_EQ(1u, Marker(0)->GetLinks().size());
    EXPECT_EQ(WayPoint(0), Marker(0)->GetLinks()[0]);
}

TEST_F(LevelFileTest, ClearEmptiesTheLevelAndFreesLoopedRoutes) {
    // Ids 1 and 2 link to each other, so each holds the other.
    ASSERT_TRUE(Read(std::string(kGrid) + "<Marker id=\"1\" t=\"3\" c=\"1\" r=\"1\"/>\n"
                                          "<Marker id=\"2\" t=\"3\" c=\"2\" r=\"1\"/>\n"
                                          "<MarkerFrom id=\"1\"><LinkTo id=\"2\"/></MarkerFrom>\n"
                                          "<MarkerFrom id=\"2\"><LinkTo id=\"1\"/></MarkerFrom>\n"
                                          "<Marker id=\"3\" t=\"0\" c=\"4\" r=\"4\"/>\n"));
    const boost::weak_ptr<CWayPoint> first = WayPoint(0);
    const boost::weak_ptr<CWayPoint> second = WayPoint(1);
    // Clear must release both despite the loop: no outside owner remains, so the weak pointers
    // expire.
    level.Clear();
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(second.expired());
    EXPECT_TRUE(level.GetMarkers().empty());
    EXPECT_FALSE(level.HasGrid());
    // With no spawn points left, SpawnKeeper returns 0.
    EXPECT_EQ(0, level.SpawnKeeper());
}

TEST(LevelMapTest, AnUnknownMapLeavesAnEmptyLevel) {
    // A map name with no definition leaves no map definition, no grid and no markers, and cell
    // look-ups return null.
    CLevel level("NoSuchMap");
    EXPECT_EQ(nullptr, level.GetMapDefinition());
    EXPECT_FALSE(level.HasGrid());
    EXPECT_TRUE(level.GetMarkers().empty());
    EXPECT_EQ(nullptr, level.GetCellAt(0, 0));
}
