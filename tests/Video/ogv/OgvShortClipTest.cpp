// A clip whose data the header pass has already read to the end: the pages it left in
// the sync state are decoded before more data is asked for, so every frame still comes
// (asking first would meet the end of the data and decode nothing).
#include <gtest/gtest.h>

#include "Video/ogv/DecodedVideoFrame.h"
#include "Video/ogv/OgvFrameQueue.h"
#include "Video/ogv/OgvVideoClip.h"
#include "Video/ogv/OgvWorkerThread.h"
#include "Video/ogv/VideoFixtures.h"

namespace {

using namespace videofixtures;

TEST(OgvShortClipTest, PagesTheHeaderPassReadAreDecodedFirst) {
    LogCapture log;
    OgvVideoManager manager(0);
    OgvWorkerThread worker;
    MemorySource source(SilentClip());
    OgvVideoClip* clip = manager.CreateVideoClip(&source, OgvOutputRGB);
    Bytes rest(1);
    ASSERT_EQ(0, source.Read(rest.data(), 1)) << "the set-up read the whole file";
    for (int turn = 0; turn < 20 && !clip->IsEndOfFile(); ++turn) worker.Step();
    EXPECT_TRUE(clip->IsEndOfFile());
    EXPECT_EQ(12, clip->GetNumReadyFrames());
    DecodedVideoFrame* first = clip->GetFrameQueue()->GetFirstAvailableFrame();
    ASSERT_NE(nullptr, first);
    EXPECT_FLOAT_EQ(1 / 25.0f, first->GetTime());
}

}  // namespace
