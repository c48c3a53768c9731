/*
 * Opens export sessions on sample documents and checks what comes back in two ways: pictures,
 * asked for by the host's call and answered to a Listener, and sound, asked for by a Peer over a
 * socket and answered with a descriptor. Each test leaves several requests open at once, so every
 * answer has to find the one who asked. In two of the tests the session is then freed, or its
 * sound session disposed of, before those answers are taken.
 */
#include "tests/link/Peer.h"
#include "tests/support/Exporting.h"
#include "tests/support/SampleDocuments.h"

#include <gmock/gmock.h>

#include <unistd.h>

#include <cmath>
#include <numbers>

namespace nuvexatest {
namespace {

using tovikcore::Concat;

// What a session of a sequence gives the host and a peer, without the encoder.
class SequenceSessionTest : public testing::Test {
protected:
    // The listener's address goes along with the callback, and its Take later yields the answer.
    // Frame 120 is the time 120/30, four seconds in.
    static void AskForFrame(const ExportSession& inSession, int64_t inFrame, Listener& ioListener)
    {
        const Time64 time{inFrame, 30};
        NXGetFrameDataForTest(inSession.GetHandle(), &time, Listener::Callback, &ioListener);
    }

    // Members are destroyed last to first, so the engine goes while the listeners and folders
    // still exist.
    SocketFolder mSockets;
    SampleFolder mFolder;
    Listener mListeners[8];
    ExportingEngine mEngine;
};

TEST_F(SequenceSessionTest, TestFramesAskedForTogetherEachGetTheirOwnPicture)
{
    const ExportSource document(mFolder / "single-clip.json");
    const ExportSession session(mEngine, document.MakeParams(), "unused.mp4");
    for (int i = 0; i < std::ssize(mListeners); ++i)
        AskForFrame(session, 17 * i, mListeners[i]);

    for (int i = 0; i < std::ssize(mListeners); ++i) {
        const Notice notice = mListeners[i].Take();
        ASSERT_EQ(notice.status, kNXSuccess);
        EXPECT_EQ(notice.objectKind, kNXObjectVideoFrame);
        const auto frame = notice.As<NXRenderedFrameData>();
        ASSERT_EQ(std::tuple(frame.width, frame.height, frame.rowBytes, frame.dataSize),
                  std::tuple(640, 360, 2560, 921600));
        EXPECT_TRUE(frame.bottomUp);
        const auto picture =
            Picture::FromBottomRowFirst(reinterpret_cast<const uint8_t*>(notice.pixels.data()), 640, 360);
        // The second component tells the frames apart: request 1 is frame 17, 272 % 256 = 16, and
        // request 7 is frame 119, 1904 % 256 = 112.
        EXPECT_TRUE(IsNear(picture.At(320, 180), {200, 16 * 17 * i % 256, 0})) << "request " << i;
        EXPECT_TRUE(IsNear(picture.At(8, 8), kWhite));
    }
}

TEST_F(SequenceSessionTest, ATestFrameIsAnsweredWhenItsClipIsMissingOrItsSessionIsFreed)
{
    std::filesystem::remove(mFolder / "b.mov");
    const ExportSource document(mFolder / "fade-with-music.json");
    ExportSession session(mEngine, document.MakeParams(), "unused.mp4");
    AskForFrame(session, 120, mListeners[0]);
    EXPECT_EQ(mListeners[0].Take().status, kNXFailure);
    AskForFrame(session, 10, mListeners[0]);
    EXPECT_EQ(mListeners[0].Take().status, kNXSuccess);

    for (Listener& listener : mListeners)
        AskForFrame(session, 20, listener);
    // Whether a frame was rendered before this is a race, so either status will do, but each
    // listener must get an answer.
    session.Free();
    for (Listener& listener : mListeners)
        EXPECT_THAT(listener.Take().status, testing::AnyOf(kNXSuccess, kNXFailure));
}

TEST_F(SequenceSessionTest, SoundComesAtTheSequencesRateOnlyAndInConsecutiveBlocks)
{
    const ExportSource document(mFolder / "fade-with-music.json");
    NXRenderSessionParams params = document.MakeParams();
    params.sourceInfo.identifier = {};
    const ExportSession session(mEngine, params, "unused.mp4");
    Peer peer(mSockets.FindServer());
    // The rate is sent as the length of one sample in ticks: 254016000000 / 44100 = 5760000, and
    // 5292000 at 48000, both without a remainder.
    const auto create = [&](int inRate, const char* inLayout) {
        return peer.Ask("CreateAudioRenderingSession",
                        Concat(R"("","",{"audiosamplerate":{"ticksperframe":)", 254'016'000'000 / inRate,
                               R"(},"audiochannellayout":[)", inLayout, R"(]},{"value":1,"scale":4},2047)"));
    };
    const char* stereo = R"({"channellabel":100},{"channellabel":101})";
    EXPECT_THAT(create(48000, stereo), testing::StartsWith("-1 No audio for source "));
    EXPECT_THAT(create(44100, ""), testing::StartsWith("-1 No audio for source "));

    // All three are asked for at once, and outlast their session. An odd sample is left out of the block size.
    const std::string audio = create(44100, stereo);
    std::vector<std::future<tovikmarshal::Reply>> blocks;
    for (int i = 0; i < 3; ++i) {
        const std::string id = Concat('"', tovikcore::Guid::CreateUnique(), '"');
        blocks.push_back(peer.Send("GetBinaryData", id));
        peer.Send("RenderAudio", audio + ',' + id);
    }
    peer.Notify("DisposeAudioRenderingSession", audio);
    // The count starts at 11025 and runs on through all the blocks. A block of 1023 repeated or
    // out of order would be 23 or 46 samples off in a wave of 100.
    int position = 44100 / 4;
    for (auto& pending : blocks) {
        const tovikmarshal::Reply block = pending.get();
        float samples[1023][2];
        ASSERT_EQ(block.GetValue<size_t>(), sizeof samples);
        ASSERT_EQ(::pread(block.descriptor.Get(), samples, sizeof samples, 0), std::ssize(samples) * 8);
        for (const auto& [left, right] : samples) {
            ASSERT_NEAR(left, 0.5 * std::sin(2 * std::numbers::pi * position++ / 100), 1e-3) << position;
            ASSERT_EQ(left, right);
        }
    }
}

} // namespace
} // namespace nuvexatest
