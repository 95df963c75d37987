// A clip's sound output played before any of its sound has arrived: an empty source
// does not play, the clock goes on by the frame time, and the first quarter second of
// sound starts the source at its start.
#include <gtest/gtest.h>

#include "Audio/AudioDevice.h"
#include "Audio/LoopbackAudio.h"
#include "Video/OpenAL_AudioInterface.h"
#include "Video/ogv/OgvVideoClip.h"
#include "Video/ogv/VideoFixtures.h"

namespace {

using namespace videofixtures;
using Audio::LoopbackAudio;

ALint SourceValue(ALuint source, ALenum what) {
    ALint value = 0;
    alGetSourcei(source, what, &value);
    return value;
}

TEST(OpenALPlayBeforeSoundTest, TheClockRunsOnUntilTheFirstSoundStartsTheSource) {
    LoopbackAudio loopback;
    Audio::AudioDevice device;
    ASSERT_TRUE(device.IsInitialized());
    LogCapture log;
    OgvVideoManager manager(0);
    Video::OpenAL_AudioInterfaceFactory factory;
    manager.SetAudioInterfaceFactory(&factory);
    ClipDesc desc;
    desc.channels = 1;
    desc.rate = 44100;
    desc.frames = 50;  // 2 s, so the clock is not capped early
    MemorySource source(MakeClip(desc));
    OgvVideoClip* clip = manager.CreateVideoClip(&source, OgvOutputRGB);
    auto* output = dynamic_cast<Video::OpenAL_AudioInterface*>(clip->GetAudioInterface());
    ASSERT_NE(nullptr, output);
    ASSERT_FLOAT_EQ(2.0f, clip->GetDuration());

    clip->Pause();
    clip->Play();
    EXPECT_FALSE(clip->IsPaused());
    EXPECT_NE(AL_PLAYING, SourceValue(output->GetSource(), AL_SOURCE_STATE));
    for (int frame = 0; frame < 30; ++frame) {
        LoopbackAudio::Render(LoopbackAudio::kFrameSamples);
        clip->Update(1.0f / 60.0f);
    }
    EXPECT_NEAR(29.0f / 60.0f, clip->GetTimePosition(), 1e-4f) << "on by the frame time";

    std::vector<float> quarter(11025, 0.1f);
    float* channels[] = {quarter.data()};
    output->InsertData(channels, 11025);
    EXPECT_EQ(AL_PLAYING, SourceValue(output->GetSource(), AL_SOURCE_STATE));
    EXPECT_EQ(0, SourceValue(output->GetSource(), AL_SAMPLE_OFFSET)) << "the sound from its start";
    manager.DestroyVideoClip(clip);
}

}  // namespace
