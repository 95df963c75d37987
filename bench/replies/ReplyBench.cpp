// Parsing the score server's replies of up to 4 MiB (the transport refuses longer ones),
// each the costliest of its kind that the reader's check accepts: the most rows, the
// longest values, and character references at the check's bound, spread over many values
// or in one. The whole parse is timed, the check included, in real time (worst_ms) and on
// the thread's CPU clock (worst_cpu_ms, which a busy machine does not inflate). Goal: every
// reply at most 500 ms (a wait box is up while a reply is read).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Battle/GameWindow.h"
#include "Classes/Battle/HighscoreTable.h"
#include "IO/XmlReader.h"

namespace {

using Morvane::GameWindow;

double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

constexpr size_t kTransportLimit = 4u << 20;
const std::string kHead = "<list><response result=\"1\" showmsgboxtext=\"0\" msgboxtext=\"\"/>";
const std::string kTail = "</list>";

std::string Repeated(const std::string& unit, size_t count) {
    std::string text;
    text.reserve(unit.size() * count);
    for (size_t i = 0; i < count; ++i) text += unit;
    return text;
}

// The list with `rows` first, then as many copies of `filler` as fit the limit.
std::string List(const std::string& rows, const std::string& filler) {
    std::string reply = kHead + rows;
    const size_t room = kTransportLimit - reply.size() - kTail.size();
    reply += Repeated(filler, room / filler.size());
    return reply + kTail;
}

std::string Row(const std::string& login) { return "<highscore login=\"" + login + "\" score=\"2147483647\"/>"; }

// 64 references cost 64 x 320 bytes each; the check lets 2^26 through.
std::string SpreadReferences() {
    const std::string value = Repeated("&#38;", 64);
    const size_t values = static_cast<size_t>(kMaxXmlReferenceCost / (64 * value.size()));
    return Repeated(Row(value), values);
}

// One value of 64 KiB whose last 1024 bytes' worth of characters are references: each
// copies the raw value so far.
std::string OneCostlyValue() {
    const size_t references = static_cast<size_t>(kMaxXmlReferenceCost / kXmlCheapValueLength);
    return Row(std::string(kXmlCheapValueLength - 5 * references, 'x') + Repeated("&#38;", references));
}

struct Shape {
    const char* name;
    std::string (*build)();
    bool submit;  // the submit reply rather than the list
};

const Shape kShapes[] = {
    {"most rows: empty highscore elements", [] { return List("", "<highscore/>"); }, false},
    {"short rows with both attributes", [] { return List("", "<highscore login=\"a\" score=\"1\"/>"); }, false},
    {"one login of 4 MiB",
     [] { return kHead + Row(std::string(kTransportLimit - kHead.size() - Row("").size() - kTail.size(), 'x')) + kTail; },
     false},
    {"references at the bound, 64 a value", [] { return List(SpreadReferences(), "<highscore/>"); }, false},
    {"references at the bound, one 64 KiB value", [] { return List(OneCostlyValue(), "<highscore/>"); }, false},
    {"submit reply, info of 4 MiB",
     [] {
         const std::string head = "<response result=\"1\" info=\"", tail = "\"/>";
         return head + std::string(kTransportLimit - head.size() - tail.size(), 'x') + tail;
     },
     true},
};

void BM_Reply(benchmark::State& state) {
    const Shape& shape = kShapes[state.range(0)];
    const std::string reply = shape.build();
    state.SetLabel(shape.name);
    if (reply.size() > kTransportLimit) {
        state.SkipWithError("longer than the transport takes");
        return;
    }
    if (std::unique_ptr<irr::io::IrrXMLReader>(CreateXmlReaderFromString(reply)) == nullptr) {
        state.SkipWithError("refused by the check");
        return;
    }
    std::vector<HighscoreEntry> rows;
    double worst = 0.0, worstCpu = 0.0;
    for (auto _ : state) {
        HighscoreEntry own;
        const double cpu = ThreadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        const bool read = shape.submit ? GameWindow::ParseSubmitReply(true, reply)
                                       : GameWindow::ParseHighscoreReply(true, reply, rows, own);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(read);
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds * 1000.0);
        worstCpu = std::max(worstCpu, ThreadCpuMs() - cpu);
    }
    state.counters["worst_ms"] = worst;
    state.counters["worst_cpu_ms"] = worstCpu;
    state.counters["bytes"] = static_cast<double>(reply.size());
    state.counters["rows"] = static_cast<double>(rows.size());
}

}  // namespace

BENCHMARK(BM_Reply)->DenseRange(0, 5)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
