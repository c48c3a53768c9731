/*
 * Encodes pictures that carry their own number into many containers and codecs, and checks that
 * the frame given for a time is the one that belongs there. Make turns a Recipe into a file, and
 * the parameterized test plays it forward by number, then uses those pictures as the reference for
 * byte comparisons backwards and shuffled. The remaining tests go through a video renderer, to
 * count seeks and to read files whose picture starts late or whose beginning is cut off. The times
 * asked for are computed here, apart from ffmpeg, so both must follow the same timing.
 */
#include "libs/core/Text.h"
#include "tests/medialink/MediaLayer.h"
#include "tests/support/NumberedMedia.h"
#include "tests/support/OpenedClip.h"

#include <algorithm>
#include <numeric>
#include <random>

namespace nuvexatest {
namespace {

using tovikcore::Concat;

// Five seconds at 30 frames a second, as long as the sound in kWithSound.
constexpr int kFrameCount = 150;

enum class Twist {
    kNone,
    kVariableRate,
    kJittered, // stamped up to 4 ms either side of its place, as a phone stamps the moment each picture was taken
    kTrimmedByEditList, // copied from half a second in, so that the edit list hides the first frames
    kRotated,
};

// The encoding follows the pictures' input on the command line, so it may begin with a further
// input, as kWithSound does. That must come before the encoder's options, since ffmpeg applies
// options in front of an -i to that input.
struct Recipe {
    const char* fileName;
    std::string encoding;
    RatioTime rate = 30;
    Twist twist = Twist::kNone;
};

// Scene cuts add no keyframes, so with 150 frames they are 0, 40, 80 and 120. The seek count below
// relies on this.
const std::string kH264 = "-c:v libx264 -preset veryfast -bf 3 -b_strategy 0 -g 40 -sc_threshold 0 ";
// Groups of 22 frames, which the test of the cut recording checks with % 22.
const std::string kOpenH264 = kH264 + "-x264-params open-gop=1:keyint=22 ";
const std::string kMPEG2 = "-c:v mpeg2video -q:v 4 -bf 2 -g 15 ";
const std::string kWithSound = "-f lavfi -i sine=r=48000:d=5 ";
// Starts with a comma because it is appended to the filter chain. The quotes keep the comma inside
// gte from ending the filter.
const std::string kUneven = ",setpts='(N+2*floor(N/7)+25*gte(N,90))/30/TB'";
// The finer time base comes first, so that offsets of a few milliseconds survive as ticks of
// 1/90000 second.
const std::string kJitter = ",settb=1/90000,setpts='(N/30+0.004*sin(1.7*N))/TB'";

// Where that filter puts a frame, in thirtieths of a second.
int UnevenPosition(int inFrame)
{
    // Must match kUneven. Frame 7 lands at 9, and frames 89 and 90 at 113 and 139, a gap of 26
    // thirtieths.
    return inFrame + 2 * (inFrame / 7) + (inFrame >= 90 ? 25 : 0);
}

// The strings above are built at run time in order of declaration, so they must stay above this
// table. In clock_wraps.ts, the 33-bit clock of 90 kHz wraps at about 95443.7 seconds, within the
// clip's five seconds from 95440.
const Recipe kRecipes[] = {
    {"h264.mp4", kWithSound + kH264},
    {"h264.ts", kWithSound + kH264 + "-c:a aac"},
    {"h264.avi", kH264},
    {"h264.flv", kH264},
    {"bare.h264", kH264},
    {"ntsc.mkv", kWithSound + kH264 + "-c:a aac", RatioTime(30000, 1001)},
    {"phone.mov", kH264 + "-video_track_timescale 600", RatioTime(30000, 1001)},
    {"recorder.mkv", kH264, RatioTime(60000, 1001)},
    {"variable_phone.mov", kH264 + "-fps_mode vfr -video_track_timescale 600", 30, Twist::kVariableRate},
    {"jittered_phone.mp4", kH264 + "-fps_mode passthrough -enc_time_base 1:90000 -video_track_timescale 90000", 30,
     Twist::kJittered},
    {"hevc_phone.mov", "-c:v libx265 -preset fast -x265-params keyint=30:bframes=4:log-level=none -tag:v hvc1 "
                       "-video_track_timescale 600"},
    {"one_keyframe.mp4", kH264 + "-g 999"},
    {"open_gop.mp4", kOpenH264},
    {"open_gop.ts", kOpenH264},
    {"open_gop.avi", kOpenH264},
    {"intra_refresh.mp4", "-c:v libx264 -preset veryfast -intra-refresh 1 -g 20"},
    {"intra_refresh.mkv", "-c:v libx264 -preset veryfast -intra-refresh 1 -g 30"},
    {"intra_refresh.ts", "-c:v libx264 -preset veryfast -intra-refresh 1 -g 20 -bf 2"},
    {"interlaced.m2ts", kH264 + "-flags +ildct+ilme -top 1", 25},
    {"fragmented.mp4", kH264 + "-movflags frag_keyframe+empty_moov"},
    {"late_start.mkv", kH264 + "-output_ts_offset 1000"},
    {"clock_wraps.ts", kH264 + "-output_ts_offset 95440"},
    {"variable.mp4", kH264 + "-fps_mode vfr", 30, Twist::kVariableRate},
    {"variable.webm", "-c:v libvpx-vp9 -deadline realtime -g 40 -fps_mode vfr", 30, Twist::kVariableRate},
    {"live.webm", "-c:v libvpx -deadline realtime -g 40 -live 1"},
    {"edit_list.mp4", kH264, 30, Twist::kTrimmedByEditList},
    {"rotated.mp4", kH264, 30, Twist::kRotated},
    {"mpeg2.mpg", kWithSound + kMPEG2 + "-f vob"},
    {"mpeg2.ts", kMPEG2},
    {"mpeg2.mxf", kMPEG2, 25},
    {"mpeg4.avi", "-c:v mpeg4 -q:v 4 -bf 2 -g 15"},
    {"mjpeg.avi", "-c:v mjpeg -q:v 4"},
    {"ten_bit.mp4", kH264 + "-pix_fmt yuv420p10le"},
    {"hevc.mp4", "-c:v libx265 -preset ultrafast -pix_fmt yuv420p10le -x265-params keyint=30:log-level=none"},
    {"intra_422.mov", "-c:v prores"},
};

Path Make(const Recipe& inRecipe)
{
    std::string pictures = NumberedPictures(kFrameCount, Concat(inRecipe.rate));
    if (inRecipe.twist == Twist::kVariableRate)
        pictures += kUneven;
    if (inRecipe.twist == Twist::kJittered)
        pictures += kJitter;
    if (inRecipe.twist == Twist::kRotated)
        pictures += ",transpose=clock";
    const Path file = MakeMedia(inRecipe.fileName, "-f lavfi -i " + Quote(pictures) + " " + inRecipe.encoding);

    // Copying can start only at a keyframe, here frame 0, so the 15 frames of the first half
    // second stay in the file though they are not to be shown.
    if (inRecipe.twist == Twist::kTrimmedByEditList)
        return MakeMedia(inRecipe.fileName, "-ss 0.5 -i " + Quote(file) + " -c copy");
    if (inRecipe.twist == Twist::kRotated)
        return MakeMedia(inRecipe.fileName, "-i " + Quote(file) + " -c copy -metadata:s:v rotate=90");
    return file;
}

Picture RenderToHandle(const OpenedClip& inClip, const Time64& inTime)
{
    // Asks for the clip's own size, as these pictures are later compared byte for byte with those
    // of GetPicture.
    const NXRect bounds = inClip.GetInfo().bounds;
    NXRenderVideoRequest request{.time = inTime, .options = {.width = bounds.right, .height = bounds.bottom}};
    NXMakeUniqueID(&request.request);
    Listener answer;
    NXRenderVideo(inClip, &request, Listener::Callback, &answer);
    const Notice notice = answer.Take();
    NXFrameDescription description{};
    const auto* pixels = static_cast<const uint8_t*>(NXMapVideoFrame(notice.object, &description));
    if (!pixels)
        throw std::runtime_error("The clip gave no frame");
    Picture picture = Picture::FromBottomRowFirst(pixels, description.bounds.right, description.bounds.bottom);
    NXFreeVideoFrame(notice.object);
    return picture;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in testing::Test a second
// time beside EngineTest.
class FrameAccuracy : public EngineTest, public testing::WithParamInterface<Recipe> {};

TEST_P(FrameAccuracy, EveryFrameIsRightInAnyOrder)
{
    const Recipe& recipe = GetParam();
    const OpenedClip clip(Make(recipe));
    ASSERT_EQ(clip.GetOutcome().status, kNXSuccess);
    // Half a second at 30 frames a second is 15 frames, which leaves 135, and time 0 then belongs
    // to number 15.
    const int firstNumber = recipe.twist == Twist::kTrimmedByEditList ? 15 : 0;
    const int count = kFrameCount - firstNumber;
    const auto startOf = [&](int inFrame) {
        // Jittered files are asked by their even places, not their stamps. Frame 1 is stamped
        // about 4 ms late, yet is expected at 1/30 second.
        return (recipe.twist == Twist::kVariableRate ? UnevenPosition(inFrame) : inFrame) / recipe.rate;
    };
    // As a player gives them: truncated to samples.
    const auto sampled = [](const RatioTime& inTime) {
        // At 30000/1001, frame 1 starts at sample 1471.47 and is asked for at 1471, slightly
        // before its start, and must still be the one given.
        return Time64{boost::rational_cast<int64_t>(inTime * 44100), 44100};
    };

    const NXSourceInfo info = clip.GetInfo();
    const RatioTime duration(info.duration.numerator, info.duration.denominator);
    // The last frame counts for one frame at the nominal rate: in the uneven files frame 149 is at
    // 216, so the duration is 217/30 seconds.
    if (recipe.twist == Twist::kJittered) // the last frame ends where its stamp says
        EXPECT_NEAR(boost::rational_cast<double>(duration), count / 30.0, 0.004);
    else
        EXPECT_EQ(duration, startOf(count - 1) + 1 / recipe.rate);
    // Numerator and denominator are swapped to turn a frame's duration into a rate. Files of
    // uneven timing must still report 30.
    EXPECT_EQ(RatioTime(info.videoFrameDuration.denominator, info.videoFrameDuration.numerator), recipe.rate);

    std::vector<Picture> forward;
    for (int frame = 0; frame < count; ++frame) {
        forward.push_back(RenderToHandle(clip, sampled(startOf(frame))));
        // Stops at the first wrong number, since the later passes use forward as their reference.
        ASSERT_EQ(ReadPictureNumber(forward.back()), firstNumber + frame);
    }

    // A frame decoded from the wrong references may still show its number, so from here on every byte counts.
    const auto isFrame = [&](const Picture& inPicture, int inFrame) {
        return testing::AssertionResult(inPicture.bytes == forward[inFrame].bytes)
               << "wanted frame " << inFrame << ", got one numbered " << ReadPictureNumber(inPicture);
    };
    std::vector<int> order(count);
    // Filling through reverse iterators puts 0 last, so the order runs from count - 1 down to 0.
    std::iota(order.rbegin(), order.rend(), 0);
    for (const int frame : order)
        ASSERT_TRUE(isFrame(clip.GetPicture(sampled(startOf(frame))), frame)) << "backwards";

    // The fixed seed repeats the same order on each run.
    std::ranges::shuffle(order, std::mt19937(1));
    // In uneven files a frame holds until the next: frame 6 is wanted at 9/30 second less 2 ms,
    // though it starts at 6/30.
    for (const int frame : order) {
        // Half are asked for at their start, and half just before their end.
        const Picture picture = frame % 2 ? RenderToHandle(clip, sampled(startOf(frame)))
                                          : clip.GetPicture(sampled(startOf(frame + 1) - RatioTime(2, 1000)));
        ASSERT_TRUE(isFrame(picture, frame)) << "shuffled";
    }

    // Past the end there is no frame, and the last one is not given in its place.
    for (const Time64& past : {info.duration, Time64{INT64_MAX, 1}})
        EXPECT_EQ(clip.GetFrameData(past).status, kNXFailure);
    // Before the start, unlike past the end, the first frame is given.
    EXPECT_TRUE(isFrame(clip.GetPicture({-1, 1}), 0));
}

INSTANTIATE_TEST_SUITE_P(Files, FrameAccuracy, testing::ValuesIn(kRecipes), [](const auto& inInfo) {
    // Test names take no dots, and keeping the extension keeps them distinct: h264.mp4 becomes
    // h264_mp4 beside h264_ts.
    std::string name = inInfo.param.fileName;
    std::ranges::replace(name, '.', '_');
    return name;
});

TEST(FrameReading, PlayingNeverSeeksAndSteppingBackRarelyDoes)
{
    const auto renderer = MakeVideoRenderer(*Open(Make(kRecipes[0])));
    // The end is exclusive and compared with !=, so the step must land on it exactly. The calls
    // below share one renderer and depend on their order, each starting from where the last one
    // stopped.
    const auto countSeeks = [&](int inFrom, int inTo, int inStep) {
        return CountTraces("SeekTo", [&] {
            for (int frame = inFrom; frame != inTo; frame += inStep)
                EXPECT_EQ(ReadPictureNumber(RenderFrame(*renderer, {frame, 30}).GetPicture()), frame);
        });
    };
    EXPECT_EQ(countSeeks(10, 11, 1), 1);
    EXPECT_EQ(countSeeks(11, 100, 1), 0);
    // Skipping ten frames ahead has to decode onwards rather than seek, even across the keyframe
    // at 120.
    EXPECT_EQ(countSeeks(100, kFrameCount, 10), 0);
    EXPECT_LE(countSeeks(kFrameCount - 1, -1, -1), 4); // once for each keyframe
}

TEST(FrameReading, ThePictureWaitsForSoundThatStartsBeforeIt)
{
    const auto source =
        Open(MakeMedia("late-picture.mkv", "-itsoffset 1 -f lavfi -i " + Quote(NumberedPictures(30)) +
                                               " -f lavfi -i sine=d=3 -fps_mode passthrough -c:a flac"));
    EXPECT_EQ(source->GetDuration(), RatioTime(3));
    const auto renderer = MakeVideoRenderer(*source);
    // The offset applies only to the pictures, which run from second 1 to 2 under three seconds of
    // sound. At 0.5 the first is shown early, at 1.1 it is number 3, a tenth of a second in, and
    // at 2.5 the last one, 29, is held.
    for (const auto& [tenths, number] : {std::pair(5, 0), {11, 3}, {25, 29}})
        EXPECT_EQ(ReadPictureNumber(RenderFrame(*renderer, {tenths, 10}).GetPicture()), number);
}

TEST(FrameReading, ARecordingCutAnywhereStartsWithItsFirstWholeFrame)
{
    const TemporaryFolder folder;
    const std::string whole = ReadFile(Make({"open_gop.ts", kOpenH264}));
    WriteFile(folder / "cut.ts", whole.substr(whole.size() / 3));
    const auto renderer = MakeVideoRenderer(*Open(folder / "cut.ts"));

    const int first = ReadPictureNumber(RenderFrame(*renderer).GetPicture());
    // Decoding can begin only at a keyframe, so the first whole frame has a number divisible by
    // 22, and not 0, which was cut away. In open groups, pictures shown just before that keyframe
    // may need the lost group.
    ASSERT_TRUE(first > 0 && first % 22 == 0) << first;
    // Times count from the first whole frame. If that is 66, these ask for 126, 67, 89, 87 and 66,
    // with 87 and 89 on either side of the keyframe at 88.
    for (const int frame : {60, 1, 23, 21, 0})
        EXPECT_EQ(ReadPictureNumber(RenderFrame(*renderer, {frame, 30}).GetPicture()), first + frame);
}

} // namespace
} // namespace nuvexatest
