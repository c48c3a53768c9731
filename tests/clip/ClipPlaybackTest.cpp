/*
 * Opens real media files as clips and binds them to a Playback that plays nothing and keeps what
 * it is handed. The fixture installs it as the factory and starts an engine. Open waits until the
 * clip has reported success, and Bind sets up the renderers, waits for the ready notice and
 * creates the player. At that point the clip passes its sources or its sequence to Playback, where
 * the tests look at them.
 */
#include "engine/NuvexaIF.h"
#include "model/base/BoundPlayer.h"
#include "model/base/PlaybackFactory.h"
#include "model/base/SequenceThread.h"
#include "model/clip/NXClip.h"
#include "model/sequence/NXSequence.h"
#include "tests/clip/ClipMedia.h"
#include "tests/support/Engine.h"

namespace nuvexatest {
namespace {

using namespace ::NuvexaIF;
using Engine = ::NuvexaIF::NuvexaIF;
using Session = std::shared_ptr<SequenceRenderSession>;

// Stands where playback does, and records what the clip hands it.
struct Playback final : BoundPlayer, PlaybackFactory {
    // Bind waits on this mailbox, so a notice may come from any thread.
    void NotifyIfReady(bool inForce) override { readyNotices.Put(inForce); }
    void NotifyBinding(NXStatusEnum) override {}
    void NotifyHost(NXStatusEnum, const Time64&) override {}
    void UpdateInterpolator() override {}
    void Unbind(const NXBaseSequence&) override { unbindings.Put(true); }
    bool IsAudioOnly() const override { return false; }
    bool UsesSoftwareDevice() const override { return false; }

    // Like a real session, it holds its sequence.
    Session CreateVideoRenderSession(std::shared_ptr<NXSequence> inSequence,
                                     std::shared_ptr<ClipVideoRenderOptions>) override
    {
        return {inSequence, nullptr};
    }
    Session CreateAudioRenderSession(std::shared_ptr<NXSequence>, std::shared_ptr<ClipAudioRenderOptions>,
                                     uint64_t) override
    {
        return {};
    }
    std::shared_ptr<ClipRenderer> CreateClipAudioRenderer(const std::shared_ptr<ClipEntry>&, SequenceRenderSession&,
                                                          const vantrel::AudioRenderOptions&, uint64_t) override
    {
        return {};
    }
    std::shared_ptr<ClipRenderer> CreateClipVideoRenderer(const std::shared_ptr<ClipEntry>&, SequenceRenderSession&,
                                                          uint64_t) override
    {
        return {};
    }
    std::shared_ptr<tovikplayer::Player> CreateSequencePlayer(const std::shared_ptr<NXSequence>& inSequence,
                                                              bool) override
    {
        sequence = inSequence;
        return {};
    }
    std::shared_ptr<tovikplayer::Player> CreateClipPlayer(const ClipPlayerSources& inSources) override
    {
        sources = inSources;
        return {};
    }

    Mailbox<bool> readyNotices;
    Mailbox<bool> unbindings;
    // Weak, so that recording the sequence does not keep it alive. The tests ask whether it has
    // gone.
    std::weak_ptr<NXSequence> sequence;
    ClipPlayerSources sources;
};

class ClipPlayback : public testing::Test {
protected:
    ClipPlayback()
    {
        // The factory is passed as a plain pointer, so mPlayback must outlive its use. The
        // destructor clears the pointer before the members go.
        SetPlaybackFactory(mPlayback.get());
        Engine::Create({Listener::Callback, &mNotices}, [](const std::u16string&, double) {})->CreateMediaServer(0);
        mNotices.Await(kNXSuccess);
    }

    ~ClipPlayback() override
    {
        // Stops the sequence thread first, then destroys the engine, and takes the factory away
        // last, so that neither finds it gone while ending.
        StopSequenceThread();
        Engine::Destroy();
        SetPlaybackFactory(nullptr);
    }

    std::shared_ptr<NXClip> Open(const Path& inPath)
    {
        const auto clip = std::make_shared<NXClip>(Listener::Callback, &mNotices);
        clip->Open(tovikcore::File(inPath.string()), false);
        // The success notice tells that the file has been opened, so the player is set on a clip
        // that is ready for it.
        mNotices.Await(kNXSuccess);
        clip->SetPlayer(mPlayback);
        return clip;
    }

    // Null options bind the clip for sound alone: no video renderers are made, and CreatePlayer is
    // given true.
    void Bind(NXClip& ioClip, const NXPlayerOptions* inOptions)
    {
        ioClip.SetupRenderers(inOptions, {0, 0, 640, 360}, 0);
        // Waits for this binding's notice and uses it up, so the next Bind waits for its own.
        mPlayback->readyNotices.Take();
        EXPECT_TRUE(ioClip.RendersReady());
        ioClip.CreatePlayer(!inOptions);
    }

    Listener mNotices;
    const std::shared_ptr<Playback> mPlayback = std::make_shared<Playback>();
};

TEST_F(ClipPlayback, NothingSurvivesIntoTheNextBinding)
{
    const auto clip = Open(
        MakeMedia("clip-wide.mpg", "-f lavfi -i testsrc2=s=1280x720:d=0.2 -f lavfi -i sine=d=0.2 -c:v mpeg2video"));
    // A reference, so after each Bind it shows what that binding handed over.
    const ClipPlayerSources& sources = mPlayback->sources;
    EXPECT_FALSE(clip->RendersReady());

    const NXPlayerOptions options{};
    Bind(*clip, &options);
    EXPECT_TRUE(sources.audioRenderer && sources.nativeVideoRenderer && sources.bgraVideoRenderer);
    EXPECT_TRUE(clip->IsHorizontalDownsampleOnly());

    // The first binding left video renderers and the downsampling choice behind. Binding again
    // without options must clear both and still bring a renderer for the sound.
    Bind(*clip, nullptr);
    EXPECT_TRUE(sources.audioRenderer && !sources.nativeVideoRenderer && !sources.bgraVideoRenderer);
    EXPECT_FALSE(clip->IsHorizontalDownsampleOnly());
}

TEST_F(ClipPlayback, SoundPlaysThroughASequenceThatGoesWithTheClip)
{
    // Not const, unlike in the test above, because the clip is given up below.
    auto clip = Open(MakeSound());
    Bind(*clip, nullptr);
    const std::weak_ptr<NXSequence> first = mPlayback->sequence;
    // The test holds just a weak pointer, so something on the clip's side must be keeping the
    // sequence alive.
    ASSERT_FALSE(first.expired());
    EXPECT_EQ(first.lock()->GetDuration(), tovikmediatypes::RatioTime(3, 2));
    // The rate is given as ticks per sample, not as samples per second. The duration above is the
    // file's 1.5 seconds as 3/2.
    EXPECT_EQ(first.lock()->GetAudioSampleRate(), tovikmediatypes::kTicksPerSecond / 22050);

    // Binds a second time without closing first, so the sequence that is checked at the end is the
    // newer one.
    Bind(*clip, nullptr);
    clip->Close();
    clip.reset();
    // Waits until an unbinding has been recorded before looking whether the sequence is gone.
    mPlayback->unbindings.Take();
    EXPECT_TRUE(mPlayback->sequence.expired());
}

} // namespace
} // namespace nuvexatest
