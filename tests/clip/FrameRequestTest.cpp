/*
 * Asks open clips for video frames by two routes, one that waits for a picture and one that
 * answers through a listener's callback, and reads a number back out of each picture to prove
 * which frame came. RenderVideo sends a request and returns its identifier, the listener hands
 * over the answer, and TakePicture turns that into a picture. A frame in an answer belongs to
 * whoever takes it, so it has to be freed once. The later tests disturb this path with cancels,
 * closes, an engine restart, a lost file and a look.
 */
#include "tests/clip/ClipMedia.h"
#include "tests/support/OpenedClip.h"

#include <algorithm>
#include <future>
#include <numeric>
#include <optional>
#include <random>

namespace nuvexatest {
namespace {

using ClipFrames = EngineTest;

Path MakeLongGOPVideo()
{
    // With up to three B-frames and at most 15 frames between key frames, most frames need others
    // decoded first, and the decoding order differs from the order of display.
    return MakeNumberedVideo("clip-numbered.mp4", "25", "-c:v libx264 -bf 3 -g 15");
}

// The identifier goes into the request before the call, so the caller can match an answer, or
// cancel, by the value returned here.
_NXGUID RenderVideo(NXHandle inClip, const Time64& inTime, Listener& ioListener, int inWidth = 192)
{
    NXRenderVideoRequest request{.time = inTime,
                                 .options = {.width = inWidth, .height = 96, .downsampleX = 1, .downsampleY = 1}};
    NXMakeUniqueID(&request.request);
    NXRenderVideo(inClip, &request, Listener::Callback, &ioListener);
    return request.request;
}

Picture TakePicture(const Notice& inAnswer)
{
    // Throwing ends the test before a missing object could be mapped.
    if (inAnswer.status != kNXSuccess || inAnswer.objectKind != kNXObjectVideoFrame)
        throw std::runtime_error("The clip gave no frame");
    NXFrameDescription description{};
    const auto* pixels = static_cast<const uint8_t*>(NXMapVideoFrame(inAnswer.object, &description));
    // Right and bottom serve as width and height, which holds for bounds that start at 0, 0. The
    // picture has to be complete before the next line frees the frame.
    Picture picture = Picture::FromBottomRowFirst(pixels, description.bounds.right, description.bounds.bottom);
    NXFreeVideoFrame(inAnswer.object);
    return picture;
}

_NXOutputOptions MakeNegativeLook()
{
    // The fields not set here, tableSize among them, keep their defaults.
    _NXOutputOptions look{};
    for (int entry = 0; entry < 15 * 15 * 15; ++entry) {
        // An entry's number is read as three digits in base 15, with the first channel as the
        // lowest digit. Entry 16 has the digits 1, 1, 0, so it becomes 237, 237, 255.
        for (int channel = 0, points = entry; channel < 3; ++channel, points /= 15)
            look.table[3 * entry + channel] = static_cast<uint8_t>(std::lround(255 - points % 15 * 255.0 / 14));
    }
    return look;
}

TEST_F(ClipFrames, AreExactInAnyOrderThroughBothSelectors)
{
    // Each video is paired with the length of one frame, the inverse of its rate: 30000/1001
    // frames a second gives 1001/30000 of a second.
    const std::pair<Path, Time64> kVideos[] = {
        {MakeLongGOPVideo(), {1, 25}},
        {MakeNumberedVideo("clip-numbered.ts", "25", "-c:v libx264 -bf 3 -g 15"), {1, 25}},
        {MakeNumberedVideo("clip-numbered.avi", "25", "-c:v libx264 -bf 3 -g 15"), {1, 25}},
        {MakeNumberedVideo("clip-numbered.mkv", "30000/1001", "-c:v libx264 -pix_fmt yuv420p10le"), {1001, 30000}},
        {MakeNumberedVideo("clip-numbered.mpg", "25", "-c:v mpeg2video -q:v 1 -bf 2"), {1, 25}},
    };
    std::vector<int> order(kNumberedFrameCount);
    std::iota(order.begin(), order.end(), 0);
    // Both sorted passes are copied before the shuffle, so the frames are asked for forwards,
    // backwards and then mixed. Three frames would give 0 1 2 2 1 0 and a shuffled pass. The
    // default seed repeats the generator's numbers on each run.
    std::vector<int> numbers = order;
    numbers.insert(numbers.end(), order.rbegin(), order.rend());
    std::ranges::shuffle(order, std::mt19937());
    numbers.insert(numbers.end(), order.begin(), order.end());

    for (const auto& [path, step] : kVideos) {
        SCOPED_TRACE(path);
        const OpenedClip clip(path);
        Listener answers;
        for (const int number : numbers) {
            // Whole-number fractions keep the time exact: frame 7 at 1001/30000 falls on
            // 7007/30000, and the answer must carry that same time.
            const Time64 time{number * step.numerator, step.denominator};
            EXPECT_EQ(ReadPictureNumber(clip.GetPicture(time)), number);
            const _NXGUID id = RenderVideo(clip, time, answers);
            const Notice answer = answers.Take();
            EXPECT_EQ(answer.identifier, id);
            EXPECT_EQ(answer.time, time);
            EXPECT_EQ(ReadPictureNumber(TakePicture(answer)), number);
        }
    }
}

TEST_F(ClipFrames, ABurstIsAnsweredInOrderAndSurvivesEviction)
{
    const OpenedClip clip(MakeLongGOPVideo());
    Listener burst;
    Listener others;
    // No answer is taken until all the requests are sent, so they pile up in the engine.
    for (int number = 0; number < kNumberedFrameCount; ++number)
        RenderVideo(clip, {number, 25}, burst);
    // Five more requests for one frame, at widths 40, 44, 48, 52 and 56, go in behind the burst.
    for (int width = 40; width < 60; width += 4)
        RenderVideo(clip, {7, 25}, others, width);

    for (int number = 0; number < kNumberedFrameCount; ++number)
        EXPECT_EQ(ReadPictureNumber(TakePicture(burst.Take())), number);
    int widths = 0;
    for (int count = 0; count < 5; ++count)
        widths += TakePicture(others.Take()).width;
    // A sum, here 240, doesn't depend on the order in which the widths arrive, yet a wrong width
    // would normally change it.
    EXPECT_EQ(widths, 40 + 44 + 48 + 52 + 56);
}

TEST_F(ClipFrames, WhatHasNoFramesSaysSo)
{
    const OpenedClip sound(MakeSound());
    const OpenedClip still(MakeMedia("clip-open.png", "-f lavfi -i testsrc2=s=64x48 -frames:v 1"));
    const OpenedClip video(MakeLongGOPVideo());
    EXPECT_EQ(sound.GetFrameData().status, kNXNoVideo);
    EXPECT_EQ(video.GetFrameData({1, 0}).status, kNXFailure);

    Listener answers;
    RenderVideo(sound, {}, answers);
    // A still gives a picture to a caller that waits for one, but a render request for it fails.
    RenderVideo(still, {}, answers);
    RenderVideo(video, {1, 0}, answers);
    // A time with a zero denominator and an enormous width must come back as failures as well. A
    // request without an answer would leave the loop below one short.
    RenderVideo(video, {}, answers, std::numeric_limits<int>::max());
    for (int count = 0; count < 4; ++count) {
        const Notice answer = answers.Take();
        EXPECT_EQ(answer.status, kNXFailure);
        EXPECT_EQ(answer.object, nullptr);
    }
}

// The frames that finish after their cancel are the engine's to free, which the leak checker watches.
TEST_F(ClipFrames, ACancelledRenderIsNeverAnswered)
{
    const OpenedClip clip(MakeLongGOPVideo());
    std::promise<void> release;
    // The first answer blocks inside the callback, which keeps the later ones from being delivered
    // while the cancels are sent. Once released, the shared future lets later answers pass at
    // once.
    Listener answers([released = release.get_future().share()](_NXResult&) { released.wait(); });
    const _NXGUID first = RenderVideo(clip, {0, 25}, answers);
    const _NXGUID second = RenderVideo(clip, {1, 25}, answers);
    const _NXGUID third = RenderVideo(clip, {2, 25}, answers);
    RenderVideo(clip, {3, 25}, answers);
    // This has to return while the callback is still blocked, since the release comes further
    // down.
    clip.GetPicture({3, 25});
    // One request is cancelled through the function selector and the next through the named call,
    // so both ways are covered.
    gNuvexaFunction(kNXCancelVideoRender, nxdetail::ToArgument(NXHandle(clip)), nxdetail::ToArgument(&second), nullptr,
                    nullptr, nullptr);
    NXCancelClipOperation(clip, third);
    release.set_value();

    const Notice answer = answers.Take();
    EXPECT_EQ(answer.identifier, first);
    EXPECT_EQ(ReadPictureNumber(TakePicture(answer)), 0);
    // If either cancel had been ignored, this would read 1 or 2 instead of 3.
    EXPECT_EQ(ReadPictureNumber(TakePicture(answers.Take())), 3);
}

TEST_F(ClipFrames, RequestsOutliveTheirClip)
{
    for (int round = 0; round < 10; ++round) {
        // The listeners are declared before the clip and so are destroyed after it, as answers may
        // still arrive once it is closed.
        Listener frames;
        Listener data;
        OpenedClip clip(MakeLongGOPVideo());
        for (int number = 0; number < round; ++number) {
            const _NXGetFrameOptions options{.time = {number, 25}, .width = 192, .height = 96};
            NXGetClipFrameData(clip, &options, Listener::Callback, &data, nullptr);
            RenderVideo(clip, options.time, frames);
        }
        clip.Close();
        for (int number = 0; number < round; ++number) {
            // Closing may overtake a data request, so a range of statuses passes here, while each
            // render must still deliver its own frame.
            EXPECT_LE(data.Take().status, kNXFailure);
            EXPECT_EQ(ReadPictureNumber(TakePicture(frames.Take())), number);
        }
    }
}

TEST(ClipFramesAfterRestart, ComeFromAClipThatTheHostKept)
{
    std::optional<ScopedEngine> engine(std::in_place);
    const OpenedClip clip(MakeLongGOPVideo());
    // The old engine is destroyed before the new one is built, and the clip's handle lives through
    // both. The fixture isn't used because it holds an engine of its own.
    engine.emplace();
    Listener answers;
    RenderVideo(clip, {7, 25}, answers);
    EXPECT_EQ(ReadPictureNumber(TakePicture(answers.Take())), 7);
    EXPECT_EQ(ReadPictureNumber(clip.GetPicture({9, 25})), 9);
}

// As when a card is pulled out and put back.
TEST_F(ClipFrames, AFileThatIsLostAfterItsOpenFailsEveryRequest)
{
    const TemporaryFolder folder;
    const std::string contents = ReadFile(MakeMovie());
    WriteFile(folder / "lost.mp4", contents);
    const OpenedClip clip(folder / "lost.mp4", NXOpenClipNoAudioConform);
    ASSERT_EQ(clip.GetOutcome().status, kNXSuccess);

    // The file is emptied, not removed, so its path still exists. The same bytes go back at the
    // end, and the clip must recover without being opened again.
    WriteFile(folder / "lost.mp4", "");
    EXPECT_EQ(clip.GetFrameData({1, 1}).status, kNXFailure);
    Listener answers;
    RenderVideo(clip, {1, 1}, answers);
    const Notice answer = answers.Take();
    EXPECT_EQ(answer.status, kNXFailure);
    EXPECT_EQ(answer.object, nullptr);
    // The second attempt shows that the first failure left no job behind to block it.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(clip.GetTransitions("fast").status, kNXFailure);
    for (const Notice& notice : mEngine.GetNotices().TakeAll())
        EXPECT_FALSE(notice.bytes.starts_with("GetClipTransitions")) << "the failed job was still taken for running";

    WriteFile(folder / "lost.mp4", contents);
    EXPECT_EQ(clip.GetFrameData({1, 1}).status, kNXSuccess);
}

TEST_F(ClipFrames, ACallbackMayAskForTheNextFrame)
{
    const OpenedClip clip(MakeLongGOPVideo());
    Listener second;
    // The request is made from inside the engine's callback, so it would hang if the engine held a
    // lock there that requests need. The second listener is declared first because the lambda
    // refers to it.
    Listener first([&](_NXResult&) { RenderVideo(clip, {9, 25}, second); });
    const _NXGetFrameOptions options{.width = 192, .height = 96};
    NXGetClipFrameData(clip, &options, Listener::Callback, &first, nullptr);
    EXPECT_EQ(first.Take().status, kNXSuccess);
    EXPECT_EQ(ReadPictureNumber(TakePicture(second.Take())), 9);
}

TEST_F(ClipFrames, TakeTheLookAtTheirOwnDepth)
{
    const OpenedClip clip(MakeMovie());
    Picture negative = clip.GetPicture();
    for (uint8_t& byte : negative.bytes)
        byte = 255 - byte;
    const std::string plain15u = clip.GetFrameData({}, kNXDepth15u).pixels;
    const std::string plain32f = clip.GetFrameData({}, kNXDepth32f).pixels;

    const _NXOutputOptions look = MakeNegativeLook();
    NXSetClipOutputOptions(clip, &look);
    EXPECT_TRUE(IsNear(clip.GetPicture(), negative));
    // Had the negative been written into a shared frame, a second pass would turn it back into the
    // plain picture.
    EXPECT_TRUE(IsNear(clip.GetPicture(), negative)) << "the look was applied to the frame that the decoder holds";
    EXPECT_EQ(clip.GetPicture().AlphaAt(0, 0), 255);
    EXPECT_TRUE(clip.GetFrameData({}, kNXDepth15u).pixels == plain15u);

    const std::string negative32f = clip.GetFrameData({}, kNXDepth32f).pixels;
    ASSERT_EQ(negative32f.size(), 160u * 90 * 16);
    const auto* before = reinterpret_cast<const float*>(plain32f.data());
    const auto* after = reinterpret_cast<const float*>(negative32f.data());
    // Each fourth float is alpha and stays 1. Values outside the table's range are clamped first,
    // so 0.25 becomes 0.75 and 1.2 becomes 0. Rounding a table entry to a byte costs up to
    // 0.5/255, about 0.002, which the tolerance allows for.
    for (int i = 0; i < 160 * 90 * 4; ++i)
        ASSERT_NEAR(after[i], i % 4 == 3 ? 1 : 1 - std::clamp(before[i], 0.0f, 1.0f), 0.003) << i;

    // A full table takes 15 * 15 * 15 * 3 = 10125 bytes. A smaller one is ignored and the earlier
    // look stays in force.
    const _NXOutputOptions tooShort{.tableSize = 10'000};
    NXSetClipOutputOptions(clip, &tooShort);
    EXPECT_TRUE(IsNear(clip.GetPicture(), negative));
}

} // namespace
} // namespace nuvexatest
