/*
 * Checks the steps of the transition analysis one at a time, each on small made-up input with a
 * known answer. The steps run from the Fourier transform and its energy bands through the bar
 * period and the candidates to the finished records. The tests share no state, so they can run in
 * any order.
 */
#include "analysis/AudioFileNames.h"
#include "analysis/BarPeriod.h"
#include "analysis/TransitionCandidates.h"
#include "analysis/TransitionPointAnalyzer.h"
#include "analysis/TransitionRecords.h"

#include <gmock/gmock.h>

#include <numbers>
#include <random>

namespace NuvexaIF {
namespace {

using testing::ElementsAre;

TEST(FFTTransform, AgreesWithTheDefinition)
{
    std::mt19937 random(1);
    for (const size_t size : {8, 256, 1024}) {
        std::vector<float> samples(size);
        std::ranges::generate(samples, [&] { return std::uniform_real_distribution(-1.0f, 1.0f)(random); });
        FFTTransform transform(size);
        std::ranges::copy(samples, transform.GetInput().begin());
        const auto bins = transform.Forward();

        for (size_t bin = 0; bin <= size / 2; ++bin) {
            std::complex<double> expected;
            for (size_t n = 0; n < size; ++n)
                expected += double(samples[n]) * std::polar(1.0, -2 * std::numbers::pi * bin * n / size);
            // Only magnitudes are compared, so the sign of the phase is left open.
            EXPECT_NEAR(std::abs(bins[bin]), std::abs(expected), 1e-3) << "bin " << bin << " of " << size;
        }
    }

    // One sample cannot be planned, so its transform gives nothing.
    FFTTransform single(1);
    single.GetInput()[0] = 1;
    EXPECT_THAT(single.Forward(), ElementsAre(0.0f));
}

TEST(ErbBands, FollowTheEar)
{
    EXPECT_EQ(ErbBands(8000, 128).GetBandCount(), 27);
    EXPECT_EQ(ErbBands(192000, 4096).GetBandCount(), 56);

    // With bins 10 Hz apart. A-weighting leaves 1 kHz (ERB 15.6) alone and takes 19.1 dB off 100 Hz (ERB 3.4).
    std::vector<std::complex<float>> bins(1025);
    // Bin 100 is 1000 Hz and falls in band 15, bin 10 is 100 Hz and falls in band 3. Band 9 lies
    // between them and gets nothing.
    bins[100] = bins[10] = 1;
    const Curve bands = ErbBands(20480, 1024).Sum(bins, 2);
    EXPECT_NEAR(10 * std::log10(bands[15]), 0, 0.05);
    EXPECT_NEAR(10 * std::log10(bands[3]), -19.1, 0.1);
    EXPECT_EQ(bands[9], ErbBands::kEnergyFloor);
}

TEST(BarPeriod, TellsThreeFromFour)
{
    const BarRange fast = *FindBarRange("fast");
    for (const auto& [beatsPerBar, meter] : {std::pair{4, 4}, {3, 3}}) {
        constexpr int kBeatFrames = 21;
        Curve onsets(2000);
        for (int beat = 1; beat * kBeatFrames + 1 < LastIndex(onsets); ++beat)
            std::fill_n(&onsets[beat * kBeatFrames], 2, beat % beatsPerBar == 0 ? 1.0f : 0.2f);
        const std::optional<BarEstimate> bar = EstimateBarPeriod(onsets, fast);
        ASSERT_TRUE(bar);
        // Both meters are expected to give a period of four beats, 84 frames, so only the meter
        // tells them apart.
        EXPECT_NEAR(bar->period, 4 * kBeatFrames, 2);
        EXPECT_EQ(bar->meter, meter);
    }
}

TEST(TransitionCandidates, TheStrongerOfTwoCloseOnesStays)
{
    const BeatGrid grid{{10, 20, 30, 40, 50}, 4};
    Curve onsetMap(70);
    onsetMap[10] = 1;
    onsetMap[13] = 6;
    onsetMap[30] = 5; // Neither a downbeat nor strong enough.
    onsetMap[50] = 7;
    onsetMap[53] = 6;
    // Beats 10 and 50 are downbeats. Of 10 and 13 the stronger 13 stays, of 50 and 53 the stronger
    // 50, and the last index, 69, is there as well. Raising the last argument to 3 lets 30 in.
    EXPECT_THAT(SelectTransitionCandidates(onsetMap, grid, 1), ElementsAre(13, 50, 69));
    EXPECT_THAT(SelectTransitionCandidates(onsetMap, grid, 3), ElementsAre(13, 30, 50, 69));
}

TEST(TransitionCandidates, SnapOnlyToAClearlyStrongerOnset)
{
    // An onset of 4 wins over a 2 at the given position but not over a 3, and one three frames
    // back is still found.
    EXPECT_EQ(SnapToOnset({0, 0, 0, 0, 4, 2}, 5), 4);
    EXPECT_EQ(SnapToOnset({0, 0, 0, 0, 4, 3}, 5), 5);
    EXPECT_EQ(SnapToOnset({0, 0, 1, 0, 0, 0}, 5), 2);
    EXPECT_EQ(SnapToOnset({0, 9, 0}, 2), 2);
}

// In the last case the record for point 2 starts at 1.95 and spans 2.6, so it ends at 4.55, past
// the next point at 4. A last point has no next one and spans 0.
TEST(TransitionRecords, ReachJustPastTheNextPoint)
{
    struct Case {
        std::vector<float> points, scores, fields;
    };
    const Case cases[] = {
        {{}, {}, {}},
        {{0}, {0.5}, {0, 0.5, 0, 0, 0}},
        {{0, 2, 5}, {}, {0, 0, 0, 2, 0, /**/ 2, 1, 2, 3.05, 0, /**/ 5, 1, 5, 0, 0}},
        {{1, 2}, {1, 0.5}, {1, 1, 1, 1.215, 0, /**/ 2, 0.5, 2, 0, 0}},
        {{1, 2, 4}, {0, 0.75, 0.25}, {1, 0, 1, 1.1, 0, /**/ 2, 0.75, 1.95, 2.6, 0.1, /**/ 4, 0.25, 4, 0, 0}},
    };
    for (const Case& test : cases) {
        std::vector<float> fields;
        for (const TransitionRecord& record : BuildTransitionRecords(test.points, test.scores))
            fields.insert(fields.end(), {record.point, record.score, record.start, record.span, record.weight});
        // Pointwise also compares lengths, so a missing or extra record fails.
        EXPECT_THAT(fields, testing::Pointwise(testing::FloatNear(1e-5), test.fields));
    }
}

TEST(AudioFileNames, LoseTheirExtension)
{
    EXPECT_EQ(AppendToStrippedName("song.m4a", ".txt"), "song.txt");
    EXPECT_EQ(StripAudioExtension(""), "");
    EXPECT_EQ(TransitionPointAnalyzer("a/b/song.mp3").SourceBaseName(), "song");
}

} // namespace
} // namespace NuvexaIF
