// Clips whose data asks for endless work: a worker's turn and a frame's feeding of the
// sound stay bounded whatever the file says, and the work left goes on over the next
// turns. Frames late by the thousand, a seek that finds no keyframe, one placed past any
// real time, sound that never gets ahead of the clock or ends before the picture, a
// backlog of sound, headers hidden in junk, and a bisection over data without video.
// Each would have had one turn (or one frame) do all of it.
#include <gtest/gtest.h>
#include <vorbis/codec.h>

#include <cstring>
#include <utility>

#include "Video/ogv/DecodedVideoFrame.h"
#include "Video/ogv/OgvFrameQueue.h"
#include "Video/ogv/OgvGenericException.h"
#include "Video/ogv/OgvVideoClip.h"
#include "Video/ogv/OgvWorkerThread.h"
#include "Video/ogv/VideoFixtures.h"

namespace {

using namespace videofixtures;

// --- making streams ---------------------------------------------------------------------

struct Packet {
    Bytes bytes;
    int64_t granule;  // -1 for a packet that does not end a page
};

// The packets of one stream of a file, in order.
std::vector<Packet> PacketsOf(const Bytes& file, int serial) {
    std::vector<Packet> packets;
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);
    for (const Page& page : SplitPages(file)) {
        if (page.serial() != serial) continue;
        ogg_page view;
        view.header = const_cast<uint8_t*>(page.bytes.data());
        view.header_len = static_cast<long>(page.headerSize());
        view.body = view.header + page.headerSize();
        view.body_len = static_cast<long>(page.bytes.size() - page.headerSize());
        ogg_stream_pagein(&stream, &view);
        ogg_packet packet;
        while (ogg_stream_packetout(&stream, &packet) > 0)
            packets.push_back({Bytes(packet.packet, packet.packet + packet.bytes), packet.granulepos});
    }
    ogg_stream_clear(&stream);
    return packets;
}

// Pages of one stream: the first `alone` packets on a page each (the headers), then
// perPage packets to a page, each page carrying the granule of its last packet.
std::vector<Page> StreamPages(int serial, const std::vector<Packet>& packets, int alone, int perPage,
                              bool endOfStream = false) {
    std::vector<Page> pages;
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);
    auto flush = [&] {
        ogg_page page;
        while (ogg_stream_flush(&stream, &page) != 0) {
            Page p;
            soundenc::AppendPage(p.bytes, page);
            pages.push_back(std::move(p));
        }
    };
    for (size_t i = 0; i < packets.size(); ++i) {
        ogg_packet packet{};
        packet.packet = const_cast<uint8_t*>(packets[i].bytes.data());
        packet.bytes = static_cast<long>(packets[i].bytes.size());
        packet.b_o_s = i == 0;
        packet.e_o_s = endOfStream && i + 1 == packets.size();
        packet.granulepos = packets[i].granule;
        packet.packetno = static_cast<ogg_int64_t>(i);
        ogg_stream_packetin(&stream, &packet);
        if (i < size_t(alone) || (i + 1 - alone) % perPage == 0 || i + 1 == packets.size()) flush();
    }
    ogg_stream_clear(&stream);
    return pages;
}

// A change to a page's header, its checksum made to fit again.
void Refit(Page& page) { ChangeBodyByte(page, 0, page.bytes[page.headerSize()]); }

void SetGranule(Page& page, int64_t granule) {
    for (int i = 0; i < 8; ++i) page.bytes[6 + i] = static_cast<uint8_t>(uint64_t(granule) >> (8 * i));
    Refit(page);
}

void Append(std::vector<Page>& to, const std::vector<Page>& pages, size_t from = 0, size_t count = SIZE_MAX) {
    for (size_t i = from; i < pages.size() && i - from < count; ++i) to.push_back(pages[i]);
}

// Pages of a stream no clip reads, about `bytes` of them.
std::vector<Page> OtherStream(size_t bytes) {
    std::vector<Packet> packets(bytes / 4000 + 1, Packet{Bytes(4000, 0x5A), 0});
    std::vector<Page> pages = StreamPages(0x4F746872, packets, 0, 1);
    // Not a stream's start: these come after the headers.
    for (Page& page : pages) {
        page.bytes[5] &= ~2;
        Refit(page);
    }
    return pages;
}

// A Theora granule of frame index i whose keyframe is k (the stream counts from 1).
int64_t Granule(int64_t keyframe, int64_t frame) { return (keyframe + 1) << 6 | (frame - keyframe); }

// side x side pixels at 25 per second: one keyframe, then frames - 1 copies of one small
// predicted frame. The pages claim a keyframe every 64 frames, where there is none.
Bytes PredictedRun(int side, int frames) {
    videoenc::VideoFormat format;
    format.width = format.height = side;
    format.frames = 2;
    const Bytes base = videoenc::EncodeOgv(format, [](int frame, th_ycbcr_buffer planes) {
        for (int p = 0; p < 3; ++p)
            for (int y = 0; y < planes[p].height; ++y)
                std::memset(planes[p].data + y * planes[p].stride, p == 0 ? 100 : 128, planes[p].width);
        planes[0].data[frame] = 200;
    });
    const std::vector<Packet> made = PacketsOf(base, videoenc::kVideoSerial);
    EXPECT_EQ(5u, made.size()) << "three headers, a keyframe and a predicted frame";
    std::vector<Packet> packets(made.begin(), made.begin() + 4);
    packets[3].granule = Granule(0, 0);
    for (int i = 1; i < frames; ++i) packets.push_back({made[4].bytes, Granule(i / 64 * 64, i)});
    return JoinPages(StreamPages(videoenc::kVideoSerial, packets, 3, 4));
}

// The same with the last page claiming the frame `last` instead.
Bytes WithLastFrame(Bytes file, int64_t last) {
    std::vector<Page> pages = SplitPages(file);
    SetGranule(pages.back(), Granule(last, last));
    return JoinPages(pages);
}

// The Theora identification header's frame rate set to numerator / denominator.
Bytes WithFrameRate(Bytes file, uint32_t numerator, uint32_t denominator) {
    std::vector<Page> pages = SplitPages(file);
    Page& first = pages[PageOf(pages, videoenc::kVideoSerial, 0)];
    for (int i = 0; i < 4; ++i) {
        ChangeBodyByte(first, 22 + i, static_cast<uint8_t>(numerator >> (24 - 8 * i)));
        ChangeBodyByte(first, 26 + i, static_cast<uint8_t>(denominator >> (24 - 8 * i)));
    }
    return JoinPages(pages);
}

// --- a source that counts ---------------------------------------------------------------

class CountingSource : public OgvDataSource {
public:
    explicit CountingSource(Bytes bytes) : inner(std::move(bytes)) {}
    int32_t Read(void* buffer, int32_t count) override {
        const int32_t n = inner.Read(buffer, count);
        read += n;
        return n;
    }
    std::string Name() override { return inner.Name(); }
    void Seek(int32_t offset) override { inner.Seek(offset); }
    int32_t Size() override { return inner.Size(); }
    int32_t Tell() override { return inner.Tell(); }

    MemorySource inner;
    int64_t read = 0;
};

// A sound output that keeps count of the samples it was given.
class CountingOutput : public OgvAudioInterface {
public:
    using OgvAudioInterface::OgvAudioInterface;
    void InsertData(float**, int count) override { samples += count; }
    void Destroy() override {}
    int64_t samples = 0;
};

class CountingFactory : public OgvAudioInterfaceFactory {
public:
    OgvAudioInterface* CreateInstance(OgvVideoClip* clip, int channels, int frequency) override {
        last = new CountingOutput(clip, channels, frequency);
        return last;
    }
    CountingOutput* last = nullptr;
};

class OgvBoundedWorkTest : public ::testing::Test {
protected:
    OgvVideoClip* Open(OgvDataSource& source, bool loop = false, int frames = 16) {
        OgvVideoClip* clip = manager.CreateVideoClip(&source, OgvOutputRGB, frames);
        clip->SetAutoRestart(loop);
        return clip;
    }

    LogCapture log;
    OgvVideoManager manager{0};
    OgvWorkerThread worker;
};

// --- decoding ---------------------------------------------------------------------------

// 20000 frames of a megapixel, every one late: a turn decodes a few of them, the next turn
// a few more. In one turn all of them took many seconds.
TEST_F(OgvBoundedWorkTest, LateFramesAreDecodedAFewATurn) {
    MemorySource source(PredictedRun(1024, 20000));
    OgvVideoClip* clip = Open(source);
    ASSERT_EQ(20000, clip->GetNumFrames());
    clip->Update(1.0e6f);
    worker.Step();
    const int first = clip->GetNumDroppedFrames();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 100);
    EXPECT_EQ(0, clip->GetNumReadyFrames());
    EXPECT_FALSE(clip->IsEndOfFile());
    worker.Step();
    EXPECT_GT(clip->GetNumDroppedFrames(), first) << "and on in the next turn";
    EXPECT_LT(clip->GetNumDroppedFrames(), 2 * first + 2);
}

// A seek into 20000 predicted frames whose pages claim keyframes that are not there: the
// wait for a keyframe goes on over turns and ends with the data; a looping clip finds the
// keyframe at its start. No single turn skips through to the end.
TEST_F(OgvBoundedWorkTest, SeekWithoutAKeyframeWaitsOverTurns) {
    const Bytes bytes = PredictedRun(64, 20000);
    for (bool loop : {false, true}) {
        MemorySource source(bytes, "run.ogv");
        OgvVideoClip* clip = Open(source, loop);
        log.Clear();
        clip->Seek(clip->GetDuration() / 2);
        worker.Step();
        EXPECT_EQ(OgvVideoClip::kAwaitingKeyframe, clip->GetSeekTime()) << loop;
        EXPECT_FALSE(clip->IsEndOfFile()) << loop;
        EXPECT_FALSE(clip->IsRestarted()) << loop;
        int turns = 0;
        while (turns < 100 && !clip->IsEndOfFile() && !clip->IsRestarted()) ++turns, worker.Step();
        EXPECT_GT(turns, 1) << loop;
        EXPECT_EQ(0, clip->GetNumReadyFrames()) << loop;
        if (!loop) {
            EXPECT_TRUE(clip->IsEndOfFile());
            EXPECT_EQ(OgvVideoClip::kAwaitingKeyframe, clip->GetSeekTime());
        } else {
            ASSERT_TRUE(clip->IsRestarted());
            worker.Step();
            EXPECT_EQ(OgvVideoClip::kNoSeek, clip->GetSeekTime());
            EXPECT_EQ(1, clip->GetNumReadyFrames()) << "the keyframe at the start";
            // Every packet from the seek's page to the end, counted once over the turns.
            const std::vector<std::string> lines = log.Lines();
            ASSERT_EQ(1u, lines.size());
            EXPECT_EQ("run.ogv[seek]: skipped ", lines[0].substr(0, 23)) << lines[0];
            EXPECT_GT(std::stoi(lines[0].substr(23)), 9000) << lines[0];
        }
        manager.DestroyVideoClip(clip);
    }
}

// Seeks the file's numbers put far away: a clip whose end it places at 10^18 ns, one whose
// frame rate is 1/(2^32 - 1), and a seek beyond any frame an int can count. Each seek is
// made in one turn; the frames that follow come a few a turn.
TEST_F(OgvBoundedWorkTest, SeeksTheFilePlacesFarAway) {
    const Bytes run = PredictedRun(256, 4000);
    const struct {
        const char* name;
        Bytes bytes;
        float fraction;  // of the duration
    } cases[] = {
        {"end at 10^18 ns", WithLastFrame(run, 24999999999), 0.5f},
        {"a frame every 2^32 s", WithFrameRate(run, 1, 0xFFFFFFFFu), 0.5f},
        {"beyond any frame", run, 1.0e30f},
    };
    for (const auto& c : cases) {
        MemorySource source(c.bytes);
        OgvVideoClip* clip = Open(source, true);
        ASSERT_GT(clip->GetDuration(), 0.0f) << c.name;
        clip->Seek(clip->GetDuration() * c.fraction);
        worker.Step();
        EXPECT_LT(clip->GetSeekTime(), 0.0f) << c.name;
        for (int turn = 0; turn < 5; ++turn) {
            const int before = clip->GetNumDisplayedFrames() + clip->GetNumReadyFrames();
            worker.Step();
            EXPECT_LT(clip->GetNumDisplayedFrames() + clip->GetNumReadyFrames() - before, 100) << c.name;
        }
        manager.DestroyVideoClip(clip);
    }
}

// A frame count beyond an int (a 3.2.0 stream without keyframe bits, its last granule the
// largest there is) is the largest an int holds; adding one overflowed.
TEST_F(OgvBoundedWorkTest, FrameCountBeyondAnInt) {
    std::vector<Page> pages = SplitPages(SilentClip());
    Page& first = pages[PageOf(pages, videoenc::kVideoSerial, 0)];
    ChangeBodyByte(first, 9, 0);                                             // version 3.2.0
    ChangeBodyByte(first, 40, first.bytes[first.headerSize() + 40] & 0xFC);  // granule shift 0
    ChangeBodyByte(first, 41, first.bytes[first.headerSize() + 41] & 0x1F);
    SetGranule(pages.back(), INT64_MAX);
    MemorySource source(JoinPages(pages));
    OgvVideoClip* clip = Open(source);
    EXPECT_EQ(INT32_MAX, clip->GetNumFrames());
}

// --- reading and the sound --------------------------------------------------------------

// 5 MB of sound pages that stay at time 0 before the picture: a turn reads a turn's share
// of them, and the picture behind them still comes. No turn reads them all.
TEST_F(OgvBoundedWorkTest, SoundThatNeverGetsAheadIsReadATurnAtATime) {
    NullOutputFactory sound;
    manager.SetAudioInterfaceFactory(&sound);
    const std::vector<Page> mono = SplitPages(MonoClip());
    const size_t firstData = PageOf(mono, videoenc::kSoundSerial, 2) + 1;  // behind the headers
    std::vector<Packet> stuck(1300, Packet{Bytes(4000, 0x21), 0});
    std::vector<Page> pages;
    Append(pages, mono, 0, firstData);
    std::vector<Page> soundPages = StreamPages(videoenc::kSoundSerial, stuck, 0, 1);
    for (size_t i = 0; i < soundPages.size(); ++i) {
        soundPages[i].bytes[5] = 0;                             // no start, no end
        soundPages[i].bytes[18] = static_cast<uint8_t>(i + 3);  // after the header pages
        Refit(soundPages[i]);
    }
    Append(pages, soundPages);
    Append(pages, mono, firstData);
    CountingSource source(JoinPages(pages));
    ASSERT_GT(source.Size(), 5000000);
    OgvVideoClip* clip = Open(source);
    ASSERT_NE(nullptr, clip->GetAudioInterface());
    worker.Step();
    EXPECT_EQ(0, clip->GetNumReadyFrames());
    EXPECT_LT(source.inner.Tell(), source.Size()) << "not read to the end in one turn";
    for (int turn = 0; turn < 20 && !clip->IsEndOfFile(); ++turn) worker.Step();
    EXPECT_EQ(12, clip->GetNumReadyFrames());
}

// Sound half a second long under a picture of four: a looping clip shows all 100 frames
// before it starts again. Once the sound has ended, nothing reads on for it: the frames
// still to come stay in the file for the turns that decode them.
TEST_F(OgvBoundedWorkTest, SoundEndingBeforeThePictureKeepsEveryFrame) {
    NullOutputFactory sound;
    manager.SetAudioInterfaceFactory(&sound);
    ClipDesc desc;
    desc.frames = 100;
    desc.keyframeInterval = 16;
    desc.channels = 1;
    desc.soundSeconds = 0.5;
    MemorySource source(MakeClip(desc));
    OgvVideoClip* clip = Open(source, true, 128);
    ASSERT_NE(nullptr, clip->GetAudioInterface());
    for (int turn = 0; turn < 300 && !clip->IsRestarted(); ++turn) worker.Step();
    ASSERT_TRUE(clip->IsRestarted());
    std::vector<float> times;
    for (DecodedVideoFrame* frame; (frame = clip->GetFrameQueue()->GetFirstAvailableFrame()) != nullptr;) {
        if (!times.empty() && frame->GetTime() < times.back()) break;  // the next loop
        times.push_back(frame->GetTime());
        clip->PopFrame();
    }
    ASSERT_EQ(100u, times.size());
    EXPECT_FLOAT_EQ(4.0f, times.back());
}

// 30 s of sound read ahead of a clock far on: one frame's feeding synthesizes a part of
// it, the next frames the rest.
TEST_F(OgvBoundedWorkTest, ABacklogOfSoundIsFedOverFrames) {
    CountingFactory sound;
    manager.SetAudioInterfaceFactory(&sound);
    ClipDesc desc;
    desc.keyframeInterval = 64;
    desc.channels = 1;
    desc.soundSeconds = 30.0;
    MemorySource source(MakeClip(desc));
    OgvVideoClip* clip = Open(source);
    ASSERT_NE(nullptr, sound.last);
    clip->Update(100.0f);
    for (int turn = 0; turn < 20 && !clip->IsEndOfFile(); ++turn) worker.Step();
    ASSERT_TRUE(clip->IsEndOfFile());
    clip->DecodeAudio();
    const int64_t first = sound.last->samples;
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 22050 * 15) << "not half of the 30 s at once";
    for (int frame = 0; frame < 10; ++frame) clip->DecodeAudio();
    EXPECT_NEAR(double(22050 * 30), double(sound.last->samples), 2048.0) << "all of it over the frames";
}

// A looping clip whose sound was read far ahead rewinds with the end of it synthesized,
// not all of it, and goes on into the next loop. 200000 copies of one sound packet made
// the rewind seconds long.
TEST_F(OgvBoundedWorkTest, RewindAfterABacklogOfSound) {
    NullOutputFactory sound;
    manager.SetAudioInterfaceFactory(&sound);
    const std::vector<Page> mono = SplitPages(MonoClip());
    std::vector<Packet> audio = PacketsOf(MonoClip(), videoenc::kSoundSerial);
    ASSERT_GT(audio.size(), 10u);
    // One long block of sound, over and over; the headers first.
    const Bytes block = audio[audio.size() / 2].bytes;
    audio.resize(3);
    for (int i = 0; i < 200000; ++i) audio.push_back({block, int64_t(i + 1) * 1024});
    std::vector<Page> soundPages = StreamPages(videoenc::kSoundSerial, audio, 3, 64, true);
    std::vector<Page> pages;
    for (const Page& page : mono) {
        if (page.serial() == videoenc::kVideoSerial) pages.push_back(page);
        if (pages.size() == 1) pages.push_back(soundPages[0]);  // both start pages first
    }
    const size_t videoHeaders = PageOf(pages, videoenc::kVideoSerial, 2) + 1;
    pages.insert(pages.begin() + long(videoHeaders), soundPages.begin() + 1, soundPages.begin() + 3);
    Append(pages, soundPages, 3);
    MemorySource source(JoinPages(pages));
    OgvVideoClip* clip = Open(source, true);
    ASSERT_NE(nullptr, clip->GetAudioInterface());
    clip->Update(1.0e6f);
    for (int turn = 0; turn < 40 && !clip->IsRestarted(); ++turn) worker.Step();
    ASSERT_TRUE(clip->IsRestarted());
    for (int turn = 0; turn < 4; ++turn) worker.Step();
    EXPECT_GT(clip->GetNumReadyFrames(), 0) << "the next loop's frames";
}

// --- headers ----------------------------------------------------------------------------

// Headers looked for in data without pages, among more start pages than a clip has, and
// behind the first header where the rest is junk: the search ends within a few pages'
// length, under a million bytes read of up to four.
TEST_F(OgvBoundedWorkTest, HeadersAreLookedForNear) {
    Bytes starts;
    for (int serial = 1; starts.size() < 1500000; ++serial) {
        std::vector<Page> one = StreamPages(serial, {Packet{Bytes(1, 'x'), 0}}, 1, 1);
        starts.insert(starts.end(), one[0].bytes.begin(), one[0].bytes.end());
    }
    Bytes junkBehind = SplitPages(SilentClip())[0].bytes;
    junkBehind.resize(4000000, 'x');
    const struct {
        const char* name;
        Bytes bytes;
        std::string error;  // the exception's text from its "] - ", or no clip
    } cases[] = {
        {"4 MB without a page", Bytes(4000000, 'x'), ""},
        {"1.5 MB of start pages", starts, ""},
        {"junk behind the first header", junkBehind, "] - no Ogg page in 131072 bytes of the headers"},
    };
    for (const auto& c : cases) {
        CountingSource source(c.bytes);
        std::string error;
        try {
            OgvVideoClip* clip = manager.CreateVideoClip(&source, OgvOutputRGB);
            EXPECT_FALSE(clip->HasDecoder()) << c.name;
            manager.DestroyVideoClip(clip);
        } catch (_OgvGenericException& e) {
            error = e.GetText().substr(e.GetText().find("] - "));
        }
        EXPECT_EQ(c.error, error) << c.name;
        EXPECT_LT(source.read, 1000000) << c.name;
    }
}

// --- seeking ----------------------------------------------------------------------------

// A seek into 12 MB of another stream's pages, between the clip's frames and a last page
// that claims a millionth frame, with sound that never reaches the time: the bisection
// reads the pages in its interval and stops when it no longer shrinks, the search for the
// sound a turn's share. The whole seek reads fewer bytes than four times the file.
TEST_F(OgvBoundedWorkTest, SeekOverDataWithoutVideo) {
    NullOutputFactory sound;
    manager.SetAudioInterfaceFactory(&sound);
    std::vector<Page> pages = SplitPages(MonoClip());
    Append(pages, OtherStream(12000000));
    Page last = pages[PageOf(pages, videoenc::kVideoSerial, 3)];
    last.bytes[18] = 100;  // a later page of the stream
    SetGranule(last, Granule(999999, 999999));
    pages.push_back(last);
    CountingSource source(JoinPages(pages));
    OgvVideoClip* clip = Open(source);
    ASSERT_EQ(1000000, clip->GetNumFrames());
    ASSERT_NE(nullptr, clip->GetAudioInterface());
    source.read = 0;
    clip->Seek(20000.0f);
    worker.Step();
    EXPECT_LT(clip->GetSeekTime(), 0.0f);
    EXPECT_FLOAT_EQ(20000.0f, clip->GetTimePosition());
    EXPECT_LT(source.read, 4 * int64_t(source.Size()));
}

}  // namespace
