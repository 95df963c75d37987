// The battle's recording and its data stamp: the body format, the due records of a
// replay, the ".dem" file name and file, and the stamp's checksums and round trip.
// Files go to a scratch folder made the current one.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Classes/Battle/CInputMonitor.h"
#include "Classes/Battle/DataStamp.h"
#include "IO/ContentChecksums.h"
#include "IO/MemoryStream.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

// The test's current folder for its life.
class InScratch {
public:
    // previous_ is declared after scratch_, so it is initialised once the scratch folder exists
    // but before the body switches into it, and it captures the folder the test started in.
    InScratch() : previous_(fs::current_path()) { fs::current_path(scratch_.Folder()); }
    // The destructor body runs before the members are destroyed, so the process leaves the scratch
    // folder before scratch_ goes.
    ~InScratch() { fs::current_path(previous_); }
    const ScratchDir& Dir() const { return scratch_; }

private:
    ScratchDir scratch_;
    fs::path previous_;
};

// Lists the frames of the records in stored order, so a whole order can be compared in one
// assertion.
std::vector<uint32_t> Frames(const std::vector<DemoInput>& inputs) {
    std::vector<uint32_t> frames;
    for (const DemoInput& input : inputs) frames.push_back(input.frame);
    return frames;
}

// Record i gets type i and x 10 * (i + 1), with -1 as the last argument; frames {3, 3, 40} give
// types 0, 1, 2 and x 10, 20, 30.
CInputMonitor Recorded(const char* map, std::initializer_list<uint32_t> frames) {
    CInputMonitor monitor(map);
    int32_t type = 0;
    for (uint32_t frame : frames) {
        monitor.Add(DemoInput(frame, type, 10 * (type + 1), -1));
        ++type;
    }
    return monitor;
}

std::string StreamBytes(MemoryStream& stream) {
    int length = 0;
    const char* bytes = stream.GetBuffer(length);
    // A null buffer becomes an empty string; exactly length bytes are copied, so embedded zero
    // bytes are kept.
    return std::string(bytes != nullptr ? bytes : "", static_cast<size_t>(length));
}

}  // namespace

TEST(DemoRecordingTest, AnEmptyMonitorWritesStampNameAndThreeNumbers) {
    CInputMonitor written("Harrowmere");
    MemoryStream stamp;
    written.GetStamp().Write(stamp);
    MemoryStream body;
    written.WriteBody(body);
    // For the 10-letter name, ByteSize is the name plus 12 bytes for the three numbers, 22 in all.
    // The body adds the stamp block and 4 more bytes on top of that.
    EXPECT_EQ(stamp.GetSize() + 4 + 10 + 12, body.GetSize());
    EXPECT_EQ(10 + 12, written.ByteSize());

    // A monitor made with no map name takes its name from the body it reads.
    CInputMonitor read(nullptr);
    read.ReadBody(body);
    EXPECT_STREQ("Harrowmere", read.GetMapName());
    EXPECT_TRUE(read.GetRecords().empty());
}

TEST(DemoRecordingTest, AFileRoundTripKeepsEverythingAndReadingAppends) {
    CInputMonitor written = Recorded("Harrowmere", {3, 3, 40});
    written.SetResult(900, 1234);
    written.GetStamp().AddFile("Config.XML");
    MemoryStream stream;
    written.Write(stream);
    int length = 0;
    const char* bytes = stream.GetBuffer(length);
    ASSERT_GE(length, 4);
    // Four bytes are compared, so the terminating zero after "DEM" must be present too.
    EXPECT_EQ(0, std::memcmp(bytes, "DEM", 4));
    // Three 16-byte records: 10 + 48 + 12 = 70.
    EXPECT_EQ(10 + 3 * 16 + 12, written.ByteSize());

    CInputMonitor read(nullptr);
    // Added before reading to show that Read appends: the record at frame 1 stays first and the
    // three read records follow it.
    read.Add(DemoInput(1, 6, 7, -1));
    read.Read(stream);
    EXPECT_STREQ("Harrowmere", read.GetMapName());
    // SetResult takes the last frame first and then the score.
    EXPECT_EQ(1234, read.GetScore());
    EXPECT_EQ(900, read.GetLastFrame());
    ASSERT_EQ(4u, read.GetRecords().size());
    EXPECT_EQ((std::vector<uint32_t>{1, 3, 3, 40}), Frames(read.GetRecords()));
    // Index 3 is the third written record, with type 2 and x 10 * 3 = 30.
    EXPECT_EQ(2, read.GetRecords()[3].type);
    EXPECT_EQ(30, read.GetRecords()[3].x);
    ASSERT_EQ(1u, read.GetStamp().GetEntries().size());
    // AddFile stored the name lowercased, and it survives the round trip.
    EXPECT_EQ("config.xml", read.GetStamp().GetEntries()[0].name);
}

// A count beyond the bytes left keeps the records there are and stops.
TEST(DemoRecordingTest, ADamagedCountStopsAtTheEndOfTheData) {
    CInputMonitor written = Recorded("m", {1, 2});
    MemoryStream body;
    written.WriteBody(body);
    std::string bytes = StreamBytes(body);
    // The record count sits before the two 16-byte records.
    const size_t countAt = bytes.size() - 2 * 16 - 4;
    for (const int32_t count : {1000000, 0x7fffffff}) {
        std::memcpy(&bytes[countAt], &count, 4);
        MemoryStream damaged;
        // Cutting 5 bytes leaves the second record incomplete, so only the first is read, whatever
        // the count claims.
        damaged.Write(bytes.data(), static_cast<int>(bytes.size() - 5));  // the last record cut short
        CInputMonitor read(nullptr);
        read.ReadBody(damaged);
        EXPECT_EQ((std::vector<uint32_t>{1}), Frames(read.GetRecords())) << count;
    }
    // The stamp's entry count likewise.
    DataStamp stamp;
    stamp.AddFile("a.xml");
    MemoryStream block;
    stamp.Write(block);
    bytes = StreamBytes(block);
    const int32_t huge = 50000000;
    // Writes a huge entry count at byte 16 of the stamp block; the reader still stops after the
    // one entry present.
    std::memcpy(&bytes[16], &huge, 4);
    MemoryStream damaged;
    damaged.Write(bytes.data(), static_cast<int>(bytes.size()));
    DataStamp read;
    read.Read(damaged);
    ASSERT_EQ(1u, read.GetEntries().size());
    EXPECT_EQ("a.xml", read.GetEntries()[0].name);
}

TEST(DemoRecordingTest, RecordsAreHandedOutWhenDue) {
    CInputMonitor monitor = Recorded("m", {5, 5, 7});
    EXPECT_TRUE(monitor.RecordsDueAt(4).empty());
    // Both records at frame 5 come out together, and the read index moves past them to 2.
    EXPECT_EQ((std::vector<uint32_t>{5, 5}), Frames(monitor.RecordsDueAt(5)));
    EXPECT_EQ(2, monitor.GetReadIndex());
    EXPECT_TRUE(monitor.RecordsDueAt(6).empty());
    EXPECT_EQ((std::vector<uint32_t>{7}), Frames(monitor.RecordsDueAt(7)));
    EXPECT_TRUE(monitor.RecordsDueAt(8).empty());

    // Out of order, or at a frame the replay passed: handed out late, never holding
    // back the ones after it.
    CInputMonitor disordered = Recorded("m", {5, 3, 9, 12});
    // At 5, the record at 3 follows and its frame has already passed, so both come out. At 10 only
    // 9 is due, and the walk stops at 12.
    EXPECT_EQ((std::vector<uint32_t>{5, 3}), Frames(disordered.RecordsDueAt(5)));
    EXPECT_EQ((std::vector<uint32_t>{9}), Frames(disordered.RecordsDueAt(10)));
    EXPECT_EQ((std::vector<uint32_t>{12}), Frames(disordered.RecordsDueAt(12)));
}

TEST(DemoRecordingTest, EndAndNextInput) {
    CInputMonitor monitor = Recorded("m", {5, 5, 9});
    monitor.SetResult(100, 0);
    // The last frame itself is still inside the replay; only a later frame is past the end.
    EXPECT_FALSE(monitor.IsPastEnd(100));
    EXPECT_TRUE(monitor.IsPastEnd(101));
    // From frame 1 the next record is at 5: 5 - 1 = 4.
    EXPECT_EQ(4, monitor.FramesToNextInput(1));
    EXPECT_EQ(4, monitor.FramesToNextInput(5));  // the records at 5 itself do not count
    monitor.RecordsDueAt(5);
    // After the records at 5 are handed out, the answer from 6 is 9 - 6 = 3.
    EXPECT_EQ(3, monitor.FramesToNextInput(6));
    // No record lies after frame 9, so the answer is -1.
    EXPECT_EQ(-1, monitor.FramesToNextInput(9));
    EXPECT_EQ(-1, monitor.FramesToNextInput(101));
}

TEST(DemoRecordingTest, FileNamesKeepToTheCurrentFolder) {
    std::tm when = {};
    when.tm_year = 2011 - 1900;
    // tm_mon counts from 0, so 2 is March and prints as "03"; tm_year counts from 1900.
    when.tm_mon = 2;
    when.tm_mday = 3;
    when.tm_hour = 9;
    when.tm_min = 5;
    when.tm_sec = 7;
    // Names follow "YYYY-MM-DD - HH.MM.SS - map (score).dem". A map of only "/" leaves nothing
    // between the dash and the score, hence the double space.
    const struct {
        const char* map;
        const char* name;
    } cases[] = {
        {"Harrowmere", "2011-03-03 - 09.05.07 - Harrowmere (1234).dem"},
        {"Old_Fort - 2", "2011-03-03 - 09.05.07 - Old_Fort - 2 (1234).dem"},
        // Only the folder separators go; dots, other signs and UTF-8 letters stay.
        {"Map v1.2", "2011-03-03 - 09.05.07 - Map v1.2 (1234).dem"},
        {"Ch\xc3\xa2teau d'If (2)!", "2011-03-03 - 09.05.07 - Ch\xc3\xa2teau d'If (2)! (1234).dem"},
        {"../../etc/x", "2011-03-03 - 09.05.07 - ....etcx (1234).dem"},
        {"..\\..\\up", "2011-03-03 - 09.05.07 - ....up (1234).dem"},
        {"/", "2011-03-03 - 09.05.07 -  (1234).dem"},
    };
    for (const auto& c : cases) {
        CInputMonitor monitor(c.map);
        monitor.SetResult(50, 1234);
        EXPECT_STREQ(c.name, monitor.MakeFileName(when)) << c.map;
    }
}

TEST(DemoRecordingTest, SavedAndLoadedThroughAFile) {
    InScratch scratch;
    CInputMonitor monitor = Recorded("Harrowmere", {2, 8});
    monitor.SetResult(77, 310);
    testing::internal::CaptureStdout();
    // SaveToFile writes into the current folder, here the scratch one, returns 1, and prints the
    // file name with the map, score and last frame.
    ASSERT_EQ(1, monitor.SaveToFile());
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, said.find(" - Harrowmere (310).dem (map: Harrowmere, score: 310, last frame: 77)\n"))
        << said;

    std::vector<fs::path> saved;
    for (const auto& entry : fs::directory_iterator(".")) saved.push_back(entry.path());
    // The scratch folder held nothing else, so its one entry is the saved file.
    ASSERT_EQ(1u, saved.size());
    CInputMonitor loaded(nullptr);
    ASSERT_EQ(1, loaded.LoadFromFile(saved[0].string().c_str()));
    EXPECT_STREQ("Harrowmere", loaded.GetMapName());
    EXPECT_EQ((std::vector<uint32_t>{2, 8}), Frames(loaded.GetRecords()));

    // No name, no file, an empty file: 0 and no records.
    std::ofstream("empty.dem").close();
    for (const char* name : {static_cast<const char*>(nullptr), "", "missing.dem", "empty.dem"}) {
        // Each monitor starts with one record, so the test can see that a failed load leaves none.
        CInputMonitor again = Recorded("m", {1});
        EXPECT_EQ(0, again.LoadFromFile(name)) << (name ? name : "null");
        EXPECT_TRUE(again.GetRecords().empty());
    }
}

TEST(DemoRecordingTest, TheStampCombinesTheRecordedChecksums) {
    EXPECT_EQ(1, DataStamp().IsModified());  // a new stamp

    ContentChecksums::Store("data/Weapons.xml", "<weapons/>");
    // The checksum is stored under the full path with capitals and found by the lowercased file
    // name alone.
    const uint64_t weapons = ContentChecksums::Find("weapons.xml");
    ASSERT_NE(0u, weapons);
    DataStamp stamp;
    // The name is lowercased and its checksum looked up now; never-read.xml has nothing stored and
    // gets 0.
    stamp.AddFile("WEAPONS.xml");
    stamp.AddFile("never-read.xml");
    ASSERT_EQ(2u, stamp.GetEntries().size());
    EXPECT_EQ("weapons.xml", stamp.GetEntries()[0].name);
    EXPECT_EQ(weapons, stamp.GetEntries()[0].checksum);
    EXPECT_EQ(0u, stamp.GetEntries()[1].checksum);
    EXPECT_EQ(0u, stamp.GetDataChecksum());  // adding leaves it

    // Computed: the exclusive-or of all fourteen, whatever their order; a file never
    // read adds nothing.
    DataStamp computed;
    computed.Compute();
    ASSERT_EQ(14u, computed.GetEntries().size());
    uint64_t forward = 0, backward = 0;
    for (const DataStampEntry& entry : computed.GetEntries()) forward ^= entry.checksum;
    for (auto entry = computed.GetEntries().rbegin(); entry != computed.GetEntries().rend(); ++entry)
        backward ^= entry->checksum;
    EXPECT_EQ(forward, computed.GetDataChecksum());
    EXPECT_EQ(backward, computed.GetDataChecksum());
    // Compute produces its entries in a set order here, with weapons.xml at 9 and harrowmere.xml
    // at 10.
    EXPECT_EQ("weapons.xml", computed.GetEntries()[9].name);
    EXPECT_EQ("harrowmere.xml", computed.GetEntries()[10].name);
    EXPECT_NE(0u, computed.GetProgramChecksum());  // the test program itself

    MemoryStream stream;
    computed.Write(stream);
    const std::string bytes = StreamBytes(stream);
    EXPECT_EQ(std::string::npos, bytes.find("weapons.xml"));  // names travel scrambled
    DataStamp read;
    // Unlike CInputMonitor::Read, the stamp's Read replaces its entries: the left-over entry is
    // gone, leaving exactly the fourteen written.
    read.AddFile("left-over.xml");
    read.Read(stream);
    EXPECT_EQ(computed.GetProgramChecksum(), read.GetProgramChecksum());
    EXPECT_EQ(computed.GetDataChecksum(), read.GetDataChecksum());
    ASSERT_EQ(14u, read.GetEntries().size());
    for (size_t i = 0; i < 14; ++i) {
        EXPECT_EQ(computed.GetEntries()[i].name, read.GetEntries()[i].name);
        EXPECT_EQ(computed.GetEntries()[i].checksum, read.GetEntries()[i].checksum);
    }
}
