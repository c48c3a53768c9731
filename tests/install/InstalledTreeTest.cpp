#include "tests/support/Commands.h"

#include <gmock/gmock.h>

namespace nuvexatest {
namespace {

const Path kExample = SourceFolder() / "examples/minimal-host";

void Succeed(const std::string& inCommand)
{
    const CommandResult result = RunCommand("(" + inCommand + ") 2>&1");
    ASSERT_EQ(result.exitCode, 0) << inCommand << '\n' << result.output;
}

TEST(InstalledTree, ServesHostsBuiltWithCMakeAndWithPkgConfig)
{
    const TemporaryFolder folder;
    const std::string inFolder = "cd " + Quote(folder.GetPath()) + " && ";
    const Path clip = MakeMedia("clip.mov", "-f lavfi -i testsrc2=s=320x180:r=25:d=1 -f lavfi -i sine=d=1");
    // The documented install runs as root, and leaves its list of the files it installed in the build folder, owned
    // by root; the folder's owner may still remove it, and must, as every install writes the list anew.
    Succeed(inFolder + "rm -f " + Quote(BuildFolder() / "install_manifest.txt") + " && cmake --install " +
            Quote(BuildFolder()) + " --prefix prefix");

    // As a user builds them: with CMake's default generator, and with pkg-config, which leaves finding the library to
    // the dynamic loader.
    Succeed(inFolder + "cmake -B host -DCMAKE_PREFIX_PATH=$PWD/prefix -S " + Quote(kExample) +
            " && cmake --build host");
    Succeed(inFolder + "g++ -std=c++20 -o pkg-config-host " + Quote(kExample / "main.cpp") +
            " $(PKG_CONFIG_PATH=prefix/lib/pkgconfig pkg-config --cflags --libs nuvexaif)");
    const std::pair<std::string, std::string> hosts[] = {
        {"host/minimal-host", "cmake.mp4"}, {"LD_LIBRARY_PATH=$PWD/prefix/lib ./pkg-config-host", "pkg-config.mp4"}};
    for (const auto& [host, film] : hosts) {
        Succeed(inFolder + "env -u DISPLAY " + host + " " + Quote(clip) + " " + film);
        EXPECT_EQ(RunFFprobe("-select_streams v -show_entries stream=codec_name,nb_frames -of csv=p=0 " +
                             Quote(folder / film)),
                  "h264,25\n")
            << host;
    }

    // A failed export leaves no socket folder behind.
    Succeed(inFolder + "mkdir temporary");
    const CommandResult failed =
        RunCommand(inFolder + "env -u DISPLAY -u XDG_RUNTIME_DIR TMPDIR=$PWD/temporary host/minimal-host none.mov "
                              "none.mp4 2>&1");
    EXPECT_NE(failed.exitCode, 0) << failed.output;
    EXPECT_TRUE(std::filesystem::is_empty(folder / "temporary"));

    // The example host is installed too, and finds the library and the encoder from where it is.
    Succeed(inFolder + "prefix/bin/nuvexa --help");
    Succeed(inFolder + "env -u DISPLAY prefix/bin/nuvexa export " + Quote(clip) + " -o installed.mp4 --preset Draft");
    EXPECT_EQ(
        RunFFprobe("-select_streams v -show_entries stream=nb_frames -of csv=p=0 " + Quote(folder / "installed.mp4")),
        "25\n");
}

TEST(InstalledTree, TheReadmeShowsTheHostAsItIs)
{
    EXPECT_THAT(ReadFile(SourceFolder() / "README.md"), testing::HasSubstr(ReadFile(kExample / "main.cpp")));
}

} // namespace
} // namespace nuvexatest
