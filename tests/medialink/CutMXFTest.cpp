// MXF files that a stopped recording cut before their index, read through the media layer: their frames and their
// sound, fetched in any order, are those of the same streams with their index, and a seek late in such a file reads
// about as much as one early in it, rather than all that comes before it.
#include "libs/medialink/ffmpeg/Container.h"
#include "tests/medialink/MediaLayer.h"
#include "tests/support/NumberedMedia.h"

#include <algorithm>
#include <numeric>
#include <random>

namespace nuvexatest {
namespace {

constexpr int kFrames = 200;
constexpr int kRate = 25;
const std::string kSound = "-f lavfi -i sine=r=48000:d=8 -c:a pcm_s16le ";

std::string Pictures(int inWidth, int inHeight)
{
    return "-f lavfi -i " + Quote(NumberedPictures(kFrames, std::to_string(kRate), inWidth, inHeight)) + " ";
}

const struct Kind {
    const char* name;
    std::string encoding;
    // The most pictures that are shown before one that they follow in the file, which a cut through it takes too.
    int reordered = 0;
    bool hasSound = true;
} kKinds[] = {
    {"D10", Pictures(720, 608) + kSound +
                "-c:v mpeg2video -g 1 -pix_fmt yuv422p -flags +ildct+ilme -top 1 -b:v 30M -minrate 30M -maxrate 30M "
                "-bufsize 1200000 -rc_init_occupancy 1200000 -rc_max_vbv_use 1 -rc_min_vbv_use 1 -intra_vlc 1 "
                "-non_linear_quant 1 -dc 10 -qmax 12 -f mxf_d10"},
    {"MPEG2", Pictures(1280, 720) + kSound + "-c:v mpeg2video -threads 1 -b:v 40M -g 12 -bf 2 -f mxf", 2},
    {"H264", Pictures(1280, 720) + kSound + "-c:v libx264 -preset veryfast -threads 1 -g 25 -bf 3 -crf 4 -f mxf", 3},
    {"DV", Pictures(720, 576) + "-c:v dvvideo -pix_fmt yuv420p -f mxf_opatom", 0, false},
};

// What the packets of the pictures tell of the file: the most bytes from one to the next, and the most pictures from
// one keyframe to the next.
struct PictureLayout {
    int64_t mostBytes = 0;
    int64_t longestGroup = 1;
    std::vector<int64_t> positions;
};

PictureLayout ReadPictures(const Path& inPath)
{
    const vantrel::LocalFile file{tovikcore::File(inPath.string())};
    vantrel::Container container(file);
    PictureLayout pictures;
    int64_t sinceKeyframe = 0;
    while (const vantrel::ffmpeg::Packet packet = container.Read()) {
        if (container.GetStreams()[packet->stream_index]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
            continue;
        if (!pictures.positions.empty())
            pictures.mostBytes = std::max(pictures.mostBytes, packet->pos - pictures.positions.back());
        pictures.positions.push_back(packet->pos);
        sinceKeyframe = packet->flags & AV_PKT_FLAG_KEY ? 1 : sinceKeyframe + 1;
        pictures.longestGroup = std::max(pictures.longestGroup, sinceKeyframe);
    }
    return pictures;
}

class CutMXF : public testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        mWhole = MakeMedia("numbered.mxf", GetParam().encoding);
        const std::vector<int64_t> positions = ReadPictures(mWhole).positions;
        ASSERT_EQ(positions.size(), size_t{kFrames});
        // Inside a picture late in the file, as a recording that stopped there.
        mCut = mFolder / "cut.mxf";
        const int64_t cutAt = positions[kFrames * 4 / 5] + 100;
        WriteFile(mCut, ReadFile(mWhole).substr(0, static_cast<size_t>(cutAt)));
    }

    const TemporaryFolder mFolder;
    Path mWhole;
    Path mCut;
};

TEST_P(CutMXF, GivesTheFramesAndTheSoundOfTheFileWithItsIndex)
{
    const auto whole = Open(mWhole);
    const auto cut = Open(mCut);
    // Nor is the picture that the cut went through, nor those shown before it that follow it in the file.
    const int frames = boost::rational_cast<int>(cut->GetDuration() * kRate);
    EXPECT_LE(frames, kFrames * 4 / 5);
    EXPECT_GE(frames, kFrames * 4 / 5 - GetParam().reordered);

    std::vector<int> order(frames);
    std::iota(order.begin(), order.end(), 0);
    std::ranges::shuffle(order, std::mt19937(3));
    order.resize(30);
    const auto wholeVideo = MakeVideoRenderer(*whole);
    const auto cutVideo = MakeVideoRenderer(*cut);
    for (const int frame : order) {
        SCOPED_TRACE(frame);
        const Picture picture = RenderFrame(*cutVideo, {frame, kRate}).GetPicture();
        EXPECT_EQ(ReadPictureNumber(picture), frame);
        EXPECT_TRUE(picture.bytes == RenderFrame(*wholeVideo, {frame, kRate}).GetPicture().bytes);
    }

    if (!GetParam().hasSound)
        return;
    constexpr int kSampleRate = 48000;
    constexpr int kBlock = 4801;
    const auto wholeSound = MakeAudioRenderer(*whole, kBlock);
    const auto cutSound = MakeAudioRenderer(*cut, kBlock);
    std::vector<int> starts;
    for (int start = 0; start + kBlock <= frames * kSampleRate / kRate; start += kBlock)
        starts.push_back(start);
    std::ranges::shuffle(starts, std::mt19937(5));
    for (const int start : starts) {
        SCOPED_TRACE(start);
        EXPECT_EQ(RenderBlock(*cutSound, {start, kSampleRate}).GetSamples(),
                  RenderBlock(*wholeSound, {start, kSampleRate}).GetSamples());
    }
}

// Each seek opens a demuxer, lands on a keyframe up to half a second before its frame and reads on to it. One late in
// the file reads no more than the first frame does, but for a second and two groups of the file's largest pictures,
// and less than all that lies before it.
TEST_P(CutMXF, SeeksLateReadingAboutWhatAnEarlySeekReads)
{
    const PictureLayout pictures = ReadPictures(mCut);
    const auto cut = Open(mCut);
    const auto countSeek = [&](int inFrame) {
        const auto renderer = MakeVideoRenderer(*cut);
        const int64_t before = CountBytesRead();
        EXPECT_EQ(ReadPictureNumber(RenderFrame(*renderer, {inFrame, kRate}).GetPicture()), inFrame);
        return CountBytesRead() - before;
    };
    const int64_t early = countSeek(0);
    const int64_t late = countSeek(kFrames * 3 / 4);
    const int64_t allBefore = pictures.positions[kFrames * 3 / 4];
    std::cout << GetParam().name << ": early " << early << ", late " << late << " bytes; " << allBefore
              << " before the late frame\n";
    EXPECT_LT(late, early + (kRate + 2 * pictures.longestGroup) * pictures.mostBytes);
    EXPECT_LT(late, allBefore);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CutMXF, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<Kind>& inInfo) { return std::string(inInfo.param.name); });

} // namespace
} // namespace nuvexatest
