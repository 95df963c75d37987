/*
 * Checks the Win32 time calls under the real clock and under a fake one. With no fake clock set,
 * GetTickCount follows a real sleep. A ScopedFakeClock pins the time at its start value, makes
 * Sleep return at once while adding its length, and is gone when its scope ends. GetTickCount
 * wraps at 32 bits while MillisecondsSinceStart keeps the full count, and only the thread that set
 * the fake clock moves it: other threads' sleeps end quickly and leave the time alone.
 */
#include "platform/win32/Time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

TEST(TimeTest, RealClockFollowsSleep) {
    ASSERT_FALSE(platform::IsFakeClockSet());
    auto before = std::chrono::steady_clock::now();
    DWORD start = GetTickCount();
    Sleep(30);
    DWORD elapsed = GetTickCount() - start;
    auto real = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before);
    // A 30 ms sleep may read as 29 ticks from clock granularity; the upper bound lets the tick
    // count run at most one millisecond ahead of the steady clock.
    EXPECT_GE(elapsed, 29u);
    EXPECT_LE(static_cast<long long>(elapsed), real.count() + 1);
}

TEST(TimeTest, FakeClockStopsTimeAndSleepAdvancesIt) {
    {
        platform::ScopedFakeClock clock(1000);
        EXPECT_EQ(1000u, GetTickCount());
        EXPECT_EQ(1000, platform::ProcessClock());
        auto before = std::chrono::steady_clock::now();
        Sleep(60000);  // returns at once
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
        // The start of 1000 plus the 60000 the sleep asked for.
        EXPECT_EQ(61000u, GetTickCount());
        clock.Advance(5);
        EXPECT_EQ(61005u, platform::MillisecondsSinceStart());
    }
    EXPECT_FALSE(platform::IsFakeClockSet());
    // The real count is back in place; it reads below the fake 61000 left behind.
    EXPECT_LT(GetTickCount(), 60000u);
}

TEST(TimeTest, TickCountWrapsAt32Bits) {
    // 2^32 + 7 keeps only its low 32 bits in the tick count, which gives 7.
    platform::ScopedFakeClock clock((1ull << 32) + 7);
    EXPECT_EQ(7u, GetTickCount());
    EXPECT_EQ((1ull << 32) + 7, platform::MillisecondsSinceStart());
}

TEST(TimeTest, UnderTheFakeClockOnlyTheFrameThreadMovesIt) {
    platform::ScopedFakeClock clock(1000);
    // A worker polling with long sleeps, as the sound and video workers do: five of
    // its minute-long waits would take five minutes, and are over in 20 s.
    std::atomic<bool> stop{false};
    std::atomic<int> polls{0};
    std::thread worker([&] {
        while (!stop) {
            Sleep(60000);
            ++polls;
        }
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (polls < 5 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GE(polls, 5) << "its waits are short";
    EXPECT_EQ(1000u, GetTickCount()) << "and leave the game's time alone";
    // This thread set the clock, so its sleep adds 40 to the 1000 that the worker's sleeps did not
    // move.
    Sleep(40);  // the thread that set the clock drives it
    EXPECT_EQ(1040u, GetTickCount());
    stop = true;
    worker.join();
}
