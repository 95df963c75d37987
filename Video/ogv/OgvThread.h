#pragma once
// A thread with a running flag. Start raises the flag before the thread exists and Join
// lowers it, so a Join that comes before the thread's first turn still ends it. The
// library's waits are real time (never the platform's Sleep, which a test's fake clock
// turns into a yield that moves the clock).
#include <atomic>
#include <thread>

class OgvThread {
public:
    OgvThread() = default;
    // Joins a thread that still runs.
    virtual ~OgvThread();
    OgvThread(const OgvThread&) = delete;
    OgvThread& operator=(const OgvThread&) = delete;

    virtual void Execute() = 0;

    void Start();
    // Lowers the flag and waits for the thread to end: the thread sees the flag at its
    // next turn, after the work or the wait it is in.
    void Join();
    bool IsRunning() const { return running.load(); }

protected:
    // Sleeps ms milliseconds of real time.
    static void Wait(int ms);

    std::atomic<bool> running{false};

private:
    std::thread thread_;
};
