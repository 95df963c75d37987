#pragma once
// A gate a worker thread waits at until the test opens it: orders two threads
// without a sleep. Header only.
#include <condition_variable>
#include <mutex>

namespace testsupport {

class Gate {
public:
    // Called by the worker: returns once the gate is open.
    void Wait() {
        std::unique_lock<std::mutex> lock(m_);
        waiting_ = true;
        cv_.notify_all();
        cv_.wait(lock, [&] { return open_; });
    }
    // Returns once a worker has reached the gate.
    void WaitForWaiter() {
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait(lock, [&] { return waiting_; });
    }
    void Open() {
        std::lock_guard<std::mutex> lock(m_);
        open_ = true;
        cv_.notify_all();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool waiting_ = false, open_ = false;
};

}  // namespace testsupport
