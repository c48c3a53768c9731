/*
 * Makes recordings with ffmpeg whose frames show their numbers and whose sound is a single click,
 * exports them, and compares pictures and sound with what the numbers and the click's time demand.
 * Each recording is exported as it is and within a document that starts partway into it; one more
 * document joins three of them with a cut and a fade. Since the click belongs to the start of a
 * known frame, a shift between sound and pictures shows up even where both look right alone. A
 * last test uses grey bars instead, to check that black and white keep their levels.
 */
#include "libs/core/Text.h"
#include "tests/link/export/Documents.h"
#include "tests/support/Commands.h"
#include "tests/support/Exporting.h"
#include "tests/support/NumberedMedia.h"

#include <algorithm>
#include <cmath>
#include <string_view>

// Files such as cameras and phones make, exported as they are and within documents.
namespace nuvexatest {
namespace {

using tovikcore::Concat;

constexpr double kClickLength = 0.01;
// A double, so that frame counts divided by it give seconds with their fraction: 39 / 30 is 1.3.
constexpr double kDocumentRate = 30;
constexpr int kDocumentSampleRate = 44100;

// How a file is made and what its export has to show. The expected values in the tests are derived
// from these fields, so a field that does not fit the encoding makes them fail.
struct Recording {
    const char* file;
    int rateNumerator;
    int rateDenominator;
    int frames;
    const char* size; // upright, as ffprobe gives width and height
    const char* layout;
    int sampleRate;
    std::string encoding;
    double soundDelay = 0; // how long after the first picture the sound starts; less than 0 when before
    bool isPhone = false;  // rotated a quarter turn, stamped unevenly, and frames 20 to 24 dropped in the dark

    double Rate() const { return double(rateNumerator) / rateDenominator; }
    double Duration() const { return frames / Rate(); }
    // At the start of the middle frame, which shows its number then.
    int ClickedFrame() const { return frames / 2; }
    // For 48 frames at 24000/1001 to the second, frame 24 is clicked, at 24 * 1001 / 24000 = 1.001
    // s.
    double ClickTime() const { return ClickedFrame() / Rate(); }
    int ChannelCount() const { return std::string(layout) == "5.1" ? 6 : std::string(layout) == "mono" ? 1 : 2; }
    // The number that a frame of the recording's own rate shows.
    int NumberAt(int inFrame) const { return isPhone && inFrame >= 20 && inFrame < 25 ? 19 : inFrame; }
};

// Has to stay above kRecordings, which is built from it at start-up. The space at the end
// separates it from the options that are added.
const std::string kH264 = "-c:v libx264 -preset veryfast -crf 16 -pix_fmt yuv420p ";

const Recording kRecordings[] = {
    {"camera-23976.mp4", 24000, 1001, 48, "320,180", "stereo", 48000, kH264 + "-c:a aac"},
    {"camera-2997-90k.mov", 30000, 1001, 60, "320,180", "stereo", 48000,
     kH264 + "-c:a pcm_s16le -video_track_timescale 90000"},
    {"camcorder-25.mts", 25, 1, 50, "320,180", "stereo", 48000, kH264 + "-c:a aac -f mpegts"},
    {"camera-50.mp4", 50, 1, 100, "320,180", "stereo", 48000, kH264 + "-c:a aac"},
    {"camera-5994.mp4", 60000, 1001, 120, "320,180", "stereo", 48000, kH264 + "-c:a aac"},
    {"phone.mp4", 30, 1, 60, "180,320", "mono", 44100,
     kH264 + "-c:a aac -fps_mode vfr -enc_time_base 1:90000 -video_track_timescale 90000", 0, true},
    {"prores-422-10bit.mov", 24000, 1001, 48, "320,180", "stereo", 48000,
     "-c:v prores_ks -profile:v 3 -pix_fmt yuv422p10le -c:a pcm_s24le"},
    {"h264-422-10bit-surround.mov", 25, 1, 50, "320,180", "5.1", 48000,
     "-c:v libx264 -preset veryfast -crf 16 -pix_fmt yuv422p10le -colorspace bt709 -c:a pcm_s24le"},
    {"hdv-1080i.m2t", 30000, 1001, 30, "1440,1080", "stereo", 48000,
     "-c:v mpeg2video -q:v 3 -flags +ildct+ilme -top 1 -c:a mp2 -b:a 256k -f mpegts"},
    {"late-sound.mp4", 30, 1, 60, "320,180", "stereo", 44100, kH264 + "-c:a aac", 0.08},
    {"early-sound.mp4", 30, 1, 60, "320,180", "stereo", 48000, kH264 + "-c:a aac -fps_mode passthrough", -0.1},
};

// Silence but for a click at that time of the sound's own clock: on the centre channel of 5.1, else on all.
std::string MakeClick(const Recording& inRecording, double inLength)
{
    // The delay is taken off here because -itsoffset adds it again. For a click at 1 s, sound that
    // is 0.08 s late has it at 0.92 s of its own clock, and sound that is 0.1 s early has it at
    // 1.1 s.
    const double at = inRecording.ClickTime() - inRecording.soundDelay;
    const std::string click = Concat("0.8*gte(t,", at, ")*lt(t,", at + kClickLength, ")");
    const std::string channels = inRecording.ChannelCount() == 6   ? "0|0|" + click + "|0|0|0"
                                 : inRecording.ChannelCount() == 1 ? click
                                                                   : click + "|" + click;
    return Concat("aevalsrc='", channels, "':c=", inRecording.layout, ":s=", inRecording.sampleRate, ":d=", inLength);
}

// Builds the pictures, adds the click as a second input and encodes both. A phone recording takes
// a second pass, which copies the streams and adds the rotation.
Path Make(const Recording& inRecording)
{
    const std::string rate = Concat(inRecording.rateNumerator, '/', inRecording.rateDenominator);
    std::string pictures;
    // The time stamps stray by up to 4 ms, much less than the 33 ms between frames, so they stay
    // in order. Frames are dropped after the stamping, so the others keep their times and a real
    // gap remains.
    if (inRecording.isPhone) {
        // Filmed upright, stored on its side.
        pictures = NumberedPictures(inRecording.frames, rate, 180, 320) +
                   ",transpose=cclock,settb=1/90000,setpts='(N/30+0.004*sin(1.7*N))/TB',"
                   "select='not(between(n,20,24))'";
    } else if (std::string(inRecording.size) == "1440,1080") {
        // Pixels of 4:3 make 1440 columns as wide as 1920 square ones.
        pictures = NumberedPictures(inRecording.frames, rate, 1440, 1080) + ",setsar=4/3,setfield=tff";
    } else {
        pictures = NumberedPictures(inRecording.frames, rate, 320, 180);
    }
    // -itsoffset moves the input that follows it. Early sound is therefore made by moving the
    // pictures back, and late sound by moving the sound. The sound's length makes up for the
    // delay, so that both end together: 1.92 s of sound for a delay of 0.08 s in 2 s of pictures.
    const double delay = inRecording.soundDelay;
    const std::string media =
        Concat(delay < 0 ? Concat("-itsoffset ", -delay, ' ') : "", "-f lavfi -i ", Quote(pictures), ' ',
               delay > 0 ? Concat("-itsoffset ", delay, ' ') : "", "-f lavfi -i ",
               Quote(MakeClick(inRecording, inRecording.Duration() - delay)), ' ', inRecording.encoding);
    if (!inRecording.isPhone)
        return MakeMedia(inRecording.file, media);
    return MakeMedia(inRecording.file, "-i " + Quote(MakeMedia("upright-" + std::string(inRecording.file), media)) +
                                           " -c copy -metadata:s:v rotate=270");
}

// In seconds: where the sound first reaches half of its loudest, after a silence.
std::vector<double> FindClicks(const std::vector<float>& inSamples, int inChannels, int inRate)
{
    // The outer abs is needed because max returns the sample itself, which may be negative. There
    // has to be at least one sample. In complete silence no sample is below half of 0, so a click
    // at 0 is found, which the callers' checks of the time turn down.
    const float loudest = std::abs(std::ranges::max(inSamples, {}, [](float inSample) { return std::abs(inSample); }));
    std::vector<double> clicks;
    // A second before the start, so that a click on the very first sample counts.
    int64_t last = -inRate;
    for (size_t i = 0; i < inSamples.size(); ++i) {
        if (std::abs(inSamples[i]) < loudest / 2)
            continue;
        const int64_t sample = i / inChannels;
        // The silence before a click has to be longer than 1/20 s, 2205 samples at 44100. It is
        // measured from the last loud sample, so the swings within a click of 0.01 s do not count
        // as new clicks.
        if (sample - last > inRate / 20)
            clicks.push_back(double(sample) / inRate);
        last = sample;
    }
    return clicks;
}

double ProbeTime(const Path& inFile, const char* inStream)
{
    return std::stod(ProbeStream(inFile, inStream, "start_time"));
}

class RecordingExport : public testing::Test {
protected:
    Path Write(const char* inName, const std::string& inText) const
    {
        WriteFile(mFolder / inName, inText);
        return mFolder / inName;
    }

    // The session is gone before the path is returned, so the file can be read at once. A failed
    // run is recorded, but the path is returned all the same. The name's extension matters: the
    // tests use mkv where they need an export without loss.
    Path Export(const Path& inSource, const char* inName)
    {
        EXPECT_EQ(ExportSession(mEngine, ExportSource(inSource).MakeParams(), mFolder / inName).Run(), kNXSuccess);
        return mFolder / inName;
    }

    // Declared before the engine, so the folder is removed after the engine has stopped.
    TemporaryFolder mFolder;
    ExportingEngine mEngine;
};

class RecordingsTest : public RecordingExport, public testing::WithParamInterface<Recording> {};

TEST_P(RecordingsTest, ExportsFrameAndSampleExact)
{
    const Recording& recording = GetParam();
    const Path source = Make(recording);
    const Path film = Export(source, "film.mp4");

    EXPECT_EQ(ProbeStream(film, "v", "width,height"), recording.size);
    // For the phone this also shows that uneven stamps and a gap come out as a steady rate with
    // all 60 frames.
    EXPECT_EQ(ProbeStream(film, "v", "avg_frame_rate,nb_frames"),
              Concat(recording.rateNumerator, '/', recording.rateDenominator, ',', recording.frames));
    EXPECT_NEAR(std::stod(ProbeStream(film, "v", "duration")), recording.Duration(), 1e-6);
    EXPECT_EQ(ProbeStream(film, "v", "color_range,color_space,color_transfer,color_primaries"), "tv,bt709,bt709,bt709");
    if (std::string(recording.size) == "1440,1080") {
        EXPECT_EQ(ProbeStream(film, "v", "sample_aspect_ratio"), "4:3");
    }
    EXPECT_EQ(ProbeStream(film, "a", "sample_rate,channels"),
              Concat(recording.sampleRate, ',', recording.ChannelCount()));

    const std::vector<int> numbers = ReadPictureNumbers(film);
    ASSERT_EQ(std::ssize(numbers), recording.frames);
    for (int n = 0; n < recording.frames; ++n)
        EXPECT_EQ(numbers[n], recording.NumberAt(n)) << "frame " << n;
    // The frame that shows the click's number starts with it.
    const std::vector<double> clicks = FindClicks(DecodeSamples(film), recording.ChannelCount(), recording.sampleRate);
    // A second click would mean that sound was repeated, and none that it was lost. The tolerance
    // of a millisecond below leaves room for lossy encoding.
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_NEAR(clicks[0], recording.ClickTime(), 0.001);

    // Without loss, every sample is the one that ffmpeg decodes, where ffmpeg places it against the first picture.
    const Path lossless = Export(source, "film.mkv");
    const std::vector<float> samples = DecodeSamples(lossless);
    const int channels = recording.ChannelCount();
    // For 48 frames at 24000/1001, 2.002 s of sound at 48000 make 96096 samples for each channel,
    // whatever the length of the source's own sound.
    ASSERT_EQ(std::ssize(samples), std::lround(recording.Duration() * recording.sampleRate) * channels);
    const std::vector<float> decoded = DecodeSamples(source);
    // Sound that starts 0.08 s after the pictures gives 3528 at 44100: that many samples of
    // silence come first. With sound that starts earlier the shift is negative, and the samples
    // before the first picture are left out.
    const int64_t shift = std::lround((ProbeTime(source, "a") - ProbeTime(source, "v")) * recording.sampleRate);
    for (int64_t i = 0; i < std::ssize(samples); ++i) {
        const int64_t from = i - shift * channels;
        // Before the source's sound starts and after it ends, exact silence is expected.
        const float expected = from >= 0 && from < std::ssize(decoded) ? decoded[from] : 0;
        ASSERT_EQ(samples[i], expected) << "sample " << i / channels << " of channel " << i % channels;
    }
    EXPECT_EQ(ReadPictureNumbers(lossless), numbers);
}

// Placed from 0.2 s of the recording, the document's frame n shows the recording's frame of that moment, and the click
// stays with it.
TEST_P(RecordingsTest, KeepsItsFramesAndItsSoundInADocument)
{
    const Recording& recording = GetParam();
    constexpr double kOffset = 0.2;
    // 1.3 s, which shows the recording from 0.2 to 1.5 s. The clicks, from 0.5005 to 1.001 s, all
    // lie within that.
    constexpr int kFrames = 39;
    const bool isTall = recording.isPhone;
    const Path film =
        Export(Write("one.json", MakeDocument(isTall ? 180 : 320, isTall ? 320 : 180,
                                              {{0, kFrames / kDocumentRate, Video(Make(recording), kOffset)}})),
               "film.mkv");
    const std::vector<int> numbers = ReadPictureNumbers(film);
    ASSERT_EQ(std::ssize(numbers), kFrames);
    for (int n = 0; n < kFrames; ++n) {
        // A frame that starts within a millisecond counts as begun.
        const int64_t thousandths = (n + std::lround(kOffset * kDocumentRate)) * 1000 + 30;
        // Counted in thousandths of a document frame and divided as integers, so no rounding of
        // doubles can pick the neighbour. The 30 added are 1 ms. At 60000/1001, document frame 24
        // gives 30030 * 60000 / 30030000 = 60; without the 30 it would be 59, and the next frame
        // 61, so the clicked frame 60 would not be shown.
        const int64_t frame = thousandths * recording.rateNumerator / (30'000 * recording.rateDenominator);
        // A recording that ends before the document holds its last frame.
        EXPECT_EQ(numbers[n], recording.NumberAt(std::min<int>(frame, recording.frames - 1))) << "frame " << n;
    }

    const std::vector<float> samples = DecodeSamples(film);
    // The document has two channels at its own rate whatever the recording has: 2 * 39 * 44100 /
    // 30 = 114660 samples.
    EXPECT_EQ(std::ssize(samples), 2 * kFrames * kDocumentSampleRate / kDocumentRate);
    const std::vector<double> clicks = FindClicks(samples, 2, kDocumentSampleRate);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_NEAR(clicks[0], recording.ClickTime() - kOffset, 0.001);
    const auto shown = std::ranges::find(numbers, recording.ClickedFrame());
    ASSERT_NE(shown, numbers.end());
    // The click has to fall within half a document frame, about 17 ms, of the first frame that
    // shows its number.
    EXPECT_LT(std::abs(clicks[0] - (shown - numbers.begin()) / kDocumentRate), 0.5 / kDocumentRate);
}

// Three recordings of other rates, from points within them: a cut from the first to the second, then a fade to the
// third.
TEST_F(RecordingExport, ACutAndAFadeShowEachRecordingsFramesWithItsSound)
{
    // Copies the entry. The name has to be in kRecordings, since the result of the search is used
    // unchecked.
    const auto find = [](std::string_view inFile) { return *std::ranges::find(kRecordings, inFile, &Recording::file); };
    const struct {
        Recording recording;
        int begin, end; // frames of the document, from the first to the last before the next one shows
        double offset;
    } cuts[] = {{find("camera-23976.mp4"), 0, 30, 0.5},
                {find("camcorder-25.mts"), 30, 60, 0.2},
                {find("prores-422-10bit.mov"), 75, 90, 0.3}};
    // Half a second is 15 frames, so the third recording fades in from frame 60 to 74. Pictures
    // are mixed there and their numbers are not checked; its range begins at 75.
    constexpr double kFade = 0.5;
    const std::string fade = Concat(R"({"type":"fade","subtype":"in","duration":)", kFade, '}');
    // The second recording runs on to 2.5 s, beneath the third, which starts at 2 s, so that the
    // fade has a picture to start from.
    const std::string document = MakeDocument(320, 180,
                                              {{0, 1, Video(Make(cuts[0].recording), cuts[0].offset)},
                                               {1, 1.5, Video(Make(cuts[1].recording), cuts[1].offset)},
                                               {2, 1, Video(Make(cuts[2].recording), cuts[2].offset), fade}});
    const Path film = Export(Write("cuts.json", document), "film.mkv");

    const std::vector<int> numbers = ReadPictureNumbers(film);
    ASSERT_EQ(numbers.size(), 90u);
    const std::vector<float> samples = DecodeSamples(film);
    EXPECT_EQ(samples.size(), 2u * 3 * kDocumentSampleRate);
    const std::vector<double> clicks = FindClicks(samples, 2, kDocumentSampleRate);
    // They are expected at 0.501, 1.8 and 2.701 s, in the order of the cuts and outside the fade,
    // so clicks[i] belongs to cuts[i].
    ASSERT_EQ(clicks.size(), std::size(cuts));

    for (size_t i = 0; i < std::size(cuts); ++i) {
        const auto& [recording, begin, end, offset] = cuts[i];
        SCOPED_TRACE(recording.file);
        // The third starts within the fade, at frame 60.
        const int start = i == 2 ? 60 : begin;
        for (int n = begin; n < end; ++n) {
            // For the third recording at frame 75 this is (75 - 60 + 9) * 1000 + 30 = 24030, and
            // 24030 * 24000 / 30030000 gives its frame 19.
            const int64_t thousandths = std::lround((n - start + offset * kDocumentRate) * 1000) + 30;
            const int64_t frame = thousandths * recording.rateNumerator / (30'000 * recording.rateDenominator);
            EXPECT_EQ(numbers[n], recording.NumberAt(frame)) << "frame " << n;
        }
        EXPECT_NEAR(clicks[i], start / kDocumentRate + recording.ClickTime() - offset, 0.001);
        // Searched within the recording's own range, because another recording may show the same
        // number.
        const auto shown = std::find(numbers.begin() + begin, numbers.begin() + end, recording.ClickedFrame());
        ASSERT_NE(shown, numbers.begin() + end);
        EXPECT_LT(std::abs(clicks[i] - (shown - numbers.begin()) / kDocumentRate), 0.5 / kDocumentRate);
    }
}

// Grey bars from black to white, as cameras record them in the range that they tag, come out in video range: as ffmpeg
// converts them, and black and white in their places.
TEST_F(RecordingExport, BlackAndWhiteKeepTheirLevels)
{
    constexpr int kBars = 5;
    // Five bars, 64 pixels wide, whose luma climbs from 16 to 235 in steps of 219/4, with neutral
    // colour.
    const std::string bars =
        Quote("color=s=320x180:r=25:d=0.4,format=yuv444p,geq=lum='16+floor(X/64)*219/4':cb=128:cr=128");
    const std::pair<const char*, const char*> recordings[] = {
        {"levels-8bit.mp4", "-c:v libx264 -qp 0 -pix_fmt yuv420p -color_range tv"},
        {"levels-full-range.mp4", "-c:v libx264 -qp 0 -pix_fmt yuvj420p -color_range pc"},
        {"levels-10bit-422.mov", "-c:v libx264 -qp 0 -pix_fmt yuv422p10le -color_range tv"},
        {"levels-prores.mov", "-c:v prores_ks -profile:v 3 -pix_fmt yuv422p10le"},
    };
    // Takes one pixel from the middle of each bar, in row 90, away from the edges where neighbours
    // blend. Output of an unexpected size gives an empty list, which the checks of the size catch.
    const auto readBars = [](const Path& inFile, const char* inFilter) {
        const std::string planes =
            RunFFmpeg(Concat("-i ", Quote(inFile), " -frames:v 1 ", inFilter, " -pix_fmt yuv444p -f rawvideo -"));
        std::vector<int> levels; // luma, then blue difference
        for (int plane = 0; plane < 2 && planes.size() == 3u * 320 * 180; ++plane) {
            for (int bar = 0; bar < kBars; ++bar)
                levels.push_back(static_cast<uint8_t>(planes[plane * 320 * 180 + 90 * 320 + 32 + 64 * bar]));
        }
        return levels;
    };
    for (const auto& [file, encoding] : recordings) {
        SCOPED_TRACE(file);
        const Path source =
            MakeMedia(file, Concat("-f lavfi -i ", bars, " -colorspace bt709 -color_primaries bt709 -color_trc bt709 ",
                                   encoding));
        // Converted to video range by ffmpeg, so a full-range source has the same scale as the
        // films. The two checks of 16 and 235 make sure that the reference itself is right.
        const std::vector<int> expected = readBars(source, "-vf scale=out_range=tv");
        ASSERT_EQ(expected.size(), 2u * kBars);
        EXPECT_EQ(expected.front(), 16);
        EXPECT_EQ(expected[kBars - 1], 235);
        const Path films[] = {
            Export(source, "film.mp4"),
            Export(Write("bars.json", MakeDocument(320, 180, {{0, 0.4, Video(source)}})), "document.mp4")};
        for (const Path& film : films) {
            // Read without a filter, so a film in the wrong range is not corrected on the way.
            const std::vector<int> levels = readBars(film, "");
            ASSERT_EQ(levels.size(), expected.size());
            for (size_t i = 0; i < levels.size(); ++i)
                EXPECT_NEAR(levels[i], expected[i], 1)
                    << film.filename() << (i < kBars ? ", luma " : ", blue ") << i % kBars;
        }
    }
}

// GoogleTest allows only letters, digits and underscores in these names, so camera-50.mp4 becomes
// camera_50_mp4.
INSTANTIATE_TEST_SUITE_P(Files, RecordingsTest, testing::ValuesIn(kRecordings), [](const auto& inInfo) {
    std::string name = inInfo.param.file;
    std::ranges::replace_if(
        name, [](char inLetter) { return !std::isalnum(inLetter); }, '_');
    return name;
});

} // namespace
} // namespace nuvexatest
