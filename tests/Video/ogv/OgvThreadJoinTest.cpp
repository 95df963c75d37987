// Join lowers the running flag and waits for the thread: one in its wait finishes that
// wait and ends at its next turn; one joined before its first turn ends at that turn.
// Join blocks, so the worker is held at a gate that a helper thread opens once it has
// seen the flag go down: the order is the same however busy the machine is.
// These tests also run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Video/ogv/OgvThread.h"
#include "support/Gate.h"

namespace {

using Clock = std::chrono::steady_clock;
using testsupport::Gate;

// Opens the gate once the thread's running flag is down. Made after Start, while the
// flag is up. Gives up after 10 s, so that a Join which leaves the flag up while the
// thread runs fails the test instead of hanging it.
class OpenWhenStopped {
public:
    OpenWhenStopped(const OgvThread& thread, Gate& gate)
        : opener_([this, &thread, &gate] {
              const Clock::time_point until = Clock::now() + std::chrono::seconds(10);
              while (thread.IsRunning() && Clock::now() < until) std::this_thread::yield();
              sawStop_ = !thread.IsRunning();
              gate.Open();
          }) {}
    // Whether the flag was down when the gate opened.
    bool SawStop() {
        if (opener_.joinable()) opener_.join();
        return sawStop_;
    }
    ~OpenWhenStopped() {
        if (opener_.joinable()) opener_.join();
    }

private:
    bool sawStop_ = false;  // read once the opener has ended
    std::thread opener_;    // last: starts once the rest is built
};

// Turns of waitMs each, held at the gate at the start or after the first wait. A few
// turns at most, so that a fault shows as a count and not as a hang.
class WaitingThread : public OgvThread {
public:
    enum class GateAt { Start, AfterFirstWait };
    WaitingThread(int waitMs, Gate& gate, GateAt at) : waitMs_(waitMs), gate_(gate), at_(at) {}
    ~WaitingThread() override { Join(); }

    void Execute() override {
        if (at_ == GateAt::Start) gate_.Wait();
        while (running && turns < kMaxTurns) {
            began = Clock::now().time_since_epoch().count();
            waiting = true;
            Wait(waitMs_);
            if (at_ == GateAt::AfterFirstWait && turns == 0) gate_.Wait();
            ++turns;
        }
    }

    static constexpr int kMaxTurns = 3;
    std::atomic<bool> waiting{false};
    std::atomic<int> turns{0};
    std::atomic<Clock::rep> began{0};

private:
    int waitMs_;
    Gate& gate_;
    GateAt at_;
};

// The wait under way is not cut, and the thread ends when it is over: the worker looks
// at the flag again only once the Join has lowered it.
TEST(OgvWorkerThreadTest, JoinWaitsForTheRestOfTheWait) {
    Gate gate;
    WaitingThread thread(250, gate, WaitingThread::GateAt::AfterFirstWait);
    thread.Start();
    while (!thread.waiting) std::this_thread::yield();
    OpenWhenStopped opener(thread, gate);
    thread.Join();
    EXPECT_TRUE(opener.SawStop()) << "Join left the flag up while the thread ran";
    const Clock::time_point began{Clock::duration{thread.began.load()}};
    EXPECT_GE(Clock::now() - began, std::chrono::milliseconds(250)) << "the wait was not cut";
    EXPECT_EQ(1, thread.turns) << "the wait in progress ends its turn, and no other starts";
    EXPECT_FALSE(thread.IsRunning());
}

// Joined while it is held before its first turn: the thread takes none.
TEST(OgvWorkerThreadTest, AJoinBeforeTheFirstTurnEndsTheThread) {
    for (int i = 0; i < 100; ++i) {
        Gate gate;
        WaitingThread thread(1, gate, WaitingThread::GateAt::Start);
        thread.Start();
        EXPECT_TRUE(thread.IsRunning()) << i << ": the flag is up before Start returns";
        OpenWhenStopped opener(thread, gate);
        thread.Join();
        EXPECT_TRUE(opener.SawStop()) << i << ": Join left the flag up while the thread ran";
        EXPECT_EQ(0, thread.turns) << i;
        EXPECT_FALSE(thread.IsRunning()) << i;
        if (HasFailure()) break;  // one failed round says it all
    }
}

}  // namespace
