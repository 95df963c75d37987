/*
 * Tests of the Ogg Vorbis sample handler: sample conversion, reading the whole file or through two
 * buffers, length from the size comment, restarting and continuing, seeking, a decoding position
 * shared by requesters, unusable or damaged files, and waiting for reads still in flight. Each
 * test encodes a sound in code, writes it to a temporary directory and opens it through
 * HandlerRef. It polls the header with WaitForHeader before any read, because ReadFrames reads the
 * channel count from it. The output is compared with slices of ReferenceDecode, and ReadControl is
 * installed where reads must fail or be held.
 */
#include "Audio/CSSampleHandlerOGG.h"
#include "AudioFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace audiotest;

namespace {

// The comments are passed to the encoder as Vorbis comment strings, so tests can put any "size="
// value into a file.
std::vector<uint8_t> Encode(const std::vector<float>& pcm, int channels, long rate, std::vector<std::string> comments,
                            float quality = 0.3f) {
    return soundenc::EncodeOggVorbis(pcm, channels, rate, quality, comments);
}

// About 100,000 bytes: above the whole-file limit, below the limit with the priority byte.
const std::vector<uint8_t>& MediumFile() {
    // Built once and shared by every test: five seconds of stereo with noise 0.1 at quality 0.4,
    // with "size=5000".
    static const std::vector<uint8_t> file =
        Encode(TestSignal(kRate * 5, 2, kRate, 7, 0.1f), 2, kRate, {"size=5000"}, 0.4f);
    return file;
}

// Well under 65,536 bytes.
const std::vector<uint8_t>& SmallFile() {
    // One second of mono at the default noise and quality, with "size=1000".
    static const std::vector<uint8_t> file = Encode(TestSignal(kRate, 1, kRate), 1, kRate, {"size=1000"});
    return file;
}

// Reads frames through the handler in chunks as a playing stream does; `failed` tells
// whether any of the chunks was reported failed.
std::vector<int16_t> ReadFrames(CSSampleHandler* handler, uint32_t first, uint32_t count, uint32_t chunk = 16384,
                                bool* failed = nullptr) {
    // Precondition: the header must already parse, or this dereferences null; each caller waits
    // with WaitForHeader first.
    const uint32_t channels = handler->ParseHeader()->channels;
    // Filled with 0x5A5A rather than zero, so frames the handler never wrote stand apart from the
    // silence it writes after the stream's end.
    std::vector<int16_t> out(static_cast<size_t>(count) * channels, 0x5A5A);
    if (failed) *failed = false;
    for (uint32_t done = 0; done < count;) {
        const uint32_t n = std::min(chunk, count - done);
        // Every chunk uses the same key, &out, and asks for the frame after the previous chunk.
        // `failed` stays set once any chunk reports failure.
        handler->RequestRead(out.data() + static_cast<size_t>(done) * channels, first + done, n, &out);
        if (failed && handler->HasRequestFailed(&out)) *failed = true;
        done += n;
    }
    return out;
}

// Samples past the end of pcm come out as zero. For example, Slice(reference, frames, 4410, 2) is
// 8820 zeros, which matches the silence the handler gives after the stream.
std::vector<int16_t> Slice(const std::vector<int16_t>& pcm, size_t firstFrame, size_t frames, int channels) {
    std::vector<int16_t> out(frames * channels, 0);
    for (size_t i = 0; i < frames * channels; ++i) {
        const size_t at = firstFrame * channels + i;
        if (at < pcm.size()) out[i] = pcm[at];
    }
    return out;
}

}  // namespace

// 0.5 giving 16382 and -0.5 giving -16382 show truncation toward zero. Out-of-range input,
// infinity included, clamps to the uneven limits 32766 and -32767, and NaN gives 0.
TEST(OggHandler, SamplesAreScaledTruncatedAndClamped) {
    const struct {
        float in;
        int16_t out;
    } cases[] = {{1.0f, 32765},
                 {-1.0f, -32765},
                 {1.5f, 32766},
                 {-1.5f, -32767},
                 {0.0f, 0},
                 {0.5f, 16382},
                 {-0.5f, -16382},
                 {std::numeric_limits<float>::infinity(), 32766},
                 {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases) EXPECT_EQ(c.out, CSSampleHandlerOGG::ConvertSample(c.in)) << c.in;
}

TEST(OggHandler, SmallFilesAreReadWholeAndLargerOnesThroughTwoBuffers) {
    // These size bounds make the cases below meaningful: 65536 bytes appears to be the whole-file
    // limit, and 131072 bytes the limit with priority 1.
    ASSERT_LT(SmallFile().size(), 65536u);
    ASSERT_GT(MediumFile().size(), 65536u);
    ASSERT_LE(MediumFile().size(), 131072u);
    TempDir dir;
    int channels = 0;
    const std::vector<int16_t> reference = ReferenceDecode(MediumFile(), &channels);
    const size_t frames = reference.size() / 2;

    const struct {
        const std::vector<uint8_t>* file;
        uint8_t priority;
        bool whole;
    } cases[] = {{&SmallFile(), 0, true}, {&MediumFile(), 0, false}, {&MediumFile(), 1, true}};
    for (const auto& c : cases) {
        HandlerRef handler(dir.Write("m.ogg", *c.file), c.priority);
        const SampleFormat* format = WaitForHeader(handler.get());
        ASSERT_NE(nullptr, format);
        auto* ogg = static_cast<CSSampleHandlerOGG*>(handler.get());
        EXPECT_EQ(c.whole, ogg->IsWholeFile());
        // For the small file only the whole-file choice is checked.
        if (c.file != &MediumFile()) continue;

        // The whole stream, then silence for every frame requested after it.
        EXPECT_EQ(2u, format->channels);
        EXPECT_EQ(16u, format->bitsPerSample);
        // "size=5000" with no looping gives 5 s plus half a second: 22050 + 220500 = 242550
        // frames.
        EXPECT_EQ(static_cast<uint32_t>(kRate / 2 + 5 * kRate), format->frameCount);
        const std::vector<int16_t> pcm = ReadFrames(handler.get(), 0, format->frameCount);
        // frameCount is larger than the decoded stream (checked next), so the tail of the
        // comparison is the zero padding from Slice against the handler's silence.
        EXPECT_EQ(Slice(reference, 0, format->frameCount, 2), pcm) << "priority " << int(c.priority);
        EXPECT_LT(frames, format->frameCount);
        EXPECT_TRUE(handler->IsAtEnd());
    }
}

TEST(OggHandler, LengthComesFromTheLastSizeComment) {
    TempDir dir;
    const std::vector<float> mono = TestSignal(2000, 1, kRate);
    const struct {
        std::vector<std::string> comments;
        long rate;
        uint8_t looping;
        uint32_t frames;
    } cases[] = {
        {{"size=12000"}, 44100, 0, 551250}, {{"size=12000"}, 44100, 1, 529200},
        {{}, 22050, 0, 79380000},           {{"TITLE=x", "size=500", "size=12000"}, 44100, 0, 551250},
        {{"size=abc"}, 22050, 0, 79380000}, {{"Size=12000"}, 22050, 0, 79380000},
    };
    // Expected lengths: "size=12000" at 44100 gives 12.5 s = 551250 frames without looping and
    // exactly 12 s = 529200 with looping. With no usable size (absent, non-numeric, or "Size" with
    // a capital) the cases expect 79380000 frames at 22050, that is 3600 s. Only the last "size="
    // comment counts.
    for (const auto& c : cases) {
        HandlerRef handler(dir.Write("l.ogg", Encode(mono, 1, c.rate, c.comments)), 0, c.looping);
        const SampleFormat* format = WaitForHeader(handler.get());
        ASSERT_NE(nullptr, format);
        EXPECT_EQ(c.frames, format->frameCount) << (c.comments.empty() ? "" : c.comments.back());
        EXPECT_EQ(static_cast<uint32_t>(c.rate), format->rate);
    }
}

TEST(OggHandler, RequestForFrameZeroRestartsOthersContinue) {
    TempDir dir;
    const std::vector<int16_t> reference = ReferenceDecode(MediumFile());
    for (uint8_t looping : {0, 1}) {
        HandlerRef handler(dir.Write("m.ogg", MediumFile()), 0, looping);
        ASSERT_NE(nullptr, WaitForHeader(handler.get()));
        EXPECT_EQ(Slice(reference, 0, 2000, 2), ReadFrames(handler.get(), 0, 2000));
        // Not frame 0: continues where decoding stands, whatever frame was asked for.
        EXPECT_EQ(Slice(reference, 2000, 3000, 2), ReadFrames(handler.get(), 5000, 3000));
        // Installed after the first reads, so ReadsAtZero counts only the restart below.
        ReadControl control;
        EXPECT_EQ(Slice(reference, 0, 2000, 2), ReadFrames(handler.get(), 0, 2000));
        // A looping handler keeps the first 32 KiB and does not read them again.
        EXPECT_EQ(looping ? 0 : 1, ReadControl::ReadsAtZero()) << int(looping);
    }
}

TEST(OggHandler, SeekDecodesForwardWithoutOutputOrStartsOver) {
    TempDir dir;
    const std::vector<int16_t> reference = ReferenceDecode(MediumFile());
    HandlerRef handler(dir.Write("m.ogg", MediumFile()));
    ASSERT_NE(nullptr, WaitForHeader(handler.get()));
    auto* ogg = static_cast<CSSampleHandlerOGG*>(handler.get());

    // Seeking forward decodes without output, and the decoded frame count lands exactly on the
    // target.
    EXPECT_EQ(1000u, handler->SeekTo(1000));
    EXPECT_EQ(1000u, ogg->GetDecodedFrames());
    // A second seek to the position already reached returns the same frame.
    EXPECT_EQ(1000u, handler->SeekTo(1000));
    EXPECT_EQ(Slice(reference, 1000, 500, 2), ReadFrames(handler.get(), 1000, 500));
    // A seek to frame 0 starts over, which the following read from the stream's start confirms.
    EXPECT_EQ(0u, handler->SeekTo(0));
    EXPECT_EQ(Slice(reference, 0, 500, 2), ReadFrames(handler.get(), 0, 500));
    // Past the end: stops where the stream ends.
    EXPECT_EQ(reference.size() / 2, handler->SeekTo(50000000));
}

TEST(OggHandler, TwoRequestersShareOneDecodingPosition) {
    TempDir dir;
    const std::vector<int16_t> reference = ReferenceDecode(MediumFile());
    HandlerRef handler(dir.Write("m.ogg", MediumFile()));
    ASSERT_NE(nullptr, WaitForHeader(handler.get()));
    // Only the addresses matter: two distinct objects give two distinct request keys.
    const int first = 0, second = 0;
    std::vector<int16_t> a(2000 * 2), b(2000 * 2);
    handler->RequestRead(a.data(), 0, 2000, &first);
    handler->RequestRead(b.data(), 0, 2000, &second);  // restarts decoding under the first
    // Not frame 0, so this continues from where b's request left decoding, frame 2000, not from
    // where a stopped.
    handler->RequestRead(a.data(), 2000, 2000, &first);
    EXPECT_TRUE(handler->IsRequestDone(&first));
    EXPECT_EQ(Slice(reference, 0, 2000, 2), b);
    EXPECT_EQ(Slice(reference, 2000, 2000, 2), a);
}

TEST(OggHandler, LongSilenceThatOverflowsTheRingLosesNothing) {
    // Digital silence encodes into tiny packets: one 4 KiB feed decodes to more frames than
    // the ring holds.
    std::vector<float> pcm(static_cast<size_t>(kRate) * 2 * 12, 0.0f);
    const std::vector<float> tone = TestSignal(kRate, 2, kRate);
    // One second of tone placed six seconds into twelve seconds of silence, so the silence before
    // it feeds many frames at once.
    std::copy(tone.begin(), tone.end(), pcm.begin() + kRate * 2 * 6);
    const std::vector<uint8_t> file = Encode(pcm, 2, kRate, {"size=12000"});
    const std::vector<int16_t> reference = ReferenceDecode(file);
    TempDir dir;
    HandlerRef handler(dir.Write("s.ogg", file));
    const SampleFormat* format = WaitForHeader(handler.get());
    ASSERT_NE(nullptr, format);
    const uint32_t frames = static_cast<uint32_t>(reference.size() / 2);
    // Each pass asks for frame 0 and restarts. 100000 frames per request exercises a single
    // request far larger than one feed's output.
    for (uint32_t chunk : {16384u, 100000u}) {
        EXPECT_EQ(reference, ReadFrames(handler.get(), 0, frames, chunk)) << chunk;
    }
}

TEST(OggHandler, UnusableFilesCloseTheHandler) {
    TempDir dir;
    std::mt19937 random(3);
    std::vector<uint8_t> noise(100000);
    for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
    // Six channels patched into a valid file. The reference decoder accepts it, so the rejection
    // below comes from the handler itself.
    const std::vector<uint8_t> sixChannels = WithChannelCount(SmallFile(), 6);
    int channels = 0;
    ReferenceDecode(sixChannels, &channels);
    ASSERT_EQ(6, channels);  // libvorbis accepts its headers
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"random bytes", noise},
        {"random small file", std::vector<uint8_t>(noise.begin(), noise.begin() + 3000)},
        {"cut inside the headers", std::vector<uint8_t>(MediumFile().begin(), MediumFile().begin() + 1500)},
        {"six channels", sixChannels},
    };
    for (const auto& c : cases) {
        HandlerRef handler(dir.Write("bad.ogg", c.bytes));
        EXPECT_EQ(nullptr, WaitForHeader(handler.get())) << c.name;
        EXPECT_FALSE(handler->IsOpen()) << c.name;
        std::vector<int16_t> pcm(100, 7);
        handler->RequestRead(pcm.data(), 0, 50, &pcm);
        // A closed handler leaves the buffer untouched: all 7s, both the 50 requested stereo
        // frames and the rest.
        EXPECT_EQ(std::vector<int16_t>(100, 7), pcm) << c.name;
    }
}

TEST(OggHandler, DamagedStreamsEndWithoutHanging) {
    TempDir dir;
    const std::vector<uint8_t>& file = MediumFile();
    const std::vector<int16_t> reference = ReferenceDecode(file);
    const uint32_t frames = static_cast<uint32_t>(reference.size() / 2);

    // Cut in the middle: what is there, then silence. The file ends; no read failed.
    bool failed = true;
    {
        const std::vector<uint8_t> cut(file.begin(), file.begin() + 80000);
        const std::vector<int16_t> partial = ReferenceDecode(cut);
        HandlerRef handler(dir.Write("cut.ogg", cut));
        ASSERT_NE(nullptr, WaitForHeader(handler.get()));
        const std::vector<int16_t> pcm = ReadFrames(handler.get(), 0, frames, 16384, &failed);
        EXPECT_EQ(Slice(partial, 0, frames, 2), pcm);
        EXPECT_TRUE(handler->IsAtEnd());
        EXPECT_FALSE(failed);
    }
    // A page missing in the middle: the handler closes during the request.
    {
        std::vector<uint8_t> gap = file;
        // Finds the first page boundary at or after byte 60000. The search for the next one starts
        // four bytes on, so it cannot match the same page.
        size_t page = 60000;
        while (std::memcmp(&gap[page], "OggS", 4) != 0) ++page;
        size_t next = page + 4;
        while (std::memcmp(&gap[next], "OggS", 4) != 0) ++next;
        // Removes exactly one whole page.
        gap.erase(gap.begin() + page, gap.begin() + next);
        HandlerRef handler(dir.Write("gap.ogg", gap));
        ASSERT_NE(nullptr, WaitForHeader(handler.get()));
        ReadFrames(handler.get(), 0, frames, 16384, &failed);
        EXPECT_FALSE(handler->IsOpen());
        EXPECT_TRUE(failed);
    }
    // A file read that fails after it was issued ends the stream.
    {
        // Reads at or past byte 70000 fail, and a read that spans it delivers only the bytes
        // before it.
        ReadControl control(70000);
        HandlerRef handler(dir.Write("fail.ogg", file));
        ASSERT_NE(nullptr, WaitForHeader(handler.get()));
        const std::vector<int16_t> pcm = ReadFrames(handler.get(), 0, frames, 16384, &failed);
        EXPECT_TRUE(handler->IsAtEnd());
        // Only the first 1000 frames are compared, because the audio after the failure depends on
        // where the failed read lands.
        EXPECT_EQ(Slice(reference, 0, 1000, 2), Slice(pcm, 0, 1000, 2));
        EXPECT_TRUE(failed);
        // Decoding from the start again begins a new pass: the failure is behind it.
        std::vector<int16_t> first(2000);
        handler->RequestRead(first.data(), 0, 1000, &first);
        EXPECT_FALSE(handler->HasRequestFailed(&first));
        EXPECT_EQ(Slice(reference, 0, 1000, 2), first);
    }
}

// A page of another logical stream that claims the end of its stream, put between the
// sound's pages: the stream state refuses it, and the sound plays on to its own end.
TEST(OggHandler, AnEndOfStreamOnAnotherStreamsPageIsPassedOver) {
    const std::vector<uint8_t>& file = MediumFile();
    const std::vector<int16_t> reference = ReferenceDecode(file);
    const uint32_t frames = static_cast<uint32_t>(reference.size() / 2);
    // Finds the first page at or after byte 40000, and the next boundary after it, to copy that
    // page.
    size_t at = 40000;
    while (std::memcmp(&file[at], "OggS", 4) != 0) ++at;
    size_t next = at + 4;
    while (std::memcmp(&file[next], "OggS", 4) != 0) ++next;
    std::vector<uint8_t> stray(file.begin() + at, file.begin() + next);
    // Byte 5 is the page's header-type flags; 0x04 marks end of stream.
    stray[5] |= 0x04;  // end of stream
    // The serial number starts at byte 14; incrementing its low byte gives a different stream.
    ++stray[14];       // another serial number
    ogg_page page;
    page.header = stray.data();
    page.header_len = 27 + stray[26];
    page.body = stray.data() + page.header_len;
    // The slice is exactly one page, so the body is everything after the header and segment table.
    page.body_len = static_cast<long>(stray.size()) - page.header_len;
    // The checksum must match the changed header, or the page would be dropped as corrupt rather
    // than passed over.
    ogg_page_checksum_set(&page);
    std::vector<uint8_t> mixed = file;
    mixed.insert(mixed.begin() + at, stray.begin(), stray.end());
    // ReferenceDecode checks ogg_page_eos on every page whatever its serial number, so it stops
    // early here.
    ASSERT_LT(ReferenceDecode(mixed).size(), reference.size()) << "a reader that heeds every page's flag stops there";

    TempDir dir;
    // Priority 0 reads through two buffers and priority 1 reads the whole file, so both reading
    // paths meet the stray page.
    for (uint8_t priority : {0, 1}) {
        HandlerRef handler(dir.Write("mixed.ogg", mixed), priority);
        ASSERT_NE(nullptr, WaitForHeader(handler.get()));
        // A tenth of a second more: silence after the sound's own end.
        EXPECT_EQ(Slice(reference, 0, frames + 4410, 2), ReadFrames(handler.get(), 0, frames + 4410))
            << "priority " << int(priority);
        EXPECT_TRUE(handler->IsAtEnd());
    }
}

TEST(OggHandler, DecodingWaitsForTheNextBufferStillInFlight) {
    TempDir dir;
    const std::vector<int16_t> reference = ReferenceDecode(MediumFile());
    // The first 32768 bytes arrive; every read that starts at or past that offset waits for
    // Release.
    ReadControl control(UINT64_MAX, 32768);  // the second buffer and all later ones are held
    HandlerRef handler(dir.Write("m.ogg", MediumFile()));
    ASSERT_NE(nullptr, WaitForHeader(handler.get()));
    std::thread releaser([&control] {
        // Releases after 30 ms, so decoding hits the held buffer and must wait rather than end or
        // return silence.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        control.Release();
    });
    const uint32_t frames = static_cast<uint32_t>(reference.size() / 2);
    const std::vector<int16_t> pcm = ReadFrames(handler.get(), 0, frames);
    // Joined before the comparison, so the holding thread is done before pcm is judged.
    releaser.join();
    EXPECT_EQ(reference, pcm);
}
