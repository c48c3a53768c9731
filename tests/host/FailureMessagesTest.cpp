/*
 * Holds the host to the exact sentence for mistakes a new user is likely to make. A shared folder
 * of faulty files is built once; each row of a table gives a command, the sentence expected and,
 * if needed, a change of environment. Placeholders in both command and sentence are filled from
 * that folder just before the run, so the paths agree. A new mistake takes a row in the table and,
 * where it needs one, a file in the constructor.
 */
#include "tests/clip/ClipMedia.h"
#include "tests/host/RunHost.h"

#include <gtest/gtest.h>

#include <regex>

namespace nuvexatest {
namespace {

// Files that a new user gets wrong. In the cases, {dir} stands for their folder and {movie} for a film in it.
class Mistakes {
public:
    static const Mistakes& Get()
    {
        // Built on first use and then shared by all cases in the process, so a case must not
        // change the files. Building it before main would run commands merely to list the tests.
        static const Mistakes kMistakes;
        return kMistakes;
    }

    std::string Fill(std::string inText) const
    {
        // Used for the command and for the expected sentence alike, so both carry the same path.
        inText = std::regex_replace(inText, std::regex("\\{movie\\}"), (mFolder / "movie.mp4").string());
        return std::regex_replace(inText, std::regex("\\{dir\\}"), mFolder.GetPath().string());
    }

private:
    Mistakes()
    {
        // A copy, so that the film has a known name in this folder and the shared one stays out of
        // reach of the commands.
        std::filesystem::copy_file(MakeMovie(), mFolder / "movie.mp4");
        std::filesystem::copy_file(MakeMedia("host-still.png", "-f lavfi -i testsrc2=s=64x64 -frames:v 1"),
                                   mFolder / "still.png");
        const std::string layer = R"({"contents": {"type": "video", "asset": "gone.mp4"}})";
        WriteFile(mFolder / "broken.json", "{\n  \"section\": {\n    \"segments\": [\n");
        WriteFile(mFolder / "wrong.json", "{\n  \"bounds\": {\"width\": 640,, \"height\": 360}\n}\n");
        WriteFile(mFolder / "empty.json", "");
        // A sound document apart from its asset, which is looked for beside the document: gone.mp4
        // must be reported as {dir}/gone.mp4.
        WriteFile(mFolder / "missing.json",
                  R"({"bounds": {"width": 640, "height": 360}, "section": {"segments": [{"beginTime": 0, "duration": 4,
                     "layerTree": "40000000-0000-4000-8000-000000000001"}]}, "layertree_map":
                     {"40000000-0000-4000-8000-000000000001": )" +
                      layer + "}}");
        // Through a parameter, and a layer tree of a file of its own, whose paths start at its folder.
        std::filesystem::create_directory(mFolder / "trees");
        // PHOTO is no file but the name of a parameter, which indirect.json sets.
        WriteFile(mFolder / "trees/tree.json", R"({"contents": {"type": "photo", "asset": "PHOTO"}})");
        // From {dir}/trees, ../gone.png leads to {dir}/gone.png, and the sentence must show the
        // path in that resolved form.
        WriteFile(mFolder / "indirect.json",
                  R"({"bounds": {"width": 640, "height": 360}, "section": {"segments": [{"beginTime": 0,
                     "duration": 4, "layerTree": "trees/tree.json", "parameters": {"PHOTO": "../gone.png"}}]}})");
        WriteFile(mFolder / "warp.json", R"({"speed": "warp"})");
        // The speed is valid, so the quality, just above the limit of 51, is the only fault.
        WriteFile(mFolder / "blurry.json", R"({"speed": "fast", "quality": 51.5})");
        WriteFile(mFolder / "silent.json", R"({"audioBitrate": -128000})");
        WriteFile(mFolder / "notjson.json", "speed = fast\n");
    }

    TemporaryFolder mFolder;
};

// One row of the table. Arguments and sentence may hold placeholders; the environment is passed on
// as it stands.
struct Mistake {
    // Becomes the end of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    const char* arguments;
    const char* sentence; // The whole of what the host says, after "nuvexa: ".
    const char* environment = "";
};

// GoogleTest finds this by the namespace of its argument and shows the command in a failure, where
// it would otherwise print the bytes of the struct.
void PrintTo(const Mistake& inMistake, std::ostream* outStream)
{
    *outStream << inMistake.arguments;
}

class HostMistake : public testing::TestWithParam<Mistake> {};

TEST_P(HostMistake, IsNamedInOneSentence)
{
    const Mistakes& mistakes = Mistakes::Get();
    const CommandResult result = RunHost(mistakes.Fill(GetParam().arguments), GetParam().environment);
    EXPECT_EQ(result.exitCode, 1);
    // Equality, not a search: any further output, or a change of a single character, fails the
    // case.
    EXPECT_EQ(result.output, "nuvexa: " + mistakes.Fill(GetParam().sentence) + "\n");
}

// The extension of the output decides whose presets count: high is checked against Lossless
// because the name ends in .mkv. An option right after --at must not be swallowed as its value,
// which the two TimeWithoutValue rows check for the short and the long form.
const Mistake kMistakes[] = {
    {"CutOffDocument", "info {dir}/broken.json",
     "Cannot open {dir}/broken.json: its JSON breaks off at line 4, column 1."},
    {"DocumentWithAFault", "export {dir}/wrong.json -o {dir}/film.mp4",
     "Cannot open {dir}/wrong.json: it is not JSON at line 2, column 27."},
    {"EmptyDocument", "frame {dir}/empty.json -o {dir}/frame.png", "Cannot open {dir}/empty.json: it is empty."},
    {"MissingAssetToDescribe", "info {dir}/missing.json",
     "{dir}/missing.json names {dir}/gone.mp4, and there is no such file."},
    {"MissingAssetToExport", "export {dir}/missing.json -o {dir}/film.mp4",
     "{dir}/missing.json names {dir}/gone.mp4, and there is no such file."},
    {"MissingAssetThroughATree", "info {dir}/indirect.json",
     "{dir}/indirect.json names {dir}/gone.png, and there is no such file."},
    {"UnknownPreset", "export {movie} -o {dir}/film.mp4 --preset Ultra",
     "H.264 has no preset named Ultra, only Draft, High and Standard."},
    {"PresetInTheWrongCase", "export {movie} -o {dir}/film.mkv --preset high",
     "Lossless has no preset named high, only Standard."},
    {"EmptyPreset", "export {movie} -o {dir}/film.mp4 --preset ''",
     "--preset needs a value: a preset of H.264 (Draft, High and Standard) or a preset file; see `nuvexa export "
     "--help`."},
    {"MissingPresetFile", "export {movie} -o {dir}/film.mp4 --preset {dir}/none.json",
     "There is no preset file named {dir}/none.json."},
    {"PresetFileNotJSON", "export {movie} -o {dir}/film.mp4 --preset {dir}/notjson.json",
     "{dir}/notjson.json is not a preset file: it is not JSON at line 1, column 1."},
    {"PresetSpeedOutOfRange", "export {movie} -o {dir}/film.mp4 --preset {dir}/warp.json",
     "In {dir}/warp.json, speed must be one of ultrafast, superfast, veryfast, faster, fast, medium, slow, slower, "
     "veryslow or placebo, not \"warp\"."},
    {"PresetQualityOutOfRange", "export {movie} -o {dir}/film.mp4 --preset {dir}/blurry.json",
     "In {dir}/blurry.json, quality must be a number from 0, the best, to 51, not 51.5."},
    {"PresetBitrateOutOfRange", "export {movie} -o {dir}/film.mp4 --preset {dir}/silent.json",
     "In {dir}/silent.json, audioBitrate must be a whole number of bits a second, not -128000."},
    {"TimeWithoutValueBeforeAnOption", "frame {movie} --at -o {dir}/frame.png",
     "--at needs a value; see `nuvexa frame --help`."},
    {"TimeWithoutValueBeforeALongOption", "frame {movie} --at --output {dir}/frame.png",
     "--at needs a value; see `nuvexa frame --help`."},
    {"EmptyTime", "frame {movie} --at '' -o {dir}/frame.png", "--at needs a value; see `nuvexa frame --help`."},
    {"FrameOverItsInput", "frame {dir}/still.png -o {dir}/still.png", "The output would replace the input."},
    {"PlayWithoutDisplay", "play {movie}",
     "There is no display to play on; play in a desktop session, or under xvfb-run.", "env -u DISPLAY"},
};
// Names each test after its row, as in Host/HostMistake.IsNamedInOneSentence/EmptyDocument, so
// that one row can be run by itself.
INSTANTIATE_TEST_SUITE_P(Host, HostMistake, testing::ValuesIn(kMistakes),
                         [](const testing::TestParamInfo<Mistake>& inInfo) { return std::string(inInfo.param.name); });

} // namespace
} // namespace nuvexatest
