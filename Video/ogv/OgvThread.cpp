/*
 * Runs Execute on a std::thread held by the object; Join and the destructor wait for it to end,
 * and Wait sleeps real time.
 */
#include "Video/ogv/OgvThread.h"

#include <chrono>

OgvThread::~OgvThread() {
    if (thread_.joinable()) Join();
}

void OgvThread::Start() {
    running = true;
    thread_ = std::thread([this] { Execute(); });
}

void OgvThread::Join() {
    running = false;
    if (thread_.joinable()) thread_.join();
}

void OgvThread::Wait(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
