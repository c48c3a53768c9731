/*
 * Writes generated music, silence and odd signals to wave files, asks opened clips for the
 * transition points in them and checks the records that come back. The listener gets the answers,
 * matched by identifier where requests overlap or the clip closes early. A clip works on one
 * request at a time and refuses a second meanwhile. The last tests drive NXTransitionJob without a
 * clip, feeding it chunks and checking how long it asks to wait and which chunk it wants next.
 */
#include "model/clip/NXTransitionJob.h"
#include "tests/clip/ClipMedia.h"
#include "tests/support/Music.h"
#include "tests/support/OpenedClip.h"
#include "tests/support/WaveFile.h"

namespace nuvexatest {
namespace {

using namespace std::chrono_literals;
using NuvexaIF::NXTransitionJob;

std::vector<TransitionRecord> GetRecords(const Notice& inAnswer)
{
    // A failed EXPECT goes on, which a function that returns a value needs. The bytes are then
    // read as an array of records, whose count follows from their size.
    EXPECT_EQ(inAnswer.status, kNXTransitionPoints);
    const auto* first = reinterpret_cast<const TransitionRecord*>(inAnswer.bytes.data());
    return {first, first + inAnswer.bytes.size() / sizeof(TransitionRecord)};
}

class ClipTransitions : public EngineTest {
protected:
    Path WriteSignal(const std::vector<float>& inSignal, int inSampleRate, int inChannels = 1)
    {
        // The counter gives each signal a file of its own, so a clip that is still open keeps its
        // data.
        const Path path = mFolder / (std::to_string(++mFileCount) + ".wav");
        WriteWaveFile(path, inSignal, inSampleRate, inChannels);
        return path;
    }

    Path Write(const Music& inMusic, int inChannels = 1)
    {
        return WriteSignal(inMusic.Render(), inMusic.sampleRate, inChannels);
    }

    // Its job waits for over five seconds before it believes the silence.
    Path WriteLongSilence() { return WriteSignal(std::vector<float>(8000 * 30), 8000); }

    static _NXGUID Request(NXHandle inClip, Listener& ioListener)
    {
        const NXTransitionRequest request{.preset = "fast"};
        _NXGUID id{};
        // The call fills in the identifier, unlike a frame request, where the caller makes it.
        NXRarivuroTransitions(inClip, &request, Listener::Callback, &ioListener, &id);
        return id;
    }

private:
    TemporaryFolder mFolder;
    int mFileCount = 0;
};

TEST_F(ClipTransitions, FallOnTheBarsAcrossChunks)
{
    for (const auto& [rate, channels] : {std::pair(44100, 1), {48000, 2}}) {
        SCOPED_TRACE(rate);
        const OpenedClip clip(Write({.sampleRate = rate}, channels));
        const Notice answer = clip.GetTransitions("fast");
        const std::vector<TransitionRecord> records = GetRecords(answer);
        ASSERT_EQ(records.size(), 21u);
        // Bars last two seconds and the first starts at 0.25, so bar 3 is expected at 6.25. The
        // 21st record has no expected position here.
        for (int bar = 0; bar < 20; ++bar)
            EXPECT_NEAR(records[bar].point, 0.25 + 2 * bar, 0.06);
        EXPECT_EQ(clip.GetTransitions("slow").bytes, answer.bytes) << "a repeat keeps the first preset";
    }
}

TEST_F(ClipTransitions, AFailedJobLeavesTheClipIdle)
{
    const OpenedClip clip(Write({}));
    EXPECT_EQ(clip.GetTransitions("brisk").status, kNXFailure);
    EXPECT_EQ(clip.GetTransitions(nullptr).status, kNXFailure);
    // Neither the unknown preset nor the null one may stick to the clip. This preset gives 11
    // points where "fast" gives 21.
    EXPECT_EQ(GetRecords(clip.GetTransitions("slow")).size(), 11u);

    const OpenedClip mute(MakeNumberedVideo("clip-mute.mp4", "25", ""));
    EXPECT_EQ(mute.GetTransitions("fast").status, kNXFailure);
}

TEST_F(ClipTransitions, AnOverlappingRequestIsRefusedAndTheFirstStillAnswered)
{
    // A gap at the end of the second chunk holds the job up for a second.
    std::vector<float> signal = Music{.sampleRate = 22050, .seconds = 60}.Render();
    // This silences the second from 47 to 48.
    std::fill_n(signal.begin() + 47 * 22050, 22050, 0.0f);
    const OpenedClip clip(WriteSignal(signal, 22050));
    Listener answers;
    const _NXGUID first = Request(clip, answers);
    const _NXGUID second = Request(clip, answers);

    // The refusal comes first, as the first job is still running when the second request arrives.
    const Notice refusal = answers.Take();
    EXPECT_EQ(refusal.status, kNXFailure);
    EXPECT_EQ(refusal.identifier, second);
    const Notice answer = answers.Take();
    EXPECT_EQ(answer.identifier, first);
    EXPECT_GT(GetRecords(answer).size(), 20u);
}

TEST_F(ClipTransitions, ClosingEndsTheJobWithOneAnswer)
{
    Listener answers;
    const Path paths[] = {WriteLongSilence(), Write({})};
    for (int round = 0; round < 8; ++round) {
        OpenedClip clip(paths[round % 2]);
        const _NXGUID id = Request(clip, answers);
        // The waits grow from 0 to 49 milliseconds, so the close meets the job at different
        // stages, by turns on silence and on music.
        std::this_thread::sleep_for(round * round * 1ms);
        clip.Close();
        EXPECT_EQ(answers.Take().identifier, id);
    }
    // Each round took one answer, so anything left over would be a second answer to some request.
    EXPECT_TRUE(answers.TakeAll().empty());
}

TEST_F(ClipTransitions, OddClipsAreAnswered)
{
    for (const size_t samples : {1, 1023})
        EXPECT_EQ(OpenedClip(WriteSignal(std::vector(samples, 0.5f), 44100)).GetTransitions("fast").status, kNXFailure);
    EXPECT_EQ(OpenedClip(WriteSignal({}, 44100)).GetTransitions("fast").status, kNXFailure);

    const Music kPieces[] = {{.seconds = 3},
                             {.seconds = 6},
                             {.seconds = 8},
                             {.seconds = 8, .start = 8},
                             {.sampleRate = 8000},
                             {.sampleRate = 96000, .seconds = 12},
                             {.sampleRate = 192000, .seconds = 12}};
    for (const Music& music : kPieces) {
        SCOPED_TRACE(&music - kPieces);
        const Notice answer = OpenedClip(Write(music)).GetTransitions("veryVeryFast");
        // Pieces shorter than twelve seconds may fail. The longer ones must give points, and those
        // have to lie within the piece, give or take a tenth of a second at the end.
        if (answer.status == kNXFailure && music.seconds < 12)
            continue;
        for (const TransitionRecord& record : GetRecords(answer))
            EXPECT_TRUE(record.point >= 0 && record.point <= music.seconds + 0.1) << record.point;
    }
}

TEST(TransitionJob, AsksForASilentStartTwelveTimesAndThenTakesItSlowly)
{
    NXTransitionJob job("fast", 2, 44100, 60);
    std::vector<float> chunk(job.GetBlockSize());
    // One loud sample sits just before the middle of the block, with silence everywhere else.
    chunk[chunk.size() / 2 - 1] = 1;
    // Eleven tries ask for the same chunk again after half a second, 5.5 seconds in all. The
    // twelfth accepts it, moves on and asks for a longer wait.
    for (int retry = 0; retry < 11; ++retry) {
        ASSERT_EQ(job.TakeChunk(chunk), 500ms);
        ASSERT_EQ(job.GetChunkTime().numerator(), 0);
    }
    EXPECT_EQ(job.TakeChunk(chunk), 1000ms);
    EXPECT_GT(job.GetChunkTime().numerator(), 0);
}

TEST(TransitionJob, NeedsTheSamplesThatWereOnlyLookedAheadAt)
{
    constexpr int64_t kChunkSamples = 1024 * 1024;
    // The sound is one sample longer than a chunk, so a second chunk is still due, starting at
    // 1048576 / 44100, about 23.8 seconds.
    NXTransitionJob job("fast", 1, 44100, {kChunkSamples + 1, 44100});
    EXPECT_EQ(job.TakeChunk(std::vector(job.GetBlockSize(), 0.5f)), 0ms);
    ASSERT_TRUE(job.NeedsChunk());
    EXPECT_EQ(job.GetChunkTime(), tovikmediatypes::RatioTime(kChunkSamples, 44100));
    // An empty chunk ends the job's demand, so a source that runs dry can't keep it asking.
    job.TakeChunk({});
    EXPECT_FALSE(job.NeedsChunk());
}

} // namespace
} // namespace nuvexatest
