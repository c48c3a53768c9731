#include "tests/clip/ClipMedia.h"
#include "tests/host/RunHost.h"
#include "tests/support/Music.h"
#include "tests/support/WaveFile.h"

#include <gmock/gmock.h>

namespace nuvexatest {
namespace {

TEST(Host, DescribesAFile)
{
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
    EXPECT_EQ(ReadPictureNumber(DecodeWithFFmpeg(folder / "frame.png", 192, 96)), 29);
}

TEST(Host, ListsTransitions)
{
    const TemporaryFolder folder;
    WriteWaveFile(folder / "music.wav", Music().Render(), Music().sampleRate);
    const std::string lines = RunHost("transitions --pace fast " + Quote(folder / "music.wav")).output;
    EXPECT_EQ(std::ranges::count(lines, '\n'), 21);
    EXPECT_NEAR(std::stod(lines), 0.25, 0.06);
}

TEST(Host, FailsWithOneSentence)
{
    const TemporaryFolder folder;
    WriteFile(folder / "text.mp4", "This is no movie.");
    WriteFile(folder / "film.json", "{}");
    const std::string frame = "frame " + Quote(MakeMovie()) + " -o " + Quote(folder / "frame.png");
    for (const std::string& arguments :
         {std::string("info /no/such.json"), "info " + Quote(folder / "text.mp4"), "info " + Quote(folder.GetPath()),
          "frame " + Quote(MakeSound()) + " -o " + Quote(folder / "frame.png"),
          "frame " + Quote(MakeMovie()) + " -o /no/such/frame.png", frame + " --at nan", frame + " --at 1000",
          "transitions " + Quote(folder / "film.json")}) {
        const CommandResult result = RunHost(arguments);
        EXPECT_EQ(result.exitCode, 1) << arguments;
        EXPECT_THAT(result.output, testing::MatchesRegex("nuvexa: [^\n]+\\.\n")) << arguments;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "frame.png"));
}

} // namespace
} // namespace nuvexatest
