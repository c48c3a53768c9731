/*
 * Checks how the host answers a command line it can't parse. Each case runs the host with one
 * mistake and compares the whole output with one sentence, which ends by pointing to the help of
 * the command concerned, or to the general help when no command was recognised.
 */
#include "tests/clip/ClipMedia.h"
#include "tests/host/RunHost.h"

#include <gtest/gtest.h>

namespace nuvexatest {
namespace {

TEST(Host, NamesWhatItDidNotUnderstand)
{
    const TemporaryFolder folder;
    const std::string movie = Quote(MakeMovie());
    // Complete as it stands, so whatever a case appends is its only mistake.
    const std::string frame = "frame " + movie + " -o " + Quote(folder / "frame.png");
    const std::string seconds = "--at needs a number of seconds from 0 to 10000000, not ";
    // The times cover text, a number with a unit, one below the range and one too large for a
    // double. A repeated -o is reported under its long name.
    const std::pair<std::string, std::string> cases[] = {
        {"", "Name a command; see `nuvexa --help`."},
        {"frobnicate " + movie, "frobnicate is not a command; see `nuvexa --help`."},
        {"--frob info " + movie, "--frob is not an option; see `nuvexa --help`."},
        {"info " + movie + " --frob", "--frob is not an option of nuvexa info; see `nuvexa info --help`."},
        {"info " + movie + " more", "more is one argument too many for nuvexa info; see `nuvexa info --help`."},
        {"frame " + movie, "--output is required; see `nuvexa frame --help`."},
        {frame + " --at abc", seconds + "abc; see `nuvexa frame --help`."},
        {frame + " --at 1s", seconds + "1s; see `nuvexa frame --help`."},
        {frame + " --at -1", seconds + "-1; see `nuvexa frame --help`."},
        {frame + " --at 1e400", seconds + "1e400; see `nuvexa frame --help`."},
        {frame + " --at", "--at needs a value; see `nuvexa frame --help`."},
        {frame + " -o other.png", "--output is given more than once; see `nuvexa frame --help`."},
        {"play " + movie + " --device vulkan",
         "--device needs one of opengl, d3d11 or d2d, not vulkan; see `nuvexa play --help`."},
    };
    for (const auto& [arguments, sentence] : cases) {
        const CommandResult result = RunHost(arguments);
        EXPECT_EQ(result.exitCode, 1) << arguments;
        EXPECT_EQ(result.output, "nuvexa: " + sentence + "\n") << arguments;
    }
    // Mistakes are found before any work starts, so no frame was saved.
    EXPECT_FALSE(std::filesystem::exists(folder / "frame.png"));
    EXPECT_EQ(RunHost("frame --help").exitCode, 0);
}

} // namespace
} // namespace nuvexatest
