// Join lowers the running flag and waits for the thread: one in its wait finishes that
// wait and ends at its next turn; one joined before its first turn ends at that turn.
// These tests also run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Video/ogv/OgvThread.h"

namespace {

class WaitingThread : public OgvThread {
public:
    explicit WaitingThread(int waitMs) : waitMs_(waitMs) {}
    void Execute() override {
        while (running) {
            began = std::chrono::steady_clock::now().time_since_epoch().count();
            waiting = true;
            Wait(waitMs_);
            ++turns;
        }
    }

    std::atomic<bool> waiting{false};
    std::atomic<int> turns{0};
    std::atomic<std::chrono::steady_clock::rep> began{0};

private:
    int waitMs_;
};

TEST(OgvWorkerThreadTest, JoinWaitsForTheRestOfTheWait) {
    WaitingThread thread(250);
    thread.Start();
    while (!thread.waiting) std::this_thread::yield();
    thread.Join();
    const std::chrono::steady_clock::time_point began{std::chrono::steady_clock::duration{thread.began.load()}};
    EXPECT_GE(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(250)) << "the wait was not cut";
    EXPECT_EQ(1, thread.turns) << "the wait in progress ends its turn, and no other starts";
    EXPECT_FALSE(thread.IsRunning());
}

TEST(OgvWorkerThreadTest, AJoinBeforeTheFirstTurnEndsTheThread) {
    for (int i = 0; i < 20; ++i) {
        WaitingThread thread(1);
        thread.Start();
        thread.Join();
        EXPECT_LE(thread.turns, 1) << i;
        EXPECT_FALSE(thread.IsRunning()) << i;
    }
}

}  // namespace
