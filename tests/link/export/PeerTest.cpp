/*
 * Plays a peer that connects to the engine's server while an export session is live, and checks
 * what it can read, render, cancel and hold. The peer's render requests reach the test as events
 * of the session, and the test answers them in the host's role by publishing a frame or a failure.
 * The outcome travels back to the peer in a separate reply, the one to GetBinaryData, which is
 * tied to the render by an identifier. Sessions take a fixed path and identifier, so that requests
 * can name them in ready-made JSON text.
 */
#include "tests/link/Peer.h"
#include "link/BinaryDataChannel.h"
#include "tests/link/export/HostFrames.h"
#include "tests/support/Commands.h"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace nuvexatest {
namespace {

using testing::HasSubstr;
using tovikcore::Concat;

constexpr const char* kSourceID = "01234567-89ab-cdef-0123-456789abcdef";
// Two JSON arguments in one piece, the path and the identifier, as the requests about a source
// begin with them.
const std::string kSource = Concat(R"("/films/holiday.json",")", kSourceID, '"');
const std::string kZero = R"({"value":0,"scale":1})";

// The quotes are part of the result, so it can be put between the arguments of a request as it is.
std::string NewID()
{
    return Concat('"', tovikcore::Guid::CreateUnique(), '"');
}

// What any peer, not only the encoder, can get from a live session.
class PeerTest : public testing::Test {
protected:
    // Replaces the unique identifier that MakeHostFedParams gives, so that kSource names the
    // session.
    static NXRenderSessionParams Identify(NXRenderSessionParams inParams)
    {
        NXMakeID(&inParams.sourceInfo.identifier, kSourceID);
        inParams.sourcePath = u"/films/holiday.json";
        return inParams;
    }

    // The answer tells that the render request was taken; the data tells how it ended.
    struct FrameRequest {
        std::string id;
        std::future<tovikmarshal::Reply> data;
        std::future<tovikmarshal::Reply> answer;
    };

    // Asks for the data before the render that makes it, both under the same new identifier. The
    // frame is 8 by 2 pixels at time 0.
    static FrameRequest RequestFrame(Peer& ioPeer)
    {
        const std::string id = NewID();
        auto data = ioPeer.Send("GetBinaryData", id);
        return {id, std::move(data),
                ioPeer.Send("RenderVideo", Concat(kSource, ',', id, ',', kZero, R"(,{"width":8,"height":2})"))};
    }

    // The order matters: FindServer needs the folder and a running engine, and in the reverse
    // order of destruction the peer goes before the engine, and the engine before the folder.
    SocketFolder mSockets;
    ExportingEngine mEngine;
    Peer mPeer{mSockets.FindServer()};
};

TEST_F(PeerTest, ASessionIsAFileAndAProjectUntilItIsFreed)
{
    // 50 frames at 25 to the second last 50/25 s, which the peer is told in lowest terms, as 2
    // over 1.
    NXRenderSessionParams params = Identify(MakeHostFedParams(50));
    params.title = u"Title";
    ExportSession session(mEngine, params, "unused.mp4");

    const std::string info = mPeer.Ask("OpenFile", R"("/films/holiday.json")");
    for (const char* member : {R"("duration":{"scale":1,"value":2})", R"("name":"Title")", R"("hasaudio":false)",
                               R"("parentprojectfile":"/films/holiday.json")", kSourceID})
        EXPECT_THAT(info, HasSubstr(member));
    EXPECT_EQ(mPeer.Ask("GetItemSourceInfo", kSource), info);
    // The project is named after its file, while the item in it has the title of the session.
    EXPECT_THAT(mPeer.Ask("OpenProject", R"("/films/holiday.json")"), HasSubstr(R"("name":"holiday")"));
    EXPECT_EQ(mPeer.Ask("GetContainerItems", R"("/films/holiday.json","")"),
              Concat(R"({"containeditems":[{"id":")", kSourceID, R"(","name":"Title","type":0}],"iteminfo":{"id":")",
                     tovikcore::Guid(), R"(","name":"holiday","type":1}})"));
    // The path is known but the identifier is that of an item, which contains nothing. Once the
    // last session is freed, the same request fails on the project instead.
    EXPECT_EQ(mPeer.Ask("GetContainerItems", kSource), "-10004 Invalid container");
    EXPECT_EQ(mPeer.Ask("RenderXMP", Concat(kSource, ',', kZero, ',', kZero)), "-1 No XMP");
    EXPECT_EQ(mPeer.Ask("CreateAudioRenderingSession", Concat(kSource, ",{},", kZero, ",1024")),
              Concat("-1 No audio for source ", kSourceID));

    // Freeing a session leaves a newer one with the same identifier alone. RenderXMP queues behind the freeing.
    ExportSession newer(mEngine, params, "unused.mp4");
    session.Free();
    EXPECT_EQ(mPeer.Ask("RenderXMP", Concat(kSource, ',', kZero, ',', kZero)), "-1 No XMP");
    newer.Free();
    EXPECT_EQ(mPeer.Ask("RenderXMP", Concat(kSource, ',', kZero, ',', kZero)), "-10004 VTIF - inSourceID is not open");
    EXPECT_EQ(mPeer.Ask("GetItemSourceInfo", kSource), "-10004 Invalid project");
    EXPECT_EQ(mPeer.Ask("GetContainerItems", kSource), "-10004 Invalid project");
}

TEST_F(PeerTest, AFrameRequestIsAlwaysAnsweredAndItsOutcomeTravelsWithTheData)
{
    ExportSession session(mEngine, Identify(MakeHostFedParams(50)), "unused.mp4");
    using Wanted = const NXRenderFrameRequest&;
    // The inner function runs after publishNothing has returned, so it needs its own copy of
    // inStatus; the session outlives both.
    const auto publishNothing = [&](NXStatusEnum inStatus) {
        return [&, inStatus](auto, Wanted inWanted) {
            NXPublishRenderedFrame(session.GetHandle(), nullptr, &inWanted.request, inStatus);
        };
    };
    // What is done with a request, and how its data reply then begins. A frame has 128 bytes ahead
    // of its pixels and 8 * 2 pixels of 4 bytes, 192 in all.
    const std::pair<std::function<void(const std::string&, Wanted)>, const char*> outcomes[] = {
        {[&](const std::string& inID, Wanted inWanted) {
             EXPECT_EQ(mPeer.Ask("RenderVideo", Concat(kSource, ',', inID, ',', kZero, ",{}")), "OK") << "a duplicate";
             PublishFrame(session, inWanted);
         },
         "192"},
        {publishNothing(kNXCancelled), "-6 "},
        {publishNothing(kNXFailure), "-1 "},
        {[&](const std::string& inID, Wanted inWanted) {
             // Taking the cancellation first makes sure that the frame is published after it: a
             // late frame does not undo the cancelling.
             mPeer.Notify("CancelVideoRender", inID);
             EXPECT_TRUE(session.GetEvents().cancelledFrames.Take() == inWanted.request);
             PublishFrame(session, inWanted);
         },
         "-6 "},
        {[&](auto, Wanted) { session.Free(); }, "-6 "},
    };
    for (const auto& [act, data] : outcomes) {
        FrameRequest request = RequestFrame(mPeer);
        act(request.id, session.GetEvents().wantedFrames.Take());
        EXPECT_EQ(Peer::Describe(std::move(request.answer)), "OK");
        EXPECT_THAT(Peer::Describe(std::move(request.data)), testing::StartsWith(data));
    }
    // The duplicate above was answered with OK, but the host was not asked for a second frame.
    EXPECT_TRUE(session.GetEvents().wantedFrames.TakeAll().empty());
}

TEST_F(PeerTest, AFrameIsTheHostsOwnMemoryAndIsNotReusedUntilReleased)
{
    ExportSession session(mEngine, Identify(MakeHostFedParams(50)), "unused.mp4");
    std::vector<tovikmarshal::Reply> frames;
    // The three frames are held together and read only afterwards. If a block were reused before
    // its release, an earlier frame would show a later red.
    for (int red = 1; red <= 3; ++red) {
        FrameRequest request = RequestFrame(mPeer);
        const _NXGUID id = session.GetEvents().wantedFrames.Take().request;
        NXPublishRenderedFrame(session.GetHandle(), MakeHostFrame(8, 2, kBlack, {red, 0, 0}), &id, kNXSuccess);
        frames.push_back(request.data.get());
    }
    for (int red = 1; red <= 3; ++red) {
        uint8_t pixel[4] = {};
        // The lower half comes first in memory, so the pixel right after the 128 bytes has the red
        // that was published, as its third byte in BGRA.
        ASSERT_EQ(::pread(frames[red - 1].descriptor.Get(), pixel, sizeof pixel, 128), 4);
        EXPECT_EQ(pixel[2], red);
    }
}

TEST_F(PeerTest, APeerMayReadABlockButNeverWriteIt)
{
    ExportSession session(mEngine, Identify(MakeHostFedParams(50)), "unused.mp4");
    FrameRequest request = RequestFrame(mPeer);
    const _NXGUID id = session.GetEvents().wantedFrames.Take().request;
    NXPublishRenderedFrame(session.GetHandle(), MakeHostFrame(8, 2, kBlack, {7, 0, 0}), &id, kNXSuccess);
    const tovikmarshal::Reply frame = request.data.get();
    const int block = frame.descriptor.Get();
    const auto size = frame.GetValue<size_t>();

    EXPECT_EQ(::fcntl(block, F_GETFL) & O_ACCMODE, O_RDONLY);
    EXPECT_EQ(::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, block, 0), MAP_FAILED);
    EXPECT_EQ(::pwrite(block, "x", 1, 128), -1);
    // Shrinking the block or punching a hole in it would change what others see without a write,
    // so these have to fail too.
    EXPECT_NE(::ftruncate(block, 0), 0);
    EXPECT_NE(::fallocate(block, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 0, size), 0);

    void* const view = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, block, 0);
    ASSERT_NE(view, MAP_FAILED);
    EXPECT_EQ(static_cast<const uint8_t*>(view)[128 + 2], 7);
    ::munmap(view, size);
}

TEST_F(PeerTest, APeerThatVanishesHasItsFramesCancelled)
{
    ExportSession session(mEngine, Identify(MakeHostFedParams(50)), "unused.mp4");
    std::optional<Peer> other(mSockets.FindServer());
    RequestFrame(*other);
    // Waiting for the request here makes sure that the host has it before the peer goes.
    const _NXGUID id = session.GetEvents().wantedFrames.Take().request;
    other.reset();
    EXPECT_TRUE(session.GetEvents().cancelledFrames.Take() == id);
}

TEST_F(PeerTest, AClipsSoundComesBlockAfterBlockOrFromAGivenTime)
{
    // Sample n is n / 65536.
    const ExportSource clip(MakeMedia("link-ramp.wav", "-f lavfi -i aevalsrc=n/65536:s=48000:d=1 -c:a pcm_f32le"));
    ExportSession session(mEngine, Identify(clip.MakeParams()), "unused.mp4");
    // Starts at 1/3 s, which is sample 16000 at 48000 to the second.
    const auto create = [&](const char* inBlockSize) {
        return mPeer.Ask("CreateAudioRenderingSession", Concat(kSource, R"(,{},{"value":1,"scale":3},)", inBlockSize));
    };
    EXPECT_EQ(create("0"), "-1 The block size is out of range");
    // One more than 2^24.
    EXPECT_EQ(create("16777217"), "-1 The block size is out of range");

    const std::string audio = create("1000");
    // Asks for a block and returns the number of its first sample, which the ramp gives back
    // exactly when multiplied by 65536. Sound has no bytes ahead of it, so the first sample is at
    // 0.
    const auto firstSample = [&](const char* inMessage, const char* inTime) {
        const std::string id = NewID();
        auto data = mPeer.Send("GetBinaryData", id);
        EXPECT_EQ(mPeer.Ask(inMessage, Concat(audio, ',', id, inTime)), "OK");
        const tovikmarshal::Reply block = data.get();
        EXPECT_EQ(block.GetValue<size_t>(), 1000 * sizeof(float));
        float sample = -1;
        EXPECT_EQ(::pread(block.descriptor.Get(), &sample, sizeof sample, 0), 4);
        return sample * 65536;
    };
    EXPECT_EQ(firstSample("RenderAudio", ""), 16000);
    // Without a time, a block goes on where the last one ended, 1000 samples later; the next
    // request jumps to 1/2 s, sample 24000.
    EXPECT_EQ(firstSample("RenderAudio", ""), 17000);
    EXPECT_EQ(firstSample("RenderAudioAtTime", R"(,{"value":1,"scale":2})"), 24000);

    mPeer.Notify("DisposeAudioRenderingSession", audio);
    EXPECT_EQ(mPeer.Ask("RenderAudio", audio + ',' + NewID()), "-1 The request was not answered");
}

TEST_F(PeerTest, PeersMayHoldOnlySoManyBlocksAtOnceAndAFailedOneHoldsNothing)
{
    constexpr size_t kLimit = NuvexaIF::BinaryDataChannel::kMaxLoans;
    ExportSession session(mEngine, Identify(MakeHostFedParams(50)), "unused.mp4");
    // The reply is gone when this returns, but its block still counts as held until
    // ReleaseBinaryData names the identifier.
    const auto render = [&](NXStatusEnum inOutcome) {
        FrameRequest request = RequestFrame(mPeer);
        const _NXGUID id = session.GetEvents().wantedFrames.Take().request;
        NXPublishRenderedFrame(session.GetHandle(),
                               inOutcome == kNXSuccess ? MakeHostFrame(8, 2, kBlack, kBlack) : nullptr, &id, inOutcome);
        EXPECT_EQ(Peer::Describe(std::move(request.answer)), "OK");
        return std::pair(request.id, Peer::Describe(std::move(request.data)));
    };
    // One failure more than the limit: if failures took up places, the last of them would be
    // turned down with another message.
    for (size_t i = 0; i <= kLimit; ++i)
        ASSERT_EQ(render(kNXFailure).second, "-1 The data was not generated");

    std::vector<std::string> held;
    while (held.size() < kLimit)
        held.push_back(render(kNXSuccess).first);
    EXPECT_EQ(render(kNXSuccess).second, "-1 Too many blocks are held");
    mPeer.Notify("ReleaseBinaryData", held.back());
    EXPECT_EQ(render(kNXSuccess).second, "192");
}

} // namespace
} // namespace nuvexatest
