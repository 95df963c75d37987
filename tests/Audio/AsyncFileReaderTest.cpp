/*
 * Tests an asynchronous file reader. Read starts a read into the caller's buffer and returns a
 * positive id, or -1 when it is refused. Poll returns the bytes delivered once the read has
 * finished, and -1 while it is in flight or once its id has been reported. The reader serves at
 * most 16 reads at a time, its ids only grow, and deleting it waits for the reads in flight.
 * ReadControl, from the fixtures, holds reads or cuts them short as each test sets it up.
 */
#include "Audio/AsyncFileReader.h"
#include "Audio/SampleSourceInfo.h"
#include "AudioFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace audiotest;

namespace {

// Byte i of the file is PatternByte(i), so comparing a buffer with this vector shows exactly which
// offsets a read filled.
std::vector<uint8_t> PatternFile(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = PatternByte(i);
    return bytes;
}

// -2 when the read is still going after 10 s.
int64_t PollUntilDone(AsyncFileReader& reader, uint32_t id) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        const int64_t n = reader.Poll(id);
        // A negative Poll means the read has not finished; any count, zero included, ends the
        // wait.
        if (n >= 0) return n;
        // Sleeps between polls so the loop does not spin against the reader's thread.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return -2;
}

}  // namespace

TEST(AsyncFileReader, ReadsAreCutAtTheEndOfTheFile) {
    TempDir dir;
    const std::vector<uint8_t> file = PatternFile(5000);
    AsyncFileReader reader(SampleSourceInfo(dir.Write("a.wav", file)));
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_EQ(5000u, reader.GetFileSize());

    std::vector<uint8_t> buffer(8192, 0xEE);
    // Asks for 8192 bytes of a 5000-byte file: the read is cut to 5000, and byte 5000 keeps its
    // 0xEE fill.
    const int64_t whole = reader.Read(buffer.data(), 0, 8192);
    ASSERT_GT(whole, 0);
    EXPECT_EQ(5000, PollUntilDone(reader, static_cast<uint32_t>(whole)));
    EXPECT_TRUE(std::equal(file.begin(), file.end(), buffer.begin()));
    EXPECT_EQ(0xEE, buffer[5000]);
    // An id already reported finished is unknown.
    EXPECT_EQ(-1, reader.Poll(static_cast<uint32_t>(whole)));

    // Only 10 bytes remain after offset 4990. A read at 6000, past the end, still gets an id and
    // finishes with 0.
    const int64_t tail = reader.Read(buffer.data(), 4990, 100);
    EXPECT_EQ(10, PollUntilDone(reader, static_cast<uint32_t>(tail)));
    const int64_t beyond = reader.Read(buffer.data(), 6000, 100);
    ASSERT_GT(beyond, 0);
    EXPECT_EQ(0, PollUntilDone(reader, static_cast<uint32_t>(beyond)));
}

TEST(AsyncFileReader, IdsOnlyGrowAndSixteenReadsFillTheSlots) {
    TempDir dir;
    std::vector<uint8_t> buffer(20 * 100);  // one region per read; outlives the reader
    AsyncFileReader reader(SampleSourceInfo(dir.Write("a.wav", PatternFile(20000))));
    ReadControl control(UINT64_MAX, 1000);  // reads from offset 1000 on wait for Release

    // The read at 0 is not held, so it finishes; those at 1000 and 1100 wait for Release.
    EXPECT_EQ(1, reader.Read(buffer.data(), 0, 100));
    EXPECT_EQ(2, reader.Read(buffer.data() + 100, 1000, 100));
    EXPECT_EQ(3, reader.Read(buffer.data() + 200, 1100, 100));
    EXPECT_EQ(100, PollUntilDone(reader, 1));
    EXPECT_EQ(-1, reader.Poll(2));  // still in flight

    // Slot 0 is free again: 14 more reads fill the 16 slots; the next one is refused
    // without using an id.
    for (int64_t expected = 4; expected <= 17; ++expected) {
        EXPECT_EQ(expected, reader.Read(buffer.data() + 100 * expected, 2000, 10));
    }
    // All 16 slots are busy; the refused read does not use an id, so the read after the release
    // gets 18.
    EXPECT_EQ(-1, reader.Read(buffer.data() + 1800, 3000, 10));
    control.Release();
    EXPECT_EQ(100, PollUntilDone(reader, 2));
    EXPECT_EQ(18, reader.Read(buffer.data() + 1800, 0, 10));
}

TEST(AsyncFileReader, DeletingWaitsForTheReadsInFlight) {
    TempDir dir;
    const std::vector<uint8_t> file = PatternFile(4096);
    auto buffer = std::make_unique<std::vector<uint8_t>>(4096, 0);
    {
        ReadControl control(UINT64_MAX, 0);
        auto reader = std::make_unique<AsyncFileReader>(SampleSourceInfo(dir.Write("a.wav", file)));
        // The control holds reads from offset 0 on, so reset blocks until the thread releases it
        // about 50 ms later.
        ASSERT_GT(reader->Read(buffer->data(), 0, 4096), 0);
        std::thread releaser([&control] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            control.Release();
        });
        reader.reset();  // returns only once the read has written the buffer
        releaser.join();
    }
    EXPECT_EQ(file, *buffer);
}

TEST(AsyncFileReader, AFailedReadIsReportedFinishedWithTheBytesItDelivered) {
    TempDir dir;
    AsyncFileReader reader(SampleSourceInfo(dir.Write("a.wav", PatternFile(10000))));
    ReadControl control(4096);
    std::vector<uint8_t> buffer(8192);

    const int64_t id = reader.Read(buffer.data(), 0, 8192);
    // ReadControl(4096) stops delivery at byte 4096, so the 8192-byte read finishes with 4096.
    EXPECT_EQ(4096, PollUntilDone(reader, static_cast<uint32_t>(id)));
    EXPECT_EQ(-1, reader.Poll(static_cast<uint32_t>(id)));  // its slot is free

    const int64_t failed = reader.Read(buffer.data(), 5000, 100);
    reader.Wait(static_cast<uint32_t>(failed));  // returns, and frees the slot
    EXPECT_EQ(-1, reader.Poll(static_cast<uint32_t>(failed)));
}

TEST(AsyncFileReader, WithoutAFileNothingIsRead) {
    TempDir dir;
    AsyncFileReader reader(SampleSourceInfo(dir.File("missing.wav")));
    uint8_t buffer[16];
    EXPECT_FALSE(reader.IsOpen());
    // With no file open, Read refuses, Poll reports 0 for any id, and Wait returns at once.
    EXPECT_EQ(-1, reader.Read(buffer, 0, 16));
    EXPECT_EQ(0, reader.Poll(1));
    reader.Wait(1);

    AsyncFileReader folder(SampleSourceInfo(dir.File("")));
    EXPECT_FALSE(folder.IsOpen());
}
