// Reading the sample data's XML with the factory's check and without it; the ratio of
// the two is the check's cost. Goal: the checked read at most 2.5 times the unchecked,
// for all the sample files and for the largest alone.
//
// BM_AtTheBound: documents whose character references cost irrXML just the bound the
// check lets through (IO/XmlReader.h), read by irrXML; "references_ms" is what their
// references add to reading the same bytes without them ("plain_ms"). The allocator's
// thresholds are held at their starting values, the dearest case: in a running process
// they rise once it has freed a large block, and long values get cheaper. Goal: the
// references of one value add at most 5 ms up to 64 KiB and, past that, at most a
// second plain read; spread over many values, at most twice the plain read.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "IO/XmlReader.h"

namespace {

const std::vector<std::string>& SampleXml() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> found;
        for (const auto& item : std::filesystem::recursive_directory_iterator(DM_BENCH_GAME_DIR)) {
            if (!item.is_regular_file() || item.path().extension() != ".xml") continue;
            std::ifstream in(item.path(), std::ios::binary);
            found.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return found;
    }();
    return texts;
}

const std::vector<std::string>& LargestSampleXml() {
    static const std::vector<std::string> largest = [] {
        std::vector<std::string> one;
        for (const std::string& text : SampleXml())
            if (one.empty() || text.size() > one.front().size()) one.assign(1, text);
        return one;
    }();
    return largest;
}

size_t ReadAll(irr::io::IrrXMLReader* reader) {
    size_t nodes = 0;
    while (reader->read()) nodes += 1 + static_cast<size_t>(reader->getAttributeCount());
    return nodes;
}

void Read(benchmark::State& state, const std::vector<std::string>& texts, bool checked) {
    size_t bytes = 0;
    for (const std::string& text : texts) bytes += text.size();
    if (texts.empty()) state.SkipWithError("no sample XML: build the sample data first");
    for (auto _ : state) {
        for (const std::string& text : texts) {
            std::unique_ptr<irr::io::IrrXMLReader> reader(
                checked ? CreateXmlReaderFromString(text)
                        : irr::io::createIrrXMLReader(new irr::io::CMemoryMappedFileReadCallBack(text), true));
            benchmark::DoNotOptimize(ReadAll(reader.get()));
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["files"] = static_cast<double>(texts.size());
}

std::string Repeated(const std::string& unit, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += unit;
    return text;
}

// "&#38;" costs irrXML most: it keeps it as written, so what it copies at each one
// is as long as the raw value so far.
std::string EndingIn(size_t references, size_t length) {
    return std::string(length - 5 * references, 'x') + Repeated("&#38;", references);
}

// The documents at the bound, each built when its benchmark runs.
std::string AtTheBound(int shape) {
    const size_t cheap = kXmlCheapValueLength;
    switch (shape) {
        case 0: return "<a v=\"" + EndingIn(1024, cheap) + "\"/>";
        case 1: return "<a>" + EndingIn(1024, cheap) + "</a>";
        case 2: return "<a v=\"" + Repeated("&#38;", 3663) + "\"/>";
        case 3: return "<a v=\"" + EndingIn(1, cheap + 1) + "\"/>";
        case 4: return "<a v=\"" + EndingIn(1, 128 << 10) + "\"/>";
        default: return Repeated("<v a=\"" + Repeated("&#38;", 64) + "\"/>\n", 3276);
    }
}

const char* const kShapes[] = {
    "64 KiB value, 1024 references at its end",
    "64 KiB text, 1024 references at its end",
    "value of 3663 references only",
    "64 KiB + 1 value, 1 reference at its end",
    "128 KiB value, 1 reference at its end",
    "3276 values of 64 references",
};

double ReadMs(const std::string& document) {
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<irr::io::IrrXMLReader> reader(
        irr::io::createIrrXMLReader(new irr::io::CMemoryMappedFileReadCallBack(document), true));
    benchmark::DoNotOptimize(ReadAll(reader.get()));
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// irrXML's read of the document, and of the same with plain bytes in place of the
// references, in turn; "references_ms" is the difference.
void BM_AtTheBound(benchmark::State& state) {
    const int shape = static_cast<int>(state.range(0));
    const std::string document = AtTheBound(shape);
    std::string plain = document;
    std::replace(plain.begin(), plain.end(), '&', 'y');
    state.SetLabel(kShapes[shape]);
    if (std::unique_ptr<irr::io::IrrXMLReader>(CreateXmlReaderFromString(document)) == nullptr) {
        state.SkipWithError("refused: past the bound");
        return;
    }
    double withReferences = 0.0, withoutReferences = 0.0;
    for (auto _ : state) {
        const double ms = ReadMs(document);
        state.SetIterationTime(ms / 1000.0);
        withReferences += ms;
        withoutReferences += ReadMs(plain);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["plain_ms"] = withoutReferences / n;
    state.counters["references_ms"] = (withReferences - withoutReferences) / n;
}

void BM_SampleXmlUnchecked(benchmark::State& state) { Read(state, SampleXml(), false); }
void BM_SampleXmlChecked(benchmark::State& state) { Read(state, SampleXml(), true); }
void BM_LargestSampleXmlUnchecked(benchmark::State& state) { Read(state, LargestSampleXml(), false); }
void BM_LargestSampleXmlChecked(benchmark::State& state) { Read(state, LargestSampleXml(), true); }

}  // namespace

BENCHMARK(BM_SampleXmlUnchecked)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SampleXmlChecked)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LargestSampleXmlUnchecked)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LargestSampleXmlChecked)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AtTheBound)->DenseRange(0, 5)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Setting them holds them where they are.
    mallopt(M_MMAP_THRESHOLD, 128 << 10);
    mallopt(M_TRIM_THRESHOLD, 128 << 10);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
