/*
 * Plays clips in an engine whose sound goes to a file and checks the recording. Capture runs a
 * function with a fresh player and trims the silence around the result; SoundsLike compares that,
 * sample by sample, with sound decoded by ffmpeg and scaled by the expected volume. The tests
 * cover the level, the offset between sound and pictures, and the mixing of tracks.
 */
#include "tests/support/Commands.h"
#include "tests/support/OpenedClip.h"
#include "tests/support/player/TestPlayer.h"

#include <algorithm>

namespace nuvexatest {
namespace {

// Interleaved stereo at 48,000 samples a second.
using Sound = std::vector<float>;

constexpr size_t kFloatsPerSecond = 2 * 48'000;

Sound ToSound(const std::string& inBytes)
{
    // Bytes after the last whole float are dropped.
    Sound sound(inBytes.size() / sizeof(float));
    std::memcpy(sound.data(), inBytes.data(), sound.size() * sizeof(float));
    return sound;
}

Sound Decode(const Path& inFile)
{
    return ToSound(RunFFmpeg("-i " + Quote(inFile) + " -vn -f f32le -"));
}

Sound WithoutSilenceAround(Sound inSound)
{
    const auto isSound = [](float inSample) { return inSample != 0; };
    // The reverse search stops at the last sound, and base() gives the place behind it. Pure
    // silence becomes an empty sound.
    inSound.erase(std::find_if(inSound.rbegin(), inSound.rend(), isSound).base(), inSound.end());
    inSound.erase(inSound.begin(), std::ranges::find_if(inSound, isSound));
    return inSound;
}

// Long enough for the ring of four prefetched blocks to come round.
Path MakeNoise(const std::string& inName, int inSeed, const std::string& inMore = "")
{
    // Seed 2 gives 2 on the left and 92 on the right, so the channels differ and a swap would be
    // noticed.
    const std::string seed = std::to_string(inSeed);
    return MakeMedia(inName, "-f lavfi -i 'anoisesrc=d=3.2:a=0.4:c=pink:seed=" + seed +
                                 "[l];anoisesrc=d=3.2:a=0.4:c=pink:seed=9" + seed + "[r];[l][r]amerge' " + inMore);
}

// What reaches the sound card while the function runs, in an engine of its own.
Sound Capture(const std::function<void(TestPlayer&)>& inPlay)
{
    const TemporaryFolder folder;
    // Set before the engine starts, so that its sound goes to the file and not to a sound card.
    setenv("SDL_AUDIODRIVER", "disk", true);
    setenv("SDL_DISKAUDIOFILE", (folder / "sound.raw").c_str(), true);
    setenv("SDL_DISKAUDIODELAY", "10", true);
    {
        // The player is destroyed before the engine, and both before the file is read, so nothing
        // is still playing into it then.
        const ScopedEngine engine;
        TestPlayer player;
        inPlay(player);
    }
    return WithoutSilenceAround(ToSound(ReadFile(folder / "sound.raw")));
}

void PlayToTheEnd(TestPlayer& ioPlayer)
{
    ASSERT_TRUE(NXPlay(ioPlayer, false));
    ioPlayer.TakeUntilStopped();
}

testing::AssertionResult SoundsLike(const Sound& inActual, const Sound& inExpected, float inTolerance)
{
    for (size_t i = 0; i < std::min(inActual.size(), inExpected.size()); ++i) {
        // Written as a negation, so that a NaN fails as well.
        if (!(std::abs(inActual[i] - inExpected[i]) <= inTolerance))
            return testing::AssertionFailure()
                   << "sample " << i / 2 << " is " << inActual[i] << ", not " << inExpected[i];
    }
    // Lengths are compared last, so a differing sample is reported first.
    return testing::AssertionResult(inActual.size() == inExpected.size())
           << inActual.size() / 2 << " samples, not " << inExpected.size() / 2;
}

TEST(SoundTest, AFilmAndASoundFileAreHeardAsTheyDecode)
{
    const Path film = MakeNoise("noise.mp4", 1, "-f lavfi -i color=s=64x36:r=25:d=3.2 -c:a aac -pix_fmt yuv420p");
    for (const Path& file : {film, MakeNoise("noise.wav", 2, "-c:a pcm_f32le")}) {
        SCOPED_TRACE(file);
        const Sound heard = Capture([&](TestPlayer& ioPlayer) {
            const OpenedClip opened(file);
            ioPlayer.Bind(opened);
            NXSetVolume(ioPlayer, 50);
            PlayToTheEnd(ioPlayer);
        });

        // ffmpeg leaves in the padding of the last AAC frame.
        Sound expected = Decode(file);
        // 3.2 s at 96,000 floats a second are 307,200 floats. The volume of 50 halves them below.
        expected.resize(kFloatsPerSecond * 32 / 10);
        std::ranges::for_each(expected, [](float& ioSample) { ioSample *= 0.5f; });
        EXPECT_TRUE(SoundsLike(heard, WithoutSilenceAround(expected), 1e-4f));
    }
}

TEST(SoundTest, SoundThatStartsAfterThePicturesKeepsItsPlace)
{
    // A quiet tone with a click 1.5 s into the sound, which some files start 0.1 s after the pictures.
    const std::string pictures = "-f lavfi -i " + Quote(NumberedPictures(90, "30", 64, 36));
    const std::string sound = "-f lavfi -i 'aevalsrc=0.05+0.9*between(t\\,1.5\\,1.5005):s=48000:d=3'";
    const std::string late = " -itsoffset 0.1 " + sound;
    const std::string video = " -c:v libx264 -pix_fmt yuv420p ";
    const std::pair<Path, double> cases[] = {
        {MakeMedia("film.mp4", pictures + " " + sound + video + "-c:a aac"), 1.5},
        {MakeMedia("film.mp4", pictures + late + video + "-c:a aac"), 1.6},
        {MakeMedia("film.mov", pictures + late + video + "-c:a pcm_s16le"), 1.6},
        {MakeMedia("film.mov", pictures + late + " -ar 44100" + video + "-c:a pcm_s16le"), 1.6},
        {MakeMedia("film.mkv", pictures + late + video + "-c:a pcm_s16le"), 1.6},
        {MakeMedia("film.ts", pictures + late + video + "-c:a ac3"), 1.6},
    };
    for (const auto& [file, clickTime] : cases) {
        SCOPED_TRACE(file);
        const Sound heard = Capture([&](TestPlayer& ioPlayer) {
            const OpenedClip opened(file);
            ioPlayer.Bind(opened);
            ioPlayer.Seek({1, 1});
            ASSERT_TRUE(ioPlayer.ShowsFrame(30));
            PlayToTheEnd(ioPlayer);
        });
        // The quiet level of 0.05 isn't silence, so the trimmed recording begins where playing
        // did, at 1 s. A click at 1.6 s is then expected 0.6 s in, within 1 ms. Halving the index
        // turns floats into stereo samples.
        const auto click = std::ranges::find_if(heard, [](float inSample) { return inSample > 0.5f; });
        ASSERT_NE(click, heard.end());
        EXPECT_NEAR(static_cast<double>((click - heard.begin()) / 2) / 48'000, clickTime - 1.0, 1e-3);
    }
}

TEST(SoundTest, TracksMixByTheirVolumeKeyframes)
{
    const Path first = MakeNoise("noise.wav", 2, "-c:a pcm_f32le");
    const Path second = MakeNoise("noise.wav", 3, "-c:a pcm_f32le");
    const Sound heard = Capture([&](TestPlayer& ioPlayer) {
        const OpenedClip firstClip(first), secondClip(second);
        const NXHandle sequence = NXNewSequence(nullptr);
        const auto add = [&](NXHandle inClip, Time64 inStart, Time64 inIn, Time64 inOut, float inFrom, float inTo) {
            // Keyframe times count in the clip's own time, so the volume changes from the in point
            // to the out point.
            NXClipParams params{.start = inStart, .inPoint = inIn, .outPoint = inOut, .keyframeCount = 2};
            params.keyframes[0] = {.kind = kNXKeyframeVolume, .time = inIn, .values = {inFrom}, .linear = true};
            params.keyframes[1] = {.kind = kNXKeyframeVolume, .time = inOut, .values = {inTo}, .linear = true};
            NXAddClip(NXNewSequenceTrack(sequence), inClip, &params);
        };
        add(firstClip, {0, 1}, {0, 1}, {2, 1}, 1.0f, 0.2f);
        add(secondClip, {1, 2}, {1, 2}, {5, 2}, 0.1f, 0.9f);
        ioPlayer.Bind(sequence);
        PlayToTheEnd(ioPlayer);
        NXFreeSequence(sequence);
    });

    const Sound a = Decode(first), b = Decode(second);
    Sound expected(3 * kFloatsPerSecond);
    for (size_t i = 0; i < 2 * kFloatsPerSecond; ++i) {
        // i / 2 counts stereo samples, and 96,000 of them make 2 s, so progress runs from 0 to 1
        // over a clip. Halfway, the first clip has a volume of 0.6 and the second 0.5.
        const float progress = static_cast<float>(i / 2) / kFloatsPerSecond;
        expected[i] += a[i] * (1.0f - 0.8f * progress);
        // The second clip is read from its in point: 48,000 floats are 0.5 s.
        expected[i + kFloatsPerSecond] += b[i + kFloatsPerSecond / 2] * (0.1f + 0.8f * progress);
    }
    EXPECT_TRUE(SoundsLike(heard, WithoutSilenceAround(expected), 1e-5f));
}

} // namespace
} // namespace nuvexatest
