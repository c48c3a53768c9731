/*
 * Drives sequences through the engine's C interface as a host does, and checks a few rules on the
 * model itself. The document tests open a text from a file or from memory, take the notice that
 * answers from the listener, and compare the source info with expected numbers. The fixture keeps
 * handles and closes them after the test, before the listener goes away. The test picture is
 * computed a second time here, so that the engine's pixels are held against a separate result.
 */
#include "libs/core/Text.h"
#include "model/sequence/TestPattern.h"
#include "tests/sequence/ModelTest.h"
#include "tests/support/Commands.h"

#include <gmock/gmock.h>

#include <complex>
#include <future>

namespace nuvexatest {
namespace {

using testing::IsEmpty;
using tovikcore::Concat;

// The ticks of one second. The rates used here divide it evenly, so the expected durations are
// exact: at 44'100 samples a second, each lasts 5'760'000 ticks.
constexpr int64_t kTicks = 254'016'000'000;

// The test picture worked out apart from the engine: the shade of each pixel, row by row from the top, -1 for a point
// of the set. The real axis runs from -2 to 1, the imaginary one down to -1.2.
std::vector<int> MandelbrotShades(int inWidth, int inHeight)
{
    std::vector<int> shades;
    // The imaginary axis spans 3 * height / width, which keeps the proportions: a picture of 4 x 3
    // spans 2.25 and starts at 1.05.
    const double top = 3.0 * inHeight / inWidth - 1.2;
    for (int y = 0; y < inHeight; ++y) {
        for (int x = 0; x < inWidth; ++x) {
            // Dividing by one less than the size puts the last column on 1 and the last row on
            // -1.2. Both sizes must be at least 2, as a size of 1 would divide zero by zero.
            const std::complex<double> c(x * 3.0 / (inWidth - 1) - 2.0, top - y * (top + 1.2) / (inHeight - 1));
            std::complex<double> z = c;
            int steps = 0;
            // norm is the squared distance, so 4.0 means a radius of 2. z starts at c and not at
            // 0, so a point outside that radius counts 0 steps.
            while (steps < 128 && std::norm(z) <= 4.0) {
                z = z * z + c;
                ++steps;
            }
            // 63 steps give 255 and longer runs wrap round: 64 steps give 259, which becomes 3. A
            // point that lasts all 128 steps belongs to the set.
            shades.push_back(steps == 128 ? -1 : static_cast<int>(steps / 63.0f * 255.0f) % 256);
        }
    }
    return shades;
}

// Blue and green lie 80 above red, and the phase turns all three; the set is black.
std::string ColouredPattern(const std::vector<int>& inShades, int inPhase)
{
    std::string pixels;
    for (const int shade : inShades) {
        const auto turned = [&](int inBy) {
            // The sum is taken in 64 bits, since a phase of INT32_MAX would overflow an int. The
            // mask also wraps negative sums: shade 0 with phase -81 and 80 on top gives -1, which
            // becomes 255.
            return shade < 0 ? '\0' : static_cast<char>((int64_t{shade} + inPhase + inBy) & 255);
        };
        pixels += {turned(80), turned(80), turned(0), '\xff'};
    }
    return pixels;
}

class SequenceSelectors : public EngineTest {
protected:
    ~SequenceSelectors() override
    {
        // This has to happen in the destructor's body: the members, mHost among them, are
        // destroyed right after it, and an open clip may still call the listener.
        for (const NXHandle handle : mHandles)
            NXCloseClip(handle);
    }

    NXHandle Keep(NXHandle inHandle) { return mHandles.emplace_back(inHandle); }

    NXHandle OpenFile(const Path& inFile)
    {
        return Keep(NXOpenClip(inFile.u16string().c_str(), Listener::Callback, &mHost));
    }
    NXHandle OpenText(const std::string& inText)
    {
        return Keep(NXOpenQuorFileFromMemory(inText.data(), inText.size(), Listener::Callback, &mHost));
    }

    // Waits for the open to succeed.
    NXHandle Opened(NXHandle inHandle)
    {
        // The next notice must belong to this handle, so opens that use this have to be waited for
        // one after another.
        const Notice notice = mHost.Take();
        EXPECT_EQ(notice.status, kNXSuccess);
        EXPECT_EQ(notice.object, inHandle);
        return inHandle;
    }

    static NXSourceInfo InfoOf(NXHandle inHandle)
    {
        NXSourceInfo info{};
        EXPECT_EQ(NXGetSourceInfo(inHandle, &info), 0);
        return info;
    }

    void ExpectDocument(const Path& inFile, int inWidth, int inHeight, int inSeconds)
    {
        SCOPED_TRACE(inFile);
        // The braces evaluate from left to right, so the first open is answered before the second
        // starts and their notices cannot mix.
        for (const NXHandle handle : {Opened(OpenFile(inFile)), Opened(OpenText(ReadFile(inFile)))}) {
            const NXSourceInfo info = InfoOf(handle);
            EXPECT_EQ(std::pair(info.bounds.right, info.bounds.bottom), std::pair(inWidth, inHeight));
            // Numerator and denominator are compared one by one: 4 seconds must come as 120/30,
            // not as 4/1.
            EXPECT_EQ(std::pair(info.duration.numerator, info.duration.denominator), std::pair(30l * inSeconds, 30l));
            EXPECT_EQ(info.workOutPoint, info.duration);
            EXPECT_EQ(info.videoFrameDuration.numerator, kTicks / 30);
            EXPECT_EQ(info.audioSampleDuration.numerator, kTicks / 44'100);
            EXPECT_TRUE(info.hasAudio && info.hasVideo);
        }
    }

    const SampleFolder mFolder;
    Listener mHost;
    std::vector<NXHandle> mHandles;
};

TEST_F(SequenceSelectors, DocumentsOpenFromFilesAndFromMemory)
{
    ExpectDocument(mFolder / "single-clip.json", 640, 360, 4);
    ExpectDocument(mFolder / "fade-with-music.json", 640, 360, 5);
    ExpectDocument(mFolder / "picture-in-picture.json", 640, 360, 4);

    // Four transition points leave three segments. Neither the look nor the layer trees exist.
    ExpectDocument(mFolder.Write("show.quor", Json(R"({
        'bounds': {'width': 1920, 'height': 1080}, 'zoomRate': 0.1, 'cacheWindowMinusHint': 5, 'cacheWindowPlusHint': 20,
        'section': {
          'look': 'looks/warm.png',
          'audio': {'contents': {'asset': 'music.wav', 'type': 'audio'}, 'transitionPoints': [0, 4, 8, 12]},
          'segments': [
            {'beginTime': 0, 'duration': 4, 'layerTree': 'slide1.json'},
            {'beginTime': 4, 'duration': 4, 'layerTree': 'slide2.json',
             'transition': {'type': 'fade', 'subtype': 'in', 'duration': 1}},
            {'beginTime': 8, 'duration': 4, 'layerTree': 'slide3.json'},
            {'beginTime': 12, 'duration': 4, 'layerTree': 'slide4.json'}]}})")),
                   1920, 1080, 12);
}

TEST_F(SequenceSelectors, TheExamplesInTheGuideOpen)
{
    const std::string guide = ReadFile(SourceFolder() / "docs/sequence-documents.md");
    const std::string fence = "```json\n";
    size_t start = 0;
    // The guide must hold exactly two JSON blocks, of 4 and 5 seconds in this order. start moves
    // to the first character behind each opening fence, so the next search goes on from there, and
    // the one after the loop proves that no third block follows.
    for (const int seconds : {4, 5}) {
        start = guide.find(fence, start) + fence.size();
        ExpectDocument(mFolder.Write("guide.json", guide.substr(start, guide.find("```", start) - start)), 640, 360,
                       seconds);
    }
    EXPECT_EQ(guide.find(fence, start), std::string::npos);
}

// A document must fail whether the fault is in its own text or in a file that it names. The
// nesting limit lies between 256 and 257; at 100'000, a parser that recursed without a limit could
// run out of stack.
TEST_F(SequenceSelectors, BadDocumentsFailOnce)
{
    const auto nested = [](size_t inDepth) { return std::string(inDepth, '[') + std::string(inDepth, ']'); };
    const Path broken = mFolder.Write("broken.json", "{\"bounds\": ");
    const Path deep = mFolder.Write("deep.json", nested(100'000));
    const std::string documents[] = {
        "",
        ReadFile(mFolder / "fade-with-music.json").substr(0, 400),
        ReadFile(mFolder / "still.png"),
        Json(DocumentWithLayer("{'animations': [{'duration': 1}]}")),
        Json("{'section': {'audio': {'transitionPoints': [0, 'soon']}}}"),
        Json("{'section': {'segments': [{'layerTree': '" + broken.string() + "'}]}}"),
        Json("{'section': {'audio': '" + deep.string() + "'}}"),
        nested(257),
        nested(100'000),
    };
    for (const std::string& document : documents) {
        SCOPED_TRACE(document.substr(0, 60));
        // Both opens are started before the first notice is taken, so the failures must also
        // arrive in the order of the opens.
        for (const NXHandle handle : {OpenFile(mFolder.Write("bad.json", document)), OpenText(document)}) {
            const Notice notice = mHost.Take();
            EXPECT_EQ(notice.status, kNXFailure);
            EXPECT_EQ(notice.object, handle);
        }
    }
    Opened(OpenText(nested(256)));
    // An escaped quote and 300 brackets, all inside one string. If the escaped quote ended the
    // string, or brackets in a string counted as nesting, the limit of 256 would be passed.
    Opened(OpenText("[\"\\\"" + std::string(300, '[') + "\"]"));
    // A second notice for a failed open would still be waiting here.
    EXPECT_THAT(mHost.TakeAll(), IsEmpty());
}

TEST_F(SequenceSelectors, TextsEndAtTheirLengthOrTheirTerminator)
{
    // There is no terminator, so a reader that goes past a length of 2 meets the '!' and fails.
    const std::vector<char> unterminated{'{', '}', '!'};
    Opened(Keep(NXOpenQuorFileFromMemory(unterminated.data(), 2, Listener::Callback, &mHost)));
    // The length of 4 covers the terminator and the '!' behind it, so the text has to end at the
    // terminator.
    const NXHandle sequence = Opened(Keep(NXOpenQuorFileFromMemory("{}\0!", 4, Listener::Callback, &mHost)));

    EXPECT_EQ(NXProvideLayerTreeDefinition(sequence, unterminated.data(), 2), 0);
    EXPECT_EQ(NXProvideLayerTreeDefinition(sequence, unterminated.data(), 3), -1);
    EXPECT_EQ(NXProvideLayerTreeDefinition(sequence, "{}", 1000), 0);
    EXPECT_EQ(NXProvideLayerTreeDefinition(sequence, "{}", 0), 0);
}

TEST_F(SequenceSelectors, TheHostIsAskedForMediaThatIsNamedByIdentifier)
{
    const std::string video = "aaaaaaaa-0000-4000-8000-000000000001", photo = "bbbbbbbb-0000-4000-8000-000000000002";
    const std::u16string path = (mFolder / "a.mov").u16string();
    // Answers during the callback by writing the path into the buffer that the payload points to,
    // which is why its const is cast away.
    Listener host([&](_NXResult& ioResult) {
        if (ioResult.status == kNXResolveMediaPath)
            std::ranges::copy(path, static_cast<char16_t*>(const_cast<void*>(ioResult.payload)));
    });
    const auto textOf = [](const _NXGUID& inId) {
        char text[kNXIDStringLength + 1];
        NXGetIDString(&inId, text);
        return std::string(text);
    };

    // Only the path that the host gives leads to the video, and the engine asks about the codec of a file it opens.
    const std::string document =
        Json(DocumentWithLayer(Concat("{'sublayers': [{'contents': {'type': 'video', 'asset': '", video,
                                      "'}}, {'contents': {'type': 'photo', 'asset': '", photo, "'}}]}")));
    // Not kept by the fixture, whose destructor runs after the local host is gone. The test closes
    // this sequence itself.
    const NXHandle sequence = NXOpenQuorFileFromMemory(document.data(), document.size(), Listener::Callback, &host);
    const Notice resolve = host.Take();
    EXPECT_EQ(std::pair(resolve.status, textOf(resolve.identifier)), std::pair(kNXResolveMediaPath, video));
    EXPECT_EQ(resolve.payloadSize, 8192);
    EXPECT_EQ(resolve.thread, std::this_thread::get_id());
    mEngine.GetNotices().Await(kNXCodecQuestion);

    const Notice prepare = host.Take();
    EXPECT_EQ(std::pair(prepare.status, textOf(prepare.identifier)), std::pair(kNXPrepareMedia, photo));
    // Two pixels of four bytes make one row of 8 bytes, which is what the text below holds.
    const NXFrameDescription description{
        .pixelProperties = {.alpha = kNXAlphaStraight, .validity = 1}, .bounds = {0, 0, 2, 1}, .rowBytes = 8};
    EXPECT_EQ(NXProvidePreparedMedia(prepare.object, &description, "bgrabgra"), 0);
    EXPECT_EQ(InfoOf(prepare.object).bounds.right, 2) << "the cache keeps the clip";

    EXPECT_EQ(host.Take().status, kNXSuccess);
    NXCloseClip(sequence);
}

// A host frees what its callback uses as soon as the close returns.
TEST_F(SequenceSelectors, ClosingWaitsForARequestForMediaThatIsUnderWay)
{
    std::promise<void> asked;
    std::promise<void> closed;
    bool outlivedTheClose = false;
    // Holds the request for up to 100 ms and looks whether the close returns meanwhile. When the
    // close waits for this callback, closed cannot be set before it ends, so the wait times out
    // and the flag stays false.
    Listener host([&](_NXResult& inResult) {
        if (inResult.status != kNXPrepareMedia)
            return;
        asked.set_value();
        outlivedTheClose = closed.get_future().wait_for(std::chrono::milliseconds(100)) == std::future_status::ready;
    });
    const std::string document =
        Json(DocumentWithLayer("{'contents': {'type': 'photo', 'asset': 'bbbbbbbb-0000-4000-8000-000000000002'}}"));
    const NXHandle sequence = NXOpenQuorFileFromMemory(document.data(), document.size(), Listener::Callback, &host);
    // The close has to start while the callback is running, or there would be nothing for it to
    // wait for.
    asked.get_future().wait();
    NXCloseClip(sequence);
    closed.set_value();
    host.Await(kNXPrepareMedia);
    EXPECT_FALSE(outlivedTheClose);
}

TEST_F(SequenceSelectors, AddedClipsGrowTheSizeTheDurationAndTheRates)
{
    const Time64 duration{4, 2};
    const NXHandle sequence = Keep(NXNewSequence(&duration));
    EXPECT_EQ(InfoOf(sequence).channelLayout.count, 0u) << "nothing is written before there is a track";
    const NXHandle track = NXNewSequenceTrack(sequence);
    EXPECT_EQ(InfoOf(sequence).channelLayout.count, 2u);

    // Adds one clip and describes the whole sequence in a line. The clip's handle is closed before
    // the info is read, so what the track needs of it must outlive the handle.
    const auto add = [&](const Path& inFile, Time64 inStart, Time64 inOutPoint) {
        const NXHandle clip = Opened(NXOpenClip(inFile.u16string().c_str(), Listener::Callback, &mHost));
        const auto params = std::make_unique<NXClipParams>(inStart, Time64{}, inOutPoint);
        const int64_t answer = NXAddClip(track, clip, params.get());
        NXCloseClip(clip);
        const NXSourceInfo info = InfoOf(sequence);
        return Concat(answer, ": ", info.bounds.right, "x", info.bounds.bottom, ", ", NXSeconds(info.duration), " s, ",
                      kTicks / info.videoFrameDuration.numerator, "/", kTicks / info.audioSampleDuration.numerator,
                      info.hasVideo ? " video" : "", info.hasAudio ? " audio" : "");
    };
    const Path fine = MakeMedia("fine.mov", "-f lavfi -i color=s=64x400:r=60:d=0.1 -f lavfi -i sine=r=96000:d=0.1 "
                                            "-c:v qtrle -c:a pcm_s16le");
    EXPECT_EQ(add(mFolder / "still.png", {5, 1}, {10, 1}), "0: 160x90, 15 s, 30/48000 video");
    EXPECT_EQ(add(mFolder / "music.wav", {0, 1}, {1, 1}), "0: 160x90, 15 s, 30/48000 video audio");
    // A start with a zero denominator is refused and must leave the sequence as it was.
    EXPECT_EQ(add(fine, {20, 0}, {1, 1}), "-1: 160x90, 15 s, 30/48000 video audio");
    // Width and height grow separately: 160x90 and 64x400 make 160x400. The new end is 20 + 1/2
    // seconds, and both rates rise to those of the finer clip.
    EXPECT_EQ(add(fine, {20, 1}, {1, 2}), "0: 160x400, 20.5 s, 60/96000 video audio");
    EXPECT_EQ(add(mFolder / "a.mov", {0, 1}, {1, 1}), "0: 640x400, 20.5 s, 60/96000 video audio");

    const auto params = std::make_unique<NXClipParams>();
    EXPECT_EQ(NXAddClip(track, sequence, params.get()), -1) << "a sequence inside itself would never be freed";
}

TEST_F(SequenceSelectors, ASequenceAnswersWithATestPictureAndEmptyMetadata)
{
    const NXHandle sequence = Keep(NXNewSequence(nullptr));
    const auto request = [&](int32_t inWidth, int32_t inHeight) {
        const _NXGetFrameOptions options{.time = {1, 3}, .width = inWidth, .height = inHeight};
        _NXGUID id{};
        NXGetClipFrameData(sequence, &options, Listener::Callback, &mHost, &id);
        const Notice notice = mHost.TakeAll().at(0);
        EXPECT_EQ(notice.identifier, id);
        EXPECT_EQ(notice.time, options.time);
        return notice;
    };
    const Notice picture = request(4, 3);
    EXPECT_EQ(picture.As<NXClipFrameData>().rowBytes, 16);
    ASSERT_EQ(picture.pixels.size(), 48u);
    EXPECT_EQ(picture.pixels.substr(0, 4), std::string("\x50\x50\0\xff", 4)) << "-2 + 1.05i escapes at once";
    // With 16 bytes a row, byte 24 is the third pixel of the second row: x = 2 gives 0, and y = 1
    // gives 1.05 - 1.125 = -0.075.
    EXPECT_EQ(picture.pixels.substr(24, 4), std::string("\0\0\0\xff", 4)) << "-0.075i lies in the set";
    EXPECT_EQ(request(160, 90).pixels, ColouredPattern(MandelbrotShades(160, 90), 0));
    EXPECT_EQ(request(1, 1).status, kNXSuccess);
    // The 32-bit product says nothing about these sizes: -4 times -3 is 12, 65536 squared wraps to
    // 0, and INT32_MAX times 0 is 0 as well.
    for (const auto& [width, height] : {std::pair(-4, -3), {65536, 65536}, {INT32_MAX, 0}})
        EXPECT_EQ(request(width, height).status, kNXFailure);

    NXGetXMP(sequence, Listener::Callback, &mHost, nullptr);
    const Notice xmp = mHost.TakeAll().at(0);
    EXPECT_EQ(xmp.status, kNXSuccess);
    EXPECT_EQ(xmp.payloadSize, 0);
}

TEST_F(SequenceSelectors, ADocumentMayBeClosedWhileItsMediaLoads)
{
    const std::u16string path = (mFolder / "fade-with-music.json").u16string();
    // Odd rounds wait for the first notice about the sequence and even rounds close at once, so
    // the close meets the loading at different stages.
    for (int i = 0; i < 30; ++i) {
        const NXHandle sequence = NXOpenClip(path.c_str(), Listener::Callback, &mHost);
        if (i % 2)
            mHost.TakeFirst([&](const Notice& inNotice) { return inNotice.object == sequence; });
        EXPECT_EQ(NXCloseClip(sequence), 0);
        // Clears the listener, or a later open could take a leftover notice for its own.
        mHost.TakeAll();
    }
    ExpectDocument(mFolder / "fade-with-music.json", 640, 360, 5);
}

TEST(TestPattern, ThePhaseTurnsTheColoursAndTheGreyPictureHoldsTheShades)
{
    constexpr int kWidth = 97;
    constexpr int kHeight = 61;
    const std::vector<int> shades = MandelbrotShades(kWidth, kHeight);
    ASSERT_GT(std::ranges::count(shades, -1), 0);
    // A shade above 175 passes 255 once 80 is added. Without such shades, and without points of
    // the set, the comparison would leave those cases out.
    ASSERT_GT(std::ranges::count_if(shades, [](int inShade) { return inShade > 175; }), 0) << "shades that wrap round";
    for (const int phase : {0, 100, -81, INT32_MAX}) {
        // Filled with 1 and not 0, so that a black pixel which is not written shows up.
        std::string pixels(kWidth * kHeight * 4, '\x01');
        NuvexaIF::RenderMandelbrotTestPatternBGRA(reinterpret_cast<uint8_t*>(pixels.data()), kWidth, kHeight, phase);
        EXPECT_EQ(pixels, ColouredPattern(shades, phase)) << phase;
    }

    std::vector<uint8_t> grey(kWidth * kHeight, 1);
    NuvexaIF::RenderMandelbrotTestPattern(grey.data(), kWidth, kHeight);
    for (size_t i = 0; i < grey.size(); ++i)
        ASSERT_EQ(grey[i], std::max(shades[i], 0)) << i;
}

using SequenceRates = ModelTest;

// A player divides a second by them, so a rate that is missing must not come out as 0.
TEST_F(SequenceRates, AMissingRateIsTheLongestDuration)
{
    const auto sequence = std::make_shared<NuvexaIF::NXSequence>();
    // Despite their names, both return ticks per sample or frame: 254'016'000'000 / 48'000 =
    // 5'292'000. These are the values of a new sequence.
    EXPECT_EQ(std::pair(sequence->GetAudioSampleRate(), sequence->GetVideoFrameRate()),
              std::pair(kTicks / 48'000, kTicks / 30));
    sequence->SetAudioSampleDuration({0, kTicks});
    EXPECT_EQ(sequence->GetAudioSampleRate(), INT64_MAX);
}

using SequenceEntries = ModelTest;

TEST_F(SequenceEntries, EveryAddedEntryCountsThoughAnotherReplacedIt)
{
    using NuvexaIF::ClipPlacement;
    const auto sequence = std::make_shared<NuvexaIF::NXSequence>();
    const auto track = sequence->NewTrack("0");
    const NuvexaIF::NXLayerProperties properties;
    track->AddLayerEntry(ClipPlacement{{0, 1}, {0, 1}, {1, 1}, {}}, properties, false);
    // The clip starts at -1 with an in point of 1, so what is seen of it begins at 0, where the
    // first entry lies.
    track->AddClip(std::make_shared<NuvexaIF::NXSequence>(), ClipPlacement{{-1, 1}, {1, 1}, {2, 1}, {}}, properties,
                   NuvexaIF::ClipEntryKind::kVideo, false);
    track->AddLayerEntry(ClipPlacement{{2, 1}, {0, 1}, {1, 1}, {}}, properties, false);
    // The zero denominator makes this throw, and the refused entry then shows in neither number:
    // three were added and two remain.
    EXPECT_THROW(track->AddLayerEntry(ClipPlacement{{3, 0}, {0, 1}, {1, 1}, {}}, properties, false),
                 std::invalid_argument);
    EXPECT_EQ(track->GetEntries().size(), 2u) << "the clip took the place of the first entry";
    EXPECT_EQ(sequence->GetClipCount(), 3u);
}

} // namespace
} // namespace nuvexatest
