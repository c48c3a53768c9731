/*
 * Tests which clips of a sequence its media cache holds open as the position moves, and what it
 * tells those who wait for them. OpenItems builds a sequence of 5-second items, MoveTo shifts the
 * window, and Provide answers a media request in the host's place; the last two settle before they
 * return, so that their effects can be checked. Renderer collects the notices for one clip key,
 * and Playback the verdicts on the sequence as a whole.
 */
#include "engine/Handles.h"
#include "libs/core/Text.h"
#include "model/base/BoundPlayer.h"
#include "model/sequence/NXClipMediaCache.h"
#include "tests/sequence/ModelTest.h"
#include "tests/support/Commands.h"

#include <gmock/gmock.h>

#include <random>
#include <set>

namespace nuvexatest {
namespace {

using namespace NuvexaIF;
using testing::ElementsAre;
using testing::IsEmpty;
using tovikcore::Concat;

constexpr char kPreparedPhoto[] = "{'type': 'photo', 'asset': '11111111-0000-4000-8000-000000000000'}";
constexpr char kStillPhoto[] = "{'type': 'photo', 'asset': 'still.png'}";

// Stands where a clip renderer would.
struct Renderer : Mailbox<NXMediaCacheNotificationType> {
    // The callback keeps this, so a Renderer has to stay at its address until the destructor
    // unregisters it. The notice for a clip that is already open may arrive before token is set,
    // which does no harm because the callback does not use token.
    Renderer(const NXSequence& inSequence, const tovikcore::Guid& inKey) : cache(inSequence.GetMediaCache())
    {
        token = cache->RegisterReadyNotification(
            [this](const std::shared_ptr<NXClip>& inClip, NXMediaCacheNotificationType inType) {
                EXPECT_TRUE(inType != kNXMediaCacheClipReady || inClip->IsValid());
                Put(inType);
            },
            inKey);
    }
    ~Renderer() { cache->UnregisterReadyNotification(token); }

    std::shared_ptr<NXClipMediaCache> cache;
    NXClipMediaCache::Token token;
};

// A player without a view, and the render sessions that it asks for, which are ready as soon as they are made.
struct Playback final : BoundPlayer, PlaybackFactory, Mailbox<NXStatusEnum> {
    // The factory has to be in place while SetupRenderers runs. It is cleared afterwards so that
    // the global setting does not keep a pointer to this object.
    static std::shared_ptr<Playback> Bind(NXSequence& ioSequence)
    {
        const auto playback = std::make_shared<Playback>();
        SetPlaybackFactory(playback.get());
        ioSequence.SetPlayer(playback);
        ioSequence.SetupRenderers(nullptr, {}, 0);
        SetPlaybackFactory(nullptr);
        return playback;
    }

    // This and NotifyBinding fill the same mailbox, so a test that lists its contents also proves
    // that no second verdict came.
    void NotifyIfReady(bool) override { Put(kNXSuccess); }
    void NotifyBinding(NXStatusEnum inStatus) override { Put(inStatus); }
    void NotifyHost(NXStatusEnum, const Time64&) override {}
    void UpdateInterpolator() override {}
    void Unbind(const NXBaseSequence&) override {}
    bool IsAudioOnly() const override { return true; }
    bool UsesSoftwareDevice() const override { return false; }

    using Session = std::shared_ptr<SequenceRenderSession>;
    using Sequence = std::shared_ptr<NXSequence>;
    using Entry = std::shared_ptr<ClipEntry>;
    using Player = std::shared_ptr<tovikplayer::Player>;

    Session CreateAudioRenderSession(Sequence, std::shared_ptr<ClipAudioRenderOptions>, uint64_t) override
    {
        return {};
    }
    Session CreateVideoRenderSession(Sequence, std::shared_ptr<ClipVideoRenderOptions>) override { return {}; }
    std::shared_ptr<ClipRenderer> CreateClipAudioRenderer(const Entry&, SequenceRenderSession&,
                                                          const vantrel::AudioRenderOptions&, uint64_t) override
    {
        return {};
    }
    std::shared_ptr<ClipRenderer> CreateClipVideoRenderer(const Entry&, SequenceRenderSession&, uint64_t) override
    {
        return {};
    }
    Player CreateSequencePlayer(const Sequence&, bool) override { return {}; }
    Player CreateClipPlayer(const ClipPlayerSources&) override { return {}; }
};

class MediaCache : public ModelTest {
protected:
    // One segment of 5 seconds after another, each with the given contents.
    std::shared_ptr<NXSequence> OpenItems(const std::vector<std::string>& inContents, const std::string& inHints = "")
    {
        std::string segments;
        for (size_t i = 0; i < inContents.size(); ++i) {
            mFolder.Write(Concat(i, ".json"), Json("{'duration': 5, 'contents': " + inContents[i] + "}"));
            segments += Concat(i ? "," : "", "{'beginTime': ", 5 * i, ", 'duration': 5, 'layerTree': '", i, ".json'}");
        }
        mSequence = Open("{" + inHints + "'section': {'segments': [" + segments + "]}}");
        return mSequence;
    }

    // Each item moves the track number on by two: item 0 is track 1 and item 1 is track 3.
    std::shared_ptr<ClipEntry> Item(size_t inIndex) const { return EntryOfTrack(*mSequence, 2 * inIndex + 1); }

    int MoveTo(double inSeconds) const
    {
        const int loads = mSequence->GetMediaCache()->SetCacheWindow(inSeconds);
        Settle();
        return loads;
    }

    // Answers a request for media as the host would, or refuses it.
    static void Provide(const Notice& inRequest, bool inSucceed = true)
    {
        // 225 x 15 is also the shape of a look's table, so one answer serves photos and looks
        // alike. Null pixels stand for a refusal.
        const NXFrameDescription description{.pixelProperties = {.alpha = kNXAlphaStraight, .validity = 1},
                                             .bounds = {0, 0, 225, 15},
                                             .rowBytes = 225 * 4};
        const std::vector<uint8_t> pixels(description.rowBytes * 15, 0x40);
        auto& clip = static_cast<NXClip&>(*ObjectFromHandle<NXBaseSequence>(inRequest.object));
        clip.ProvidePreparedMedia(&description, inSucceed ? pixels.data() : nullptr);
        NXPreparedMediaRegistry::Instance().RemovePendingClip(clip);
        Settle();
    }

    std::shared_ptr<NXSequence> mSequence;
};

TEST_F(MediaCache, FollowsThePositionAsItMovesJumpsAndLoops)
{
    constexpr size_t kItems = 20;
    OpenItems(std::vector<std::string>(kItems, kStillPhoto));
    Settle();
    // A deque does not move its elements when it grows at the end, which the pointer held by each
    // Renderer's callback relies on.
    std::deque<Renderer> renderers;
    for (size_t i = 0; i < kItems; ++i)
        renderers.emplace_back(*mSequence, Item(i)->mVideoGuid);

    // The window reaches 10 seconds each way and wraps round the 100-second sequence: at 0 it
    // covers items 18, 19, 0 and 1, which were loaded on opening. At 0.5 it touches item 2, which
    // begins at 10, hence one load. Items are dropped later than they would be loaded: at 16, item
    // 0 has been over for 11 seconds and stays, but at 17.5 it goes.
    const struct {
        double position;
        int loads;
        std::set<size_t> open;
    } steps[] = {
        {0, 0, {18, 19, 0, 1}},     {0.5, 1, {18, 19, 0, 1, 2}}, {16, 3, {0, 1, 2, 3, 4, 5}},
        {17.5, 0, {1, 2, 3, 4, 5}}, {60, 4, {10, 11, 12, 13}},   {59, 1, {9, 10, 11, 12, 13}},
        {95, 4, {17, 18, 19, 0}},   {0, 1, {17, 18, 19, 0, 1}},
    };
    std::set<size_t> told;
    std::vector<std::weak_ptr<NXBaseSequence>> clips(kItems);
    for (const auto& [position, loads, open] : steps) {
        SCOPED_TRACE(position);
        EXPECT_EQ(MoveTo(position), loads);
        for (size_t i = 0; i < kItems; ++i) {
            // A ready notice must be new to the set and a release must find its item there, so a
            // repeated notice of either kind fails.
            for (const auto notice : renderers[i].TakeAll())
                EXPECT_TRUE(notice == kNXMediaCacheClipReady ? told.insert(i).second : told.erase(i) == 1);
            // Weak pointers show that a clip was really destroyed, not merely detached from its
            // entry.
            if (const auto clip = Item(i)->GetClip())
                clips[i] = clip;
            EXPECT_EQ(!clips[i].expired(), open.contains(i)) << "item " << i;
        }
        EXPECT_EQ(told, open);
    }
}

TEST_F(MediaCache, KeepsWhatAnyUsersWindowCovers)
{
    OpenItems(std::vector<std::string>(20, kStillPhoto));
    Settle();
    NXClipMediaCache& cache = *mSequence->GetMediaCache();
    // Users are told apart by these addresses, not by the values, which are both 0.
    const int player = 0, exporter = 0;
    cache.SetCacheWindow(30, &player);
    cache.SetCacheWindow(70, &exporter);
    Settle();
    EXPECT_TRUE(!Item(0)->GetClip() && Item(6)->GetClip() && Item(14)->GetClip());

    cache.RemoveCacheWindow(&exporter);
    cache.SetCacheWindow(31, &player);
    Settle();
    EXPECT_TRUE(Item(6)->GetClip() && !Item(14)->GetClip());
}

TEST_F(MediaCache, HintsPlaceAndSizeTheFirstWindow)
{
    const auto openItems = [&](const std::string& inHints) {
        OpenItems(std::vector<std::string>(20, kStillPhoto), "'initialStartTimeHint': 51," + inHints);
        Settle();
        std::vector<size_t> open;
        for (size_t i = 0; i < 20; ++i) {
            if (Item(i)->GetClip())
                open.push_back(i);
        }
        return open;
    };
    // From 51 to 56 the window touches items 10 and 11. Without the plus hint, the minus hint is
    // ignored too: the window becomes 41 to 61, which touches items 8 to 12.
    EXPECT_THAT(openItems("'cacheWindowMinusHint': 0, 'cacheWindowPlusHint': 5,"), ElementsAre(10, 11));
    EXPECT_THAT(openItems("'cacheWindowMinusHint': 0,"), ElementsAre(8, 9, 10, 11, 12));
}

TEST_F(MediaCache, ServesLateAndSecondRegistrationsAndRemovesOnlyTheOneAskedFor)
{
    OpenItems(std::vector<std::string>(20, kStillPhoto));
    Settle();
    // Item 0 is already open, so registering must itself bring the ready notice; nothing settles
    // in between.
    auto preview = std::make_unique<Renderer>(*mSequence, Item(0)->mVideoGuid);
    Renderer exporter(*mSequence, Item(0)->mVideoGuid);
    EXPECT_THAT(preview->TakeAll(), ElementsAre(kNXMediaCacheClipReady));
    EXPECT_THAT(exporter.TakeAll(), ElementsAre(kNXMediaCacheClipReady));

    // This gives up only one of two registrations under the same key. The other must still hear
    // the release at 50 and the reload at 0.
    preview.reset();
    MoveTo(50);
    MoveTo(0);
    EXPECT_THAT(exporter.TakeAll(), ElementsAre(kNXMediaCacheClipReleased, kNXMediaCacheClipReady));
}

TEST_F(MediaCache, AVideoFileIsReadyThoughNobodyRendersItsPicture)
{
    RunFFmpeg(Concat("-i ", Quote(mFolder / "a.mov"), " -i ", Quote(mFolder / "music.wav"), " -c copy ",
                     Quote(mFolder / "both.mov")));
    // Item 0 uses only the sound of a file that also has a picture. Item 1 waits for the host and
    // so holds back the verdict on the whole sequence.
    OpenItems({"{'type': 'audio', 'asset': 'both.mov'}", kPreparedPhoto});
    const auto playback = Playback::Bind(*mSequence);
    Renderer sound(*mSequence, Item(0)->mAudioGuid);
    EXPECT_EQ(sound.Take(), kNXMediaCacheClipReady);
    EXPECT_FALSE(mSequence->RendersReady()) << "the photo is still awaited";

    Provide(mHost.Take());
    EXPECT_THAT(playback->TakeAll(), ElementsAre(kNXSuccess));
    EXPECT_TRUE(mSequence->RendersReady());
}

TEST_F(MediaCache, ALoadPurgedInFlightNeitherBlocksReadinessNorServesItsSuccessor)
{
    std::vector<std::string> items(20, kStillPhoto);
    items[0] = kPreparedPhoto;
    OpenItems(items);
    // The request is taken but not answered, so item 0 is still loading when the window moves
    // away.
    const Notice stale = mHost.Take();
    const auto playback = Playback::Bind(*mSequence);
    Renderer renderer(*mSequence, Item(0)->mVideoGuid);

    MoveTo(50);
    EXPECT_THAT(playback->TakeAll(), ElementsAre(kNXSuccess));
    MoveTo(0);
    const Notice current = mHost.Take();
    renderer.TakeAll();

    // This answer belongs to the purged clip. The entry now waits for a newer one, so the answer
    // must neither fill it nor reach the renderer.
    Provide(stale);
    EXPECT_THAT(renderer.TakeAll(), IsEmpty());
    EXPECT_EQ(Item(0)->GetClip(), nullptr);
    Provide(current);
    EXPECT_THAT(renderer.TakeAll(), ElementsAre(kNXMediaCacheClipReady));
    EXPECT_THAT(playback->TakeAll(), IsEmpty());
}

TEST_F(MediaCache, AFailureIsReportedOnceAndTriedAgain)
{
    OpenItems({kPreparedPhoto, kPreparedPhoto});
    const auto playback = Playback::Bind(*mSequence);
    Renderer early(*mSequence, Item(0)->mVideoGuid);
    // Both items lie in the first window, so two requests are waiting; two refusals still make a
    // single failure for the player.
    Provide(mHost.Take(), false);
    Provide(mHost.Take(), false);
    EXPECT_THAT(playback->TakeAll(), ElementsAre(kNXFailure));
    EXPECT_THAT(early.TakeAll(), ElementsAre(kNXMediaCacheClipFailed));
    EXPECT_EQ(MoveTo(0), 0);

    // A new render session must hear an outcome even if it starts where the window already is.
    Renderer late(*mSequence, Item(0)->mVideoGuid);
    // The new registration lets both failed items load again, although it names only item 0.
    EXPECT_EQ(MoveTo(0), 2);
    Provide(mHost.Take());
    Provide(mHost.Take());
    EXPECT_THAT(late.TakeAll(), ElementsAre(kNXMediaCacheClipReady));
}

TEST_F(MediaCache, LooksAreAskedForOnceAndGoToTheirLayerOrToTheSequence)
{
    std::vector<std::string> items(20, kStillPhoto);
    items[0] = "{'type': 'video', 'asset': 'still.png', 'look': '22222222-0000-4000-8000-000000000000'}";
    OpenItems(items);
    Provide(mHost.Take());
    EXPECT_NE(mSequence->GetRootLayer()->mSublayers.at(0)->mSublayers.at(0)->GetLookInterpolator(), nullptr);
    EXPECT_EQ(mSequence->GetOutputOptions(), nullptr);
    MoveTo(50);
    MoveTo(0);
    // The two moves closed item 0 and opened it again, yet its look was kept and not requested
    // anew.
    EXPECT_THAT(mHost.TakeAll(), IsEmpty());

    const auto graded = Open("{'section': {'look': '33333333-0000-4000-8000-000000000000',"
                             " 'segments': [{'beginTime': 0, 'duration': 1}]}}");
    Provide(mHost.Take());
    ASSERT_NE(graded->GetOutputOptions(), nullptr);
    // 0x40 is the byte that Provide fills its picture with, and the last entry shows that the
    // table was filled to its end.
    EXPECT_EQ(graded->GetOutputOptions()->entries.back().blue, 0x40);
}

// The host gives a look like any picture, in either row order; its table starts at its top row, as a file's does.
TEST_F(MediaCache, AHostsLookIsReadFromItsTopRowInEitherOrder)
{
    for (const bool bottomUp : {false, true}) {
        SCOPED_TRACE(bottomUp);
        const auto graded = Open("{'section': {'look': '33333333-0000-4000-8000-000000000000',"
                                 " 'segments': [{'beginTime': 0, 'duration': 1}]}}");
        std::vector<uint8_t> pixels(15 * 900);
        // The top row holds 0 and row 14 holds 140. With bottomUp the top row lies last in memory,
        // at 14 * 900. The four bytes of a pixel are equal, so the channel order plays no part.
        for (int row = 0; row < 15; ++row)
            std::fill_n(pixels.begin() + (bottomUp ? 14 - row : row) * 900, 900, static_cast<uint8_t>(10 * row));
        const NXFrameDescription description{.pixelProperties = {.alpha = kNXAlphaStraight, .validity = 1},
                                             .bounds = {0, 0, 225, 15},
                                             .rowBytes = 900,
                                             .bottomUp = bottomUp};
        auto& clip = static_cast<NXClip&>(*ObjectFromHandle<NXBaseSequence>(mHost.Take().object));
        clip.ProvidePreparedMedia(&description, pixels.data());
        NXPreparedMediaRegistry::Instance().RemovePendingClip(clip);
        Settle();

        ASSERT_NE(graded->GetOutputOptions(), nullptr);
        for (int row = 0; row < 15; ++row)
            EXPECT_EQ(graded->GetOutputOptions()->entries[225 * row + 224].red, 10 * row) << "row " << row;
    }
}

TEST_F(MediaCache, NoticesStayInOrderWhileThreadsMoveTheWindowAndRenderersCallBackIn)
{
    constexpr size_t kItems = 20;
    OpenItems(std::vector<std::string>(kItems, kStillPhoto));
    const auto cache = mSequence->GetMediaCache();
    // Elements are char because vector<bool> packs its bits, and callbacks for neighbouring items
    // may write at the same time.
    std::vector<char> ready(kItems);
    for (size_t i = 0; i < kItems; ++i) {
        const auto notification = [&, i](const auto&, NXMediaCacheNotificationType inType) {
            EXPECT_FALSE(ready[i] && inType == kNXMediaCacheClipReady);
            ready[i] = inType == kNXMediaCacheClipReady;
            // Registers and unregisters from inside a notice, which would deadlock if the cache
            // called out while holding a non-recursive lock.
            const Renderer passing(*mSequence, Item(i)->mAudioGuid);
        };
        ASSERT_NE(cache->RegisterReadyNotification(notification, Item(i)->mVideoGuid), 0u);
    }

    std::vector<std::jthread> threads;
    for (unsigned seed = 0; seed < 3; ++seed) {
        // minstd_rand turns a seed of 0 into 1, so adding 1 keeps the first two threads from
        // drawing the same positions.
        threads.emplace_back([&, random = std::minstd_rand(seed + 1)]() mutable {
            for (int step = 0; step < 100; ++step) {
                cache->SetCacheWindow(random() % 100);
                if (step % 3 == 0)
                    Settle();
            }
        });
    }
    // Destroying a jthread joins it, so the window stays put from here on and the last notices can
    // be compared with the clips.
    threads.clear();
    Settle();
    for (size_t i = 0; i < kItems; ++i)
        EXPECT_EQ(bool(ready[i]), Item(i)->GetClip() != nullptr) << "item " << i;
}

} // namespace
} // namespace nuvexatest
