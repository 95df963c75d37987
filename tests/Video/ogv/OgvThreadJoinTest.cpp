// Join wakes a thread out of its wait: a thread that waits an hour between turns is
// still joined when asked, so a manager's shutdown never waits out a worker's idle wait.
// These tests also run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

#include "Video/ogv/OgvThread.h"

namespace {

class HourlyThread : public OgvThread {
public:
    void Execute() override {
        while (running) {
            waiting = true;
            Wait(3600 * 1000);
            ++turns;
        }
    }

    std::atomic<bool> waiting{false};
    std::atomic<int> turns{0};
};

TEST(OgvWorkerThreadTest, JoinWakesAThreadOutOfItsWait) {
    HourlyThread thread;
    thread.Start();
    while (!thread.waiting) std::this_thread::yield();
    std::promise<void> done;
    std::future<void> joined = done.get_future();
    std::thread joiner([&] {
        thread.Join();
        done.set_value();
    });
    // A minute stands for "never" here: the wait it has to end is an hour.
    if (joined.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
        std::fprintf(stderr, "Join did not end the thread's wait\n");
        std::_Exit(1);
    }
    joiner.join();
    EXPECT_EQ(1, thread.turns);
    EXPECT_FALSE(thread.IsRunning());
}

}  // namespace
