/*
 * Runs the host's info, frame and transitions commands as a user would and checks their exit code,
 * text and files. Media are generated first, with known lengths, sizes and numbered pictures, so
 * that the expected answers can be worked out. Saved frames are decoded again to prove which
 * picture was taken and that its colours survived. The last test feeds in bad files and arguments
 * and expects one sentence for each and no output file.
 */
#include "tests/clip/ClipMedia.h"
#include "tests/host/RunHost.h"
#include "tests/support/Exporting.h"
#include "tests/support/Music.h"
#include "tests/support/WaveFile.h"

#include <gmock/gmock.h>

namespace nuvexatest {
namespace {

// Over the colours of every pixel.
double MeanDifference(const Picture& inActual, const Picture& inExpected)
{
    // Reads inActual at the size of inExpected, so it must be at least as large. An expected
    // picture without pixels gives 0 / 0, which is not a number and fails a comparison.
    double sum = 0;
    for (int y = 0; y < inExpected.height; ++y) {
        for (int x = 0; x < inExpected.width; ++x) {
            const RGB actual = inActual.At(x, y), expected = inExpected.At(x, y);
            sum += std::abs(actual.red - expected.red) + std::abs(actual.green - expected.green) +
                   std::abs(actual.blue - expected.blue);
        }
    }
    // Three colours a pixel, so the result is on the scale of one colour: a picture whose red
    // alone is off by 6 everywhere scores 2.
    return sum / (3.0 * inExpected.width * inExpected.height);
}

TEST(Host, DescribesAFile)
{
    // Matches from the unit of the duration onwards, which leaves the figure before it open.
    EXPECT_THAT(RunHost("info " + Quote(MakeMovie())).output,
                testing::EndsWith(" s\nvideo: 160 x 90, 25 frames a second, pixel aspect 1:1, progressive\n"
                                  "audio: 2 channels, 44100 samples a second\n"));
    EXPECT_EQ(RunHost("info " + Quote(MakeSound())).output,
              "duration: 1.500 s\naudio: 1 channel, 22050 samples a second\n");
}

TEST(Host, SavesTheFrameAskedFor)
{
    const TemporaryFolder folder;
    const Path video = MakeNumberedVideo("host-numbered.mp4", "25", "");
    const CommandResult result = RunHost("frame " + Quote(video) + " --at 1.16 -o " + Quote(folder / "frame.png"));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "");
    // At 25 pictures a second, 1.16 s is 1.16 x 25 = 29, counting from 0.
    EXPECT_EQ(ReadPictureNumber(DecodeWithFFmpeg(folder / "frame.png", 192, 96)), 29);

    // The name chooses the format.
    EXPECT_EQ(RunHost("frame " + Quote(video) + " --at 1.16 -o " + Quote(folder / "frame.JPG")).exitCode, 0);
    // The capital letters in the name must not matter.
    EXPECT_EQ(ProbeStream(folder / "frame.JPG", "v", "codec_name,width,height"), "mjpeg,192,96");
    // The PNG is lossless, so it serves as the reference for the JPEG. With at(0), a file that
    // yields no picture throws instead of being read out of bounds.
    const Picture jpeg = DecodePictures(folder / "frame.JPG").at(0), png = DecodePictures(folder / "frame.png").at(0);
    // Edges ring a little; colours that are read with the wrong matrix would be 8 away on average.
    EXPECT_TRUE(IsNear(jpeg, png, 24));
    // An error of 8 everywhere would pass the tolerance of 24 above; the mean is what catches it.
    EXPECT_LT(MeanDifference(jpeg, png), 1.5);
    EXPECT_EQ(ReadPictureNumber(jpeg), 29);
}

TEST(Host, ListsTransitions)
{
    const TemporaryFolder folder;
    WriteWaveFile(folder / "music.wav", Music().Render(), Music().sampleRate);
    const std::string output = RunHost("transitions --pace fast " + Quote(folder / "music.wav")).output;
    const std::string heading =
        "Moments for a cut in " + (folder / "music.wav").string() +
        ", in seconds from its start, one a line; the last is its end, to within half a beat:\n";
    // Stops here on a mismatch, as cutting off the heading below makes sense only when it is
    // there.
    ASSERT_TRUE(output.starts_with(heading)) << output;
    const std::string lines = output.substr(heading.size());
    EXPECT_EQ(std::ranges::count(lines, '\n'), 21);
    // stod reads the first number and stops at the line's end, so this is the first moment.
    EXPECT_NEAR(std::stod(lines), 0.25, 0.06);
    // Starting at size - 2 skips the final line break and finds the one before the last line. In
    // "1.5\n2.5\n", of 8 characters, the search from 6 finds 3, and stod skips that break and
    // reads 2.5.
    EXPECT_NEAR(std::stod(lines.substr(lines.rfind('\n', lines.size() - 2))), Music().seconds, Music().beatSeconds / 2);
}

TEST(Host, FailsWithOneSentence)
{
    const TemporaryFolder folder;
    WriteFile(folder / "text.mp4", "This is no movie.");
    WriteFile(folder / "film.json", "{}");
    // Cut short: within the header, and halfway through the pictures.
    const std::string whole = ReadFile(MakeMedia("host-indexed.mp4", "-f lavfi -i testsrc2=s=160x90:r=25:d=6 "
                                                                     "-movflags +faststart"));
    // With faststart the index comes before the pictures. The first 1000 bytes cut into the index,
    // so this file can't be opened at all.
    WriteFile(folder / "header.mp4", whole.substr(0, 1000));
    // Half the file keeps the whole index and the early pictures, so it opens, and fails only when
    // asked for a picture near the end of its 6 s.
    WriteFile(folder / "half.mp4", whole.substr(0, whole.size() / 2));
    const std::string movie = Quote(MakeMovie()), sound = Quote(MakeSound());
    const std::string frame = "frame " + movie + " -o " + Quote(folder / "frame.png");
    // Arguments, and a part of the sentence they must lead to. Each case has one fault, so that no
    // other message can come first.
    const std::pair<std::string, std::string> cases[] = {
        {"info /no/such.json", "There is no file named /no/such.json."},
        {"info " + Quote(folder / "text.mp4"), "Cannot open " + (folder / "text.mp4").string()},
        {"info " + Quote(folder.GetPath()), folder.GetPath().string() + " is not a file."},
        {"frame " + sound + " -o " + Quote(folder / "frame.png"), " has no picture."},
        {"frame " + movie + " -o /no/such/frame.png", "Cannot write /no/such/frame.png: there is no folder /no/such."},
        {"frame " + movie + " -o " + Quote(folder.GetPath()),
         folder.GetPath().string() + " is a folder; give -o the name of a file in it."},
        {"frame " + movie + " -o " + Quote(folder / "frame.gif"),
         "A frame is written as PNG or JPEG, so the name must end in .png, .jpg or .jpeg."},
        {frame + " --at nan", "--at needs a number of seconds"},
        {frame + " --at 1000", " lasts only 2.000 s."},
        {"transitions " + Quote(folder / "film.json"), " is a sequence document, and this needs a media file."},
        {"info " + Quote(folder / "header.mp4"), "Cannot open " + (folder / "header.mp4").string()},
        {"frame " + Quote(folder / "half.mp4") + " --at 5 -o " + Quote(folder / "frame.png"), " lasts only "},
        {"export " + Quote(folder / "header.mp4") + " -o " + Quote(folder / "film.mp4"),
         "Cannot open " + (folder / "header.mp4").string()},
    };
    for (const auto& [arguments, reason] : cases) {
        const CommandResult result = RunHost(arguments);
        EXPECT_EQ(result.exitCode, 1) << arguments;
        // The pattern must match the whole output, so a second line, such as a library's own
        // warning, fails the case too.
        EXPECT_THAT(result.output, testing::MatchesRegex("nuvexa: [^\n]+\\.\n")) << arguments;
        EXPECT_THAT(result.output, testing::HasSubstr(reason)) << arguments;
    }
    // Several cases were aimed at these names; a command that fails must not leave a file behind,
    // even an empty one.
    EXPECT_FALSE(std::filesystem::exists(folder / "frame.png"));
    EXPECT_FALSE(std::filesystem::exists(folder / "frame.gif"));
    EXPECT_FALSE(std::filesystem::exists(folder / "film.mp4"));
}

} // namespace
} // namespace nuvexatest
