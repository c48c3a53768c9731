/*
 * Renders sound through the media layer and holds it against what ffmpeg decodes from the same
 * file, or against levels that are known beforehand. Samples are interleaved floats, so an offset
 * into them is the sample's number times the count of channels, and IsPartOf compares a block with
 * the whole at such an offset. Accuracy runs over a table of formats, while other tests cover
 * resampling, remixing, gaps and refusals. The Conforming fixture opens a file through a server
 * with a cache of its own, and follows the progress reports and the index kept there.
 */
#include "libs/core/Text.h"
#include "tests/medialink/MediaLayer.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>

namespace nuvexatest {
namespace {

using namespace tovikmediatypes;
using tovikcore::Concat;
using Label = AudioChannelDescription;

constexpr int kSeconds = 12;
// Two sweeps that never repeat, and high enough that a slip of one sample is far beyond any tolerance here.
const std::string kSweeps =
    Concat("-f lavfi -i 'aevalsrc=0.4*sin(2*PI*(900+70*t)*t)|0.3*sin(2*PI*(2500-50*t)*t):s=48000:d=", kSeconds, "' ");
const std::string kWithPicture = Concat("-f lavfi -i testsrc2=s=64x48:r=25:d=", kSeconds, " -g 50 ");

// The options come after the input and so act on the output: "-ar 44100" has ffmpeg resample what
// it decoded. The bytes are raw 32-bit floats without any header.
std::vector<float> DecodeWithFFmpeg(const Path& inFile, const std::string& inOptions = {})
{
    const std::string bytes = RunFFmpeg("-i " + Quote(inFile) + " -vn " + inOptions + " -f f32le -");
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), bytes.size());
    return samples;
}

// The options take a rate as the ticks that one sample lasts, not as samples in a second.
vantrel::AudioRenderOptions MakeOptions(int inRate, AudioChannelLayout inLayout = {})
{
    vantrel::AudioRenderOptions options;
    options.SetSampleRate(FrameRate::PerSecond(inRate).ticksPerFrame);
    options.SetAudioChannelLayout(std::move(inLayout));
    return options;
}

// Outside the whole there must be silence.
testing::AssertionResult IsPartOf(const std::vector<float>& inBlock, const std::vector<float>& inWhole,
                                  int64_t inOffset, float inTolerance)
{
    // The offset counts values, not samples of all channels, and may be negative. The comparison
    // is negated so that a NaN fails too, and outside the whole no tolerance applies.
    for (int64_t i = 0; i < std::ssize(inBlock); ++i) {
        const bool isInside = inOffset + i >= 0 && inOffset + i < std::ssize(inWhole);
        const float expected = isInside ? inWhole[inOffset + i] : 0;
        if (!(std::abs(inBlock[i] - expected) <= (isInside ? inTolerance : 0)))
            return testing::AssertionFailure()
                   << "value " << inOffset + i << " is " << inBlock[i] << ", not " << expected;
    }
    return testing::AssertionSuccess();
}

// A tolerance of 0 asks for the very same values. Priming is counted in samples of one channel.
struct Recipe {
    const char* fileName;
    std::string encoding;
    float tolerance = 1e-4f;
    // Priming that the container does not declare: it lies before the first picture.
    int samplesBeforeZero = 0;
};

// Noise substitution would make the decoder's output depend on where it started.
const std::string kAAC = "-c:a aac -aac_pns 0 ";

// The file's extension picks the container, and an empty encoding leaves the codec to ffmpeg's
// default for it.
const Recipe kRecipes[] = {
    {"pcm16.wav", "", 0},
    {"pcm24.wav", "-ar 44100 -c:a pcm_s24le", 0},
    {"adpcm.wav", "-c:a adpcm_ima_wav", 0},
    {"lossless.flac", "", 0},
    {"aac.m4a", kAAC + "-ar 44100"},
    {"bare.aac", kAAC},
    {"constant.mp3", "-ar 44100 -b:a 64k"},
    {"variable.mp3", "-q:a 5"},
    {"headerless.mp3", "-ar 22050 -q:a 7 -write_xing 0"},
    {"vorbis.ogg", "-ar 44100"},
    {"opus.opus", "", 5e-3f},
    {"movie.mp4", kWithPicture + kAAC},
    {"movie.mov", kWithPicture + "-c:a pcm_s16be", 0},
    {"movie.mkv", kWithPicture + "-ar 44100 -c:a flac", 0},
    {"movie.avi", kWithPicture + "-c:a pcm_s16le", 0},
    {"movie.ts", kWithPicture + kAAC, 1e-4f, 1024},
    {"movie.vob", kWithPicture + "-c:a ac3", 1e-3f, 256},
};

class AudioAccuracy : public testing::TestWithParam<Recipe> {};

TEST_P(AudioAccuracy, BlocksFromAnywhereLineUpWithAStraightDecode)
{
    const Recipe& recipe = GetParam();
    const Path file = MakeMedia(recipe.fileName, kSweeps + recipe.encoding);
    const auto source = Open(file);
    const int64_t rate = kTicksPerSecond / source->GetAudioSampleRate();
    // The cast truncates, so the added half rounds the length to the nearest sample.
    const auto length = boost::rational_cast<int64_t>(source->GetDuration() * rate + RatioTime(1, 2));

    // Only what an encoder added may be cut, and only what it did not declare may be left.
    std::vector<float> whole = DecodeWithFFmpeg(file);
    // Two channels are interleaved, so priming of 1024 samples takes 2048 values off the front.
    whole.erase(whole.begin(), whole.begin() + 2 * recipe.samplesBeforeZero);
    ASSERT_GE(length, kSeconds * rate);
    ASSERT_LE(length, std::max(std::ssize(whole) / 2, kSeconds * rate));
    // Drops what the decode holds past the stated duration, so that blocks reaching beyond it must
    // be silent there.
    whole.resize(2 * length);

    // 7001 is no multiple of a codec's frame, such as AAC's 1024, so blocks start at ever
    // different places within packets. The first start, -7101, gives a block wholly before the
    // sound, the next, -100, one that straddles its beginning, and the last lies wholly past the
    // end.
    constexpr int kBlockLength = 7001;
    const auto renderer = MakeAudioRenderer(*source, 2 * kBlockLength);
    std::vector<int64_t> starts;
    for (int64_t start = -kBlockLength - 100; start < length + kBlockLength; start += kBlockLength)
        starts.push_back(start);
    // Takes the starts by reference, so the second run sees them shuffled. A failed assertion
    // leaves only this lambda.
    const auto renderAll = [&] {
        for (const int64_t start : starts)
            ASSERT_TRUE(
                IsPartOf(RenderBlock(*renderer, {start, rate}).GetSamples(), whole, 2 * start, recipe.tolerance));
    };

    // This must run before the shuffle, while the starts still follow one another.
    EXPECT_EQ(CountTraces("SampleReader", renderAll), 0) << "adjacent blocks need no seek";
    std::ranges::shuffle(starts, std::mt19937(1));
    EXPECT_LT(CountTraces("rewinds", renderAll), std::ssize(starts) / 2) << "most seeks need not go back to the start";
}

// GoogleTest allows no dots in the name of a parameter, so "movie.mp4" becomes "movie_mp4".
INSTANTIATE_TEST_SUITE_P(Files, AudioAccuracy, testing::ValuesIn(kRecipes), [](const auto& inInfo) {
    std::string name = inInfo.param.fileName;
    std::ranges::replace(name, '.', '_');
    return name;
});

TEST(Audio, ResampledBlocksJoinInAnyOrder)
{
    const Path file = MakeMedia("pcm16.wav", kSweeps);
    const auto source = Open(file);
    constexpr int kBlockLength = 5000;
    for (const int rate : {44100, 96000, 8000, 47999}) {
        SCOPED_TRACE(rate);
        const std::vector<float> whole = DecodeWithFFmpeg(file, Concat("-ar ", rate));
        // Starts at one second, so the blocks asked for without a time are expected from sample
        // number rate on: at 44100, block 1 begins at sample 49100.
        const auto renderer = MakeAudioRenderer(*source, 2 * kBlockLength, MakeOptions(rate), RatioTime(1));
        const Renders renders;
        for (const int block : {0, 1, 2}) {
            renderer->RenderAudio(renders.GetCompletion(), tovikcore::Guid::CreateUnique());
            EXPECT_TRUE(IsPartOf(renders.Take().GetSamples(), whole, 2 * (rate + block * kBlockLength), 1e-5f));
        }
        const auto renderAt = [&](int inStart) {
            EXPECT_TRUE(IsPartOf(RenderBlock(*renderer, {inStart, rate}).GetSamples(), whole, 2 * inStart, 1e-5f));
        };
        // Even at 8000 a second, where the sound has 96000 samples, each of these blocks lies
        // within it.
        for (const int start : {70001, 333, 50000})
            renderAt(start);
        // Relies on the block at 50000 being the last one rendered: 50001 and 52000 both start
        // inside what came just before.
        EXPECT_EQ(CountTraces("SampleReader", [&] { renderAt(50001), renderAt(52000); }), 0)
            << "overlapping blocks need no seek";
    }
}

// In the 5.1 case the weights 1, 0.7071 and 0.7071 are divided by their sum, 2.4142. The left gets
// the centre and its surround, 2 * 0.2929, the right only the centre, and the low frequencies,
// though at full level, reach neither.
TEST(Audio, IsRemixedToTheWantedChannels)
{
    // The buffer holds one value for each wanted channel, so a render gives a single sample. Float
    // PCM stores the levels exactly, which lets most cases ask for no tolerance.
    const auto mix = [](const std::string& inLevels, const AudioChannelLayout& inLayout) {
        const auto source =
            Open(MakeMedia("levels.wav", "-f lavfi -i 'aevalsrc=" + inLevels + ":s=48000:d=0.1' -c:a pcm_f32le"));
        return RenderBlock(*MakeAudioRenderer(*source, inLayout.size(), MakeOptions(48000, inLayout))).GetSamples();
    };
    const AudioChannelLayout stereo{Label::kFrontLeft, Label::kFrontRight};
    EXPECT_TRUE(IsPartOf(mix("0.5", stereo), {0.5f, 0.5f}, 0, 0));
    EXPECT_TRUE(IsPartOf(mix("0.5|0.25", {Label::kFrontCenter}), {0.375f}, 0, 1e-6f));
    // Channels are matched by label, not by order, and discrete ones by position; one without a
    // source stays silent.
    EXPECT_TRUE(IsPartOf(mix("0.5|0.25", {Label::kFrontRight, Label::kLowFrequency, Label::kFrontLeft}),
                         {0.25f, 0, 0.5f}, 0, 0));
    EXPECT_TRUE(IsPartOf(mix("0.5|0.25", AudioChannelLayout(3, Label::kDiscrete)), {0.5f, 0.25f, 0}, 0, 0));
    // The centre reaches both sides and a surround its own, 3 dB down, scaled so that all at once would not clip.
    EXPECT_TRUE(IsPartOf(mix("0|0|1|1|1|0:c=5.1", stereo), {0.5858f, 0.2929f}, 0, 1e-4f));
}

// The filter selects whole frames, and 480 samples are 10 ms, so the cuts fall exactly at 0.5, 3
// and 5 s.
TEST(Audio, KeepsItsPlaceBesideThePictureAcrossALateStartAndADropout)
{
    // Each sample is a tenth of its own time. The sound starts at 0.5 s and lacks 3 to 5 s.
    const auto source = Open(MakeMedia(
        "dropout.mkv",
        "-f lavfi -i testsrc2=s=64x48:r=25:d=9 -f lavfi -i "
        "\"aevalsrc=t/10:s=48000:n=480:d=9,aselect='gte(t,0.5)*(lt(t,3)+gte(t,5))'\" -copyts -c:a pcm_f32le"));
    const auto renderer = MakeAudioRenderer(*source, 1);
    // Jumps both ways and asks on either side of the gap's edges: 299 expects 0.299, and 300
    // silence.
    for (const int hundredths : {800, 25, 50, 299, 300, 499, 500, 400, 700, 100}) {
        const bool isSilent = hundredths < 50 || (hundredths >= 300 && hundredths < 500);
        EXPECT_NEAR(RenderBlock(*renderer, {hundredths, 100}).GetSamples().at(0), isSilent ? 0 : hundredths / 1000.0,
                    1e-6)
            << hundredths;
    }
}

TEST(Audio, RefusesWhatCannotBeRendered)
{
    const auto source = Open(MakeMedia("pcm16.wav", kSweeps));
    // One value cannot hold a sample of two channels.
    EXPECT_FALSE(MakeAudioRenderer(*source, 1));
    EXPECT_FALSE(MakeAudioRenderer(*source, UINT32_MAX));
    EXPECT_FALSE(MakeAudioRenderer(*source, 1024, MakeOptions(1)));
    EXPECT_FALSE(MakeAudioRenderer(*source, 1024, MakeOptions(48000, AudioChannelLayout(65))));
    // Such times, counted in samples, would overflow 64 bits; they must give silence.
    for (const int64_t seconds : {INT64_MAX, -INT64_MAX})
        EXPECT_EQ(RenderBlock(*MakeAudioRenderer(*source, 2, MakeOptions(44100)), seconds).GetSamples(),
                  std::vector<float>(2));
}

class Conforming : public testing::Test {
protected:
    Conforming()
    {
        // A copy, as a test overwrites the file.
        copy_file(MakeMedia("variable.mp3", kSweeps + "-q:a 5"), mFile);
        // Captures the mailbox and the name rather than the fixture, as mProgress is destroyed
        // before mServer.
        mServer->SetProgressCallback(
            [progress = mProgress, name = mFile.u16string()](auto& inKind, double inDone, auto& inFiles) {
                EXPECT_TRUE(inKind == "Conforming" && inFiles == std::vector{name});
                progress->Put(inDone);
            });
    }

    // Opens the file, waits for all its progress, and answers the index that was kept.
    std::string Conform()
    {
        const Opened opened = TryOpen(mFile, mServer);
        std::vector<double> steps{mProgress->Take()};
        // Ends only on a report of exactly 1, which also empties the mailbox of this open's steps.
        while (steps.back() != 1)
            steps.push_back(mProgress->Take());
        EXPECT_TRUE(steps.size() > 2 && steps.front() == 0 && std::ranges::is_sorted(steps));
        return ReadFile(GetIndexPath());
    }

    Path GetIndexPath() const
    {
        // Exactly one file is expected even after the sound was replaced, so a new index must take
        // the old one's place.
        const std::vector<Path> files(std::filesystem::directory_iterator(mFolder / "cache"), {});
        EXPECT_EQ(files.size(), 1u);
        return files.at(0);
    }

    // Declared first, as the members below are made from it.
    const TemporaryFolder mFolder;
    const Path mFile = mFolder / "sound.mp3";
    const std::shared_ptr<vantrel::FileServer> mServer = MakeFileServer(mFolder / "cache");
    const std::shared_ptr<Mailbox<double>> mProgress = std::make_shared<Mailbox<double>>();
};

TEST_F(Conforming, AKeptIndexServesTheNextOpen)
{
    Conform();
    const auto written = last_write_time(GetIndexPath());
    const std::vector<float> whole = DecodeWithFFmpeg(mFile);
    // The opened source is a temporary here, so the renderer must itself keep what it reads from.
    const auto renderer = MakeAudioRenderer(*TryOpen(mFile, mServer).source, 2 * 48000);
    EXPECT_TRUE(IsPartOf(RenderBlock(*renderer, kSeconds - 1).GetSamples(), whole, 2 * 48000 * (kSeconds - 1), 1e-4f));
    // A scan to the last sample would have written it again.
    EXPECT_EQ(last_write_time(GetIndexPath()), written);
    // Conform took the first open's reports, so any found here would come from the second.
    EXPECT_TRUE(mProgress->TakeAll().empty());
}

TEST_F(Conforming, ADamagedOrStaleIndexIsRebuilt)
{
    const std::string sound = Conform();
    std::string flipped = sound;
    // A single changed bit, without any change of length, must be noticed.
    flipped[sound.size() / 2] ^= 1;
    for (const std::string& damaged : {flipped, sound.substr(0, sound.size() - 32), std::string()}) {
        WriteFile(GetIndexPath(), damaged);
        // Conform also checks that progress ran from 0 to 1 again, and the rebuilt index must
        // match byte for byte.
        EXPECT_EQ(Conform(), sound);
    }
    // Same path, other content: the index kept for the old sound must not serve the new.
    WriteFile(mFile, ReadFile(MakeMedia("constant.mp3", kSweeps + "-ar 44100 -b:a 64k")));
    EXPECT_NE(Conform(), sound);
}

} // namespace
} // namespace nuvexatest
