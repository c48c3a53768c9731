/*
 * Drives the media server, its sources and its renderers through their asynchronous calls and
 * checks when, where and in what order the answers come. The movie's pictures carry their own
 * numbers, so a test can tell from a picture which frame was rendered. Completions put what they
 * get into mailboxes, and the test's thread takes it out there, which also makes it wait for work
 * on other threads. The last test gives the bookkeeping of idle decoders holders of its own and
 * needs no media.
 */
#include "libs/medialink/VantrelMediaServer.h"
#include "libs/medialink/video/IdleDecoders.h"
#include "tests/medialink/MediaLayer.h"
#include "tests/support/Descriptors.h"
#include "tests/support/NumberedMedia.h"

#include <future>
#include <thread>

namespace nuvexatest {
namespace {

using namespace processcoordination;
using tovikcore::Guid;

// Picture n is shown at n/30 seconds, so the time {frame, 30} gives the picture numbered frame,
// and the time 1 gives picture 30.
std::shared_ptr<vantrel::Source> OpenMovie()
{
    return Open(MakeMedia("movie.mp4", "-f lavfi -i " + Quote(NumberedPictures(100)) + " -f lavfi -i sine=d=3"));
}

TEST(Rendering, QueuedRequestsAreAnsweredInOrderAfterTheirOwnersHaveGone)
{
    const Renders renders;
    std::vector<Guid> ids;
    {
        // The source is a temporary that the test lets go of at the end of this statement, and the
        // renderer goes at the end of the block, with requests still queued.
        const auto renderer = MakeVideoRenderer(*OpenMovie());
        for (int frame = 0; frame < 100; ++frame)
            renderer->RenderVideo(renders.GetCompletion(), ids.emplace_back(Guid::CreateUnique()), {frame, 30});
        // Only odd frames are cancelled, from 99 down to 1, starting with those whose turn comes
        // last.
        for (int frame = 99; frame >= 0; frame -= 2)
            renderer->CancelVideoRender(ids[frame]);
    }

    // Keeps every answer alive until the count below, so that a descriptor held by any block would
    // still be open and show.
    std::vector<Rendered> held;
    const size_t descriptors = CountOpenDescriptors();
    for (int frame = 0; frame < 100; ++frame) {
        const Rendered& answer = held.emplace_back(renders.Take());
        ASSERT_EQ(answer.id, ids[frame]);
        // A cancellation may come too late. An odd frame that was rendered all the same must still
        // show its own picture, while an even one has to have a picture.
        if (frame % 2 == 0 || answer.block)
            EXPECT_EQ(ReadPictureNumber(answer.GetPicture()), frame);
        else
            EXPECT_EQ(answer.result, kResultCancelled);
    }
    EXPECT_LE(CountOpenDescriptors(), descriptors) << "frames that stay in the process cost no descriptor";
}

TEST(Rendering, CompletionsMayWaitForOtherCompletions)
{
    const auto source = OpenMovie();
    // Shared and captured by value, like the source and the future: the completions wake only at
    // the test's last statement and may outlive its locals.
    const auto numbers = std::make_shared<Mailbox<int>>();
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future();
    constexpr int kBlockedCount = 24;
    for (int frame = 0; frame < kBlockedCount; ++frame) {
        source->GetVideoRenderer(
            [=](auto, const auto& inRenderer) {
                inRenderer->RenderVideo(
                    [=](auto&&...) {
                        // Renders a second frame from within a completion, then blocks. With fewer
                        // than 24 completions able to run at once, the numbers taken below would
                        // never all arrive.
                        numbers->Put(
                            ReadPictureNumber(RenderFrame(*MakeVideoRenderer(*source), {frame, 30}).GetPicture()));
                        released.wait();
                    },
                    Guid::CreateUnique(), 0);
            },
            {});
    }
    // The completions finish in no fixed order, so the numbers are summed: 0 to 23 give 24 * 23 /
    // 2 = 276.
    int sum = 0;
    for (int frame = 0; frame < kBlockedCount; ++frame)
        sum += numbers->Take();
    EXPECT_EQ(sum, kBlockedCount * (kBlockedCount - 1) / 2);
    release.set_value();
}

TEST(Rendering, APeerThatExpectsAResultHasItBeforeTheCompletion)
{
    const auto source = OpenMovie();
    const auto renderer = MakeVideoRenderer(*source);
    // The same picture is rendered first with no peer expecting it, and is kept, so the peer's
    // request comes when the picture may already be at hand.
    const Rendered privateFrame = RenderFrame(*renderer, 1);

    Mailbox<Rendered> published;
    const auto renderForPeer = [&](vantrel::VideoRenderer& ioRenderer) {
        const Guid id = Guid::CreateUnique();
        // Has to be registered before the render is requested. A null block stays null, so a
        // failure arrives as a bare result.
        ExpectBinaryData(id, [&](std::shared_ptr<WritableBinaryReference> inBlock, int inResult) {
            published.Put(
                {{}, inBlock ? MapSharedBinaryData(inBlock->GetDescriptor(), inBlock->GetSize()) : nullptr, inResult});
        });
        const Renders renders;
        ioRenderer.RenderVideo(renders.GetCompletion(), id, 1);
        renders.Take();
        // Taken only after the completion: had the peer's result not come by then, the list would
        // be empty and at(0) would throw.
        return published.TakeAll().at(0);
    };
    EXPECT_EQ(ReadPictureNumber(renderForPeer(*renderer).GetPicture()), 30);
    EXPECT_EQ(renderForPeer(*MakeVideoRenderer(*source, {}, -1, -1)).result, kResultFailed);
}

// Whatever the call, and whether it succeeds, its answer comes once, on a thread of the media layer, so that a caller
// may hold its own lock across the call.
TEST(Rendering, EveryCallIsAnsweredOnceOnAnotherThread)
{
    const auto threads = std::make_shared<Mailbox<std::thread::id>>();
    // Takes any arguments, so one callback fits every call in the table.
    const auto answer = [threads](auto&&...) { threads->Put(std::this_thread::get_id()); };
    const auto server = MakeFileServer();
    const auto movie = OpenMovie();
    const auto sound = Open(MakeMedia("sound.wav", "-f lavfi -i sine=d=1"));
    const auto video = MakeVideoRenderer(*movie);
    const auto audio = MakeAudioRenderer(*movie, 2048);
    const tovikcore::File missing("/nonexistent/movie.mp4");

    const std::pair<const char*, std::function<void()>> calls[] = {
        {"CreateVantrelServer", [&] { vantrel::VantrelMediaServer::CreateVantrelServer(answer, 0); }},
        {"OpenFile", [&] { server->OpenFile(missing, answer); }},
        {"OpenFileNoAudioConform", [&] { server->OpenFileNoAudioConform(missing, answer); }},
        {"SetMediaAcceleratorPath", [&] { server->SetMediaAcceleratorPath(u"", answer); }},
        {"GetMediaAcceleratorPath", [&] { server->GetMediaAcceleratorPath(answer); }},
        {"GetVideoRenderer", [&] { movie->GetVideoRenderer(answer, {}); }},
        {"GetVideoRenderer without video", [&] { sound->GetVideoRenderer(answer, {}); }},
        {"GetAudioRenderer", [&] { movie->GetAudioRenderer(answer, {}, 0, 2); }},
        {"GetAudioRenderer refused", [&] { movie->GetAudioRenderer(answer, {}, 0, 1); }},
        {"RenderXMP", [&] { movie->RenderXMP(0, 1, answer); }},
        {"RenderVideo", [&] { video->RenderVideo(answer, Guid::CreateUnique(), 1); }},
        {"RenderVideo cancelled",
         [&] {
             // Whether the render or its cancellation wins, exactly one answer is due.
             const Guid id = Guid::CreateUnique();
             video->RenderVideo(answer, id, 2);
             video->CancelVideoRender(id);
         }},
        {"RenderAudio", [&] { audio->RenderAudio(answer, Guid::CreateUnique()); }},
        {"RenderAudioAtTime cancelled",
         [&] {
             const Guid id = Guid::CreateUnique();
             audio->RenderAudioAtTime(answer, id, 1);
             audio->CancelAudioRender(id);
         }},
    };
    // One call at a time, each waiting for its answer. A surplus answer would be taken for the
    // next call's and leave one over at the end.
    for (const auto& [name, call] : calls) {
        call();
        EXPECT_NE(threads->Take(), std::this_thread::get_id()) << name;
    }
    // A second answer to any of them would have come by now, behind the answers that followed it.
    EXPECT_TRUE(threads->TakeAll().empty());
}

TEST(Rendering, DecodersThatLieIdleAreReleasedOldestFirst)
{
    struct Holder final : vantrel::DecoderHolder {
        Holder(int inNumber, std::shared_ptr<Mailbox<int>> inReleased)
            : number(inNumber), released(std::move(inReleased))
        {}
        void ReleaseDecoder() override { released->Put(number); }

        const int number;
        const std::shared_ptr<Mailbox<int>> released;
    };
    // A crowd of many small decoders, and one of a few large ones.
    for (const auto& [count, pictureBytes] : {std::pair{20, 640 * 360 * 3 / 2}, std::pair{6, 1920 * 1080 * 3 / 2}}) {
        SCOPED_TRACE(count);
        const auto released = std::make_shared<Mailbox<int>>();
        // Holds the decoders' owners to the end of the round, so that a number can come only from
        // a call to ReleaseDecoder, not from an owner's destruction.
        std::vector<std::shared_ptr<Holder>> holders;
        for (int number = 0; number < count; ++number) {
            NoteDecoderUse(holders.emplace_back(std::make_shared<Holder>(number, released)), pictureBytes);
            // Using the first holder again after each new one keeps it the most recent. After
            // number 3 the order from the oldest is 1, 2, 3, 0, so 1 and 2 must go first although
            // 0 was made before them.
            NoteDecoderUse(holders.front(), pictureBytes);
        }
        EXPECT_EQ(released->Take(), 1);
        EXPECT_EQ(released->Take(), 2);
    }
}

} // namespace
} // namespace nuvexatest
