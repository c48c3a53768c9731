/*
 * Makes a short media file of each kind, damages copies of it in repeatable ways, and checks that
 * opening, reading frames and exporting still come to an end. Damage derives the change from a
 * seed, OpenedClip and Export run the result through the engine, and success is accepted only
 * where the clip had opened.
 */
#include "tests/support/Commands.h"
#include "tests/support/Exporting.h"
#include "tests/support/NumberedMedia.h"
#include "tests/support/OpenedClip.h"
#include "tests/support/player/TestPlayer.h"

#include <random>

namespace nuvexatest {
namespace {

constexpr int kDamagesPerKind = 50;

struct Kind {
    const char* extension;
    const char* layerType;
    const char* encoding;
};

// The extension also names the test case, so it must be unique and purely alphanumeric. The wav
// entry has sound only, and the photo entries have a single picture without sound.
constexpr Kind kKinds[] = {
    {"mp4", "video", "-c:v libx264 -g 6 -bf 2 -movflags faststart"},
    {"mov", "video", "-c:v prores -c:a pcm_s16le"},
    {"mkv", "video", "-c:v libx264 -c:a flac"},
    {"webm", "video", "-c:v libvpx-vp9 -deadline realtime -c:a libopus"},
    {"avi", "video", "-c:v mpeg4 -bf 2 -c:a libmp3lame"},
    {"ts", "video", "-c:v libx264 -g 6 -c:a ac3"},
    {"mpg", "video", "-c:v mpeg2video -bf 2 -c:a mp2"},
    {"wav", "video", "-vn"},
    {"jpg", "photo", "-an -frames:v 1"},
    {"png", "photo", "-an -frames:v 1"},
};

// The seed's remainder by 4 selects truncation, removal, overwriting or bit flips, and the seed
// also feeds the random numbers, so a reported seed can be run again. Needs at least 8 bytes, or
// the clamp for overwriting would wrap.
std::string Damage(std::string inBytes, unsigned inSeed)
{
    std::mt19937 random(inSeed);
    // Headers and indexes lie at the ends, so those get more than their share.
    const auto place = [&] {
        // For 10000 bytes this is 0 to 799; the choice is then between that offset, its mirror
        // image at 9200 to 9999, and any offset at all.
        const size_t nearEnd = random() % std::min<size_t>(inBytes.size(), 800);
        return std::array{nearEnd, inBytes.size() - 1 - nearEnd, random() % inBytes.size()}[random() % 3];
    };
    switch (inSeed % 4) {
    case 0:
        return inBytes.substr(0, place());
    case 1:
        // Erasing stops at the end of the data, and a count of 0 leaves the file whole.
        return inBytes.erase(place(), random() % 500);
    case 2:
        std::fill_n(inBytes.begin() + std::min(place(), inBytes.size() - 8), 8, random() % 2 ? '\xFF' : '\0');
        return inBytes;
    default:
        for (int flips = 1 + random() % 20; flips > 0; --flips)
            inBytes[place()] ^= 1 << random() % 8;
        return inBytes;
    }
}

class DamagedMedia : public testing::TestWithParam<Kind> {
protected:
    // Only the start: a damaged header may claim hours.
    bool Export(const Path& inSource)
    {
        const ExportSource source(inSource);
        NXRenderSessionParams params = source.MakeParams();
        params.useWorkArea = true;
        params.sourceInfo.workInPoint = {0, 1};
        params.sourceInfo.workOutPoint = {1, 5};

        const Path output = mFolder / "out.mkv";
        const bool succeeded = ExportSession(mEngine, params, output).Run() == kNXSuccess;
        // remove returns true only if the file existed, so this checks that output is left behind
        // exactly when the export succeeds, and clears the way for the next one.
        EXPECT_EQ(std::filesystem::remove(output), succeeded);
        return succeeded;
    }

    const TemporaryFolder mFolder;
    ExportingEngine mEngine;
};

INSTANTIATE_TEST_SUITE_P(, DamagedMedia, testing::ValuesIn(kKinds),
                         [](const auto& inInfo) { return inInfo.param.extension; });

// Each wait throws when its callback does not come.
TEST_P(DamagedMedia, EveryOpenFrameAndExportEndsInACallback)
{
    const Kind kind = GetParam();
    const std::string whole = ReadFile(
        MakeMedia(std::string("whole.") + kind.extension,
                  "-f lavfi -i " + Quote(NumberedPictures(15)) + " -f lavfi -i sine=r=48000:d=0.5 " + kind.encoding));

    int exported = 0;
    for (unsigned seed = 0; seed < kDamagesPerKind; ++seed) {
        SCOPED_TRACE(seed);
        const Path file = mFolder / (std::to_string(seed) + "." + kind.extension);
        WriteFile(file, Damage(whole, seed));

        const OpenedClip clip(file);
        const bool opened = clip.GetOutcome().status == kNXSuccess;
        // The later time comes first, so the second request has to go backwards. Frames are
        // requested even from a clip that failed to open.
        for (const Time64 time : {Time64{2, 5}, Time64{0, 1}})
            EXPECT_TRUE(clip.GetFrameData(time).status != kNXSuccess || opened);

        // Opened clips are exported directly for two seeds in three, otherwise through a document.
        // As 3 and 4 share no factor, all four sorts of damage can meet both routes.
        if (opened && seed % 3 != 0) {
            exported += Export(file);
        } else {
            WriteFile(mFolder / "film.json", MakeDocument(kind.layerType, {file}, 0.5));
            const bool succeeded = Export(mFolder / "film.json");
            EXPECT_TRUE(opened || !succeeded) << "a film without its clip was called a success";
            exported += succeeded;
        }
    }
    // Without this the test would also pass if no export ever worked.
    EXPECT_GT(exported, 0) << "mild damage leaves something to export";
}

} // namespace

} // namespace nuvexatest
