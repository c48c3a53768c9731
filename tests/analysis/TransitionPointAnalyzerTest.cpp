/*
 * Runs the whole transition analysis on synthetic music, silence and damaged samples, and checks
 * the points it finds against the bars that went in. AnalyzedClip does the work in its
 * constructor: it configures the analyzer, reserves the frames and analyses them on several tasks.
 * Points then only asks for the result at a given speed, so one clip can serve many queries.
 * Configure has to come first, because the hop and look-ahead that size the sample buffer depend
 * on the rate.
 */
#include "analysis/TransitionPointAnalyzer.h"

#include "libs/core/Parallel.h"
#include "tests/support/Music.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

namespace NuvexaIF {
namespace {

using nuvexatest::Music;

constexpr double kTolerance = 0.06;
constexpr const char* kSpeeds[] = {"slow", "medium", "fast", "veryFast", "veryVeryFast"};

class AnalyzedClip {
public:
    AnalyzedClip(std::vector<float> inSamples, int inSampleRate, int inTasks = 4)
    {
        mAnalyzer.Configure(inSampleRate);
        mAnalyzer.ReserveFrames(inSamples.size());
        const size_t hop = mAnalyzer.GetHopSamples();
        const size_t frames = inSamples.size() / hop + 1;
        // Not a sample more than the analyzer says it needs, so that a sanitizer sees any read beyond.
        inSamples.resize(frames * hop + mAnalyzer.GetLookAheadSamples());
        // Without this the vector could keep spare capacity, which would hide a read past the end.
        inSamples.shrink_to_fit();
        tovikcore::ExecuteCPUBoundTaskOnAllProcessors(
            [&](int inTask) {
                // Each task steps by the number of tasks: with four, task 1 takes frames 1, 5, 9
                // and so on, so no frame is analysed twice.
                for (size_t frame = inTask; frame < frames; frame += inTasks)
                    mAnalyzer.AnalyzeFrame(frame, &inSamples[frame * hop]);
            },
            inTasks);
    }

    explicit AnalyzedClip(const Music& inMusic, int inTasks = 4)
        : AnalyzedClip(inMusic.Render(), inMusic.sampleRate, inTasks)
    {}

    // Empty when the analysis fails.
    std::vector<float> Points(std::string_view inSpeed) const
    {
        // The filler has to be gone afterwards, so a failed search must empty both vectors and a
        // successful one must replace them.
        std::vector<float> points{-1};
        std::vector<float> scores{-1};
        const bool found = mAnalyzer.FindTransitionPoints(inSpeed, points, scores);
        EXPECT_EQ(found, !points.empty());
        EXPECT_EQ(scores, std::vector<float>(points.size(), 1.0f));
        return points;
    }

private:
    TransitionPointAnalyzer mAnalyzer;
};

// Looks at the first inCount points only, since the closing point of a clip need not lie on a bar.
void ExpectBars(const std::vector<float>& inPoints, size_t inCount, double inFirst, double inSpacing)
{
    ASSERT_GE(inPoints.size(), inCount);
    for (size_t bar = 0; bar < inCount; ++bar)
        EXPECT_NEAR(inPoints[bar], inFirst + bar * inSpacing, kTolerance) << "bar " << bar;
}

TEST(TransitionPoints, LieOnTheBarsOfEachSpeed)
{
    for (const int rate : {44100, 48000}) {
        SCOPED_TRACE(rate);
        const AnalyzedClip clip(Music{.sampleRate = rate});
        ExpectBars(clip.Points("fast"), 20, 0.25, 2);
        EXPECT_NEAR(clip.Points("fast").back(), 40, 0.1);

        std::vector<size_t> counts;
        for (const char* speed : kSpeeds)
            counts.push_back(clip.Points(speed).size());
        // At fast, 20 bars and the closing point near 40 s make 21.
        EXPECT_THAT(counts, testing::ElementsAre(11, 11, 21, 41, 41));
        // Speed names are case-sensitive, and an unknown one fails.
        EXPECT_THAT(clip.Points("Fast"), testing::IsEmpty());
    }
}

TEST(TransitionPoints, FindTheDownbeatByItsHarmony)
{
    // The music starts before the clip does, so the first bar to begin inside it is at start + 2:
    // 1.75, 1.25 and 0.75 s.
    for (const double start : {-0.25, -0.75, -1.25})
        ExpectBars(AnalyzedClip(Music{.start = start}).Points("fast"), 6, start + 2, 2);
}

TEST(TransitionPoints, DoNotDependOnTasksOrEarlierRuns)
{
    const AnalyzedClip clip(Music{}, 1);
    const std::vector<float> points = clip.Points("fast");
    clip.Points("slow");
    // The search at slow in between must leave nothing behind that changes this result.
    EXPECT_EQ(clip.Points("fast"), points);
    EXPECT_EQ(AnalyzedClip(Music{}, 4).Points("fast"), points);
}

TEST(TransitionPoints, SurviveMoreSilenceThanMusic)
{
    std::vector<float> samples = Music{.seconds = 24}.Render();
    samples.resize(samples.size() * 3);
    const AnalyzedClip clip(samples, 44100);
    ExpectBars(clip.Points("fast"), 12, 0.25, 2);

    // The tempo holds through the silence.
    const std::vector<float> points = clip.Points("veryVeryFast");
    // 24 s of music and 48 s of added zeros make 72 s, at about one point a second.
    EXPECT_NEAR(points.size(), 72, 8);
}

TEST(TransitionPoints, BeatsLongerThanTheTransformAreCutToFit)
{
    const AnalyzedClip clip(Music{.sampleRate = 48000, .beatSeconds = 0.6});
    const std::vector<float> points = clip.Points("slow");
    ASSERT_GE(points.size(), 3u);
    // Leaves out the last point, which may be the end of the clip. A point at 1.45 lies 1.2 after
    // the first beat, which is two beats of 0.6, and so gives 0.
    for (size_t i = 0; i + 1 < points.size(); ++i)
        EXPECT_NEAR(std::remainder(points[i] - 0.25, 0.6), 0, 0.1) << points[i] << " is on no beat";
}

TEST(TransitionPoints, AreOrderedAndInsideAnyClip)
{
    for (const int rate : {8000, 44100, 96000, 192000}) {
        for (const double seconds : {0.0, 1.0 / rate, 1023.0 / rate, 0.05, 3.0, 6.0, 8.0}) {
            std::vector<float> samples = Music{.sampleRate = rate, .seconds = seconds}.Render();
            // The longest clip gets a NaN at 1 s, an infinity at 2 s and silence from 3 s to 5 s,
            // and must still give ordered points.
            if (seconds == 8) {
                samples[rate] = std::numeric_limits<float>::quiet_NaN();
                samples[2 * rate] = std::numeric_limits<float>::infinity();
                std::fill_n(&samples[3 * rate], 2 * rate, 0.0f);
            }
            const AnalyzedClip clip(samples, rate);
            for (const char* speed : kSpeeds) {
                SCOPED_TRACE(testing::Message() << rate << " Hz, " << seconds << " s, " << speed);
                const std::vector<float> points = clip.Points(speed);
                EXPECT_EQ(points.empty(), seconds < 1);
                EXPECT_TRUE(std::ranges::is_sorted(points));
                EXPECT_THAT(points, testing::Each(testing::AllOf(testing::Ge(0), testing::Le(seconds))));
            }
        }
    }
}

TEST(TransitionPoints, SilenceAndAbsurdRatesHaveNone)
{
    EXPECT_THAT(AnalyzedClip(std::vector<float>(441000), 44100).Points("fast"), testing::IsEmpty());

    TransitionPointAnalyzer analyzer;
    // After a refused rate the remaining calls must do no harm, and the search must fail.
    EXPECT_FALSE(analyzer.Configure(21));
    analyzer.ReserveFrames(44100);
    const std::vector<float> samples(8192, 0.5f);
    analyzer.AnalyzeFrame(0, samples.data());
    std::vector<float> points;
    std::vector<float> scores;
    EXPECT_FALSE(analyzer.FindTransitionPoints("fast", points, scores));
}

TEST(TransitionPointAnalyzer, LooksAheadByThePreviousTransformUnlessTheNewOneIsLonger)
{
    // The transform sizes are 2048 at 48 kHz, 4096 at 96 kHz and 1024 at 44.1 kHz; 192 kHz has 8192 and a hop of 4458.
    const std::pair<std::vector<int>, int> cases[] = {
        {{48000}, 2048},
        {{48000, 48000}, 2048},
        {{48000, 96000}, 2048},
        {{48000, 96000, 44100}, 4096},
        {{44100, 192000}, 8192 - 4458},
        {{192000}, 8192 - 4458},
        {{192000, 21, 44100}, 8192},
    };
    for (const auto& [rates, lookAhead] : cases) {
        TransitionPointAnalyzer analyzer;
        for (const int rate : rates)
            analyzer.Configure(rate);
        // After 48000, 96000 and 44100 Hz it is the 4096 of the rate before the last, longer than
        // the 1024 of the last. The refused 21 Hz does not replace the 8192 of 192 kHz.
        EXPECT_EQ(analyzer.GetLookAheadSamples(), lookAhead) << rates.size() << " rates, the last " << rates.back();
    }
}

} // namespace
} // namespace NuvexaIF
