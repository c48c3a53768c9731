/*
 * Checks how a JSON document turns into a sequence: its layers, timeline entries, keyframes, size,
 * media paths and looks. Small documents written as text are opened through the fixture, and the
 * layer tree, or the entry of one track evaluated at a given time, is compared with values worked
 * out by hand. SpanOf and PointsOf turn ticks into seconds for this. Tests that change the working
 * directory or the locale put it back, since both belong to the whole process.
 */
#include "libs/core/ScopeExit.h"
#include "libs/core/Text.h"
#include "model/document/DocumentPath.h"
#include "model/sequence/CacheWindow.h"
#include "tests/sequence/ModelTest.h"
#include "tests/support/Commands.h"

#include <gmock/gmock.h>

namespace nuvexatest {
namespace {

using namespace NuvexaIF;
using testing::ElementsAre;
using testing::FloatNear;
using testing::Pair;
using tovikcore::Concat;
using tovikmediatypes::RatioTime;

using Document = ModelTest;

// The tracks of DocumentWithLayer.
constexpr size_t kLayerTrack = 1;

std::pair<double, double> SpanOf(const ClipEntry& inEntry)
{
    return {TicksToSeconds(inEntry.GetSequenceStart()), TicksToSeconds(inEntry.GetSequenceEnd())};
}

// Takes the first value of a keyframe and keeps the order of the track, so repeated times show up
// as repeated pairs.
std::vector<std::pair<double, float>> PointsOf(const ScalarKeyframeTrack& inTrack)
{
    std::vector<std::pair<double, float>> points;
    for (const ScalarKeyframe& keyframe : inTrack)
        points.emplace_back(TicksToSeconds(keyframe.time), keyframe.values[0]);
    return points;
}

// inMoreSection is pasted in front of 'segments', so it has to end with its own comma. The bounds
// put the centre at 320, 180.
std::string Timeline(const std::string& inSegments, const std::string& inMoreSection = "")
{
    return "{'bounds': {'width': 640, 'height': 360}, 'section': {" + inMoreSection + "'segments': [" + inSegments +
           "]}}";
}

TEST_F(Document, TheExamplesMoveAsTheirReadmeSays)
{
    const auto fade = Open(ReadFile(mFolder / "fade-with-music.json"));
    ASSERT_EQ(fade->GetTrackCount(), 6u);
    // A fifth of the way along the curve 3t^2 - 2t^3 gives 0.12 - 0.016 = 0.104.
    EXPECT_THAT(EvaluateAt(*EntryOfTrack(*fade, 2), 0.2).mValues[kNXOpacity], FloatNear(0.104f, 1e-6f));
    // mStart is where time zero of the source would lie, not where the entry is first seen. The
    // entry begins one second into its source, so it enters the sequence at 1 + 1 = 2.
    EXPECT_EQ(TicksToSeconds(EntryOfTrack(*fade, 3)->mStart), 1);
    EXPECT_EQ(SpanOf(*EntryOfTrack(*fade, 3)).first, 2);
    EXPECT_THAT(PointsOf(EntryOfTrack(*fade, 3)->GetVolumeKeyframes()), ElementsAre(Pair(0, 0)));

    const auto inset = Open(ReadFile(mFolder / "picture-in-picture.json"));
    const auto still = EntryOfTrack(*inset, 2);
    EXPECT_EQ(still->mKind, ClipEntryKind::kPhoto);
    // The rows hold frame, x, y and opacity. At frame 15 the fade is half done and the picture has
    // not moved; frame 60 is midway between 120, 90 and 520, 270.
    for (const auto& [frame, x, y, opacity] :
         {std::array{0.f, 120.f, 90.f, 0.f}, {15, 120, 90, 0.5}, {60, 320, 180, 1}, {105, 520, 270, 0.75}}) {
        const auto values = EvaluateAt(*still, frame / 30.0).mValues;
        EXPECT_EQ(std::tuple(values[kNXCenterX], values[kNXCenterY], values[kNXOpacity]), std::tuple(x, y, opacity));
    }
}

TEST_F(Document, LayerMembersReachTheirProperties)
{
    const auto sequence = Open(DocumentWithLayer(R"({
        'opacity': 0.5, 'angle': 'steep', 'hidden': true, 'backgroundColor': {'g': 0.25, 'a': 1},
        'bounds': {'width': '$zoomWidth', 'height': '$unknown'}, 'position': {'x': '$centerX', 'y': 7},
        'affineTransform': {'a': 2, 'b': 3, 'c': 4, 'd': 5, 'tx': 6, 'ty': 7}, 'transform': {'m24': 8, 'm31': 9},
        'sublayers': [{'zPosition': 2, 'angle': 1}, {'angle': 2}, {'zPosition': 2, 'angle': 3},
                      {'angle': 4, 'contents': {'type': 'look'}, 'animations': []}]})"));
    const NXLayer& layer = *sequence->GetRootLayer()->mSublayers.at(0)->mSublayers.at(0);
    const NXLayerProperties& properties = layer.mLayerProperties;
    // 'steep' is no number and '$unknown' no known name, so angle and height are 0, while
    // $zoomWidth stands for 960 and $centerX for 320.
    EXPECT_THAT(std::span(properties.mValues).first<kNXTransform>(),
                testing::ElementsAreArray<float>({0.5, 0, 0, 320, 7, 0, 0, 960, 0, 0, 0.25, 0, 1}));
    // A member of 'transform' with row R and column C lands at index 4(C - 1) + R - 1: m24 at 13
    // and m31 at 2. Index 13 is also where ty goes, so the 8 replaces the 7, while tx keeps its 6
    // at index 12.
    EXPECT_EQ(properties.GetTransform(), (LayerTransform{2, 3, 9, 0, 4, 5, 0, 0, 0, 0, 1, 0, 6, 8, 0, 1}));
    EXPECT_TRUE(properties.mHidden);
    EXPECT_FALSE(properties.mMaskToBounds);

    std::vector<float> order;
    for (const auto& sublayer : layer.mSublayers)
        order.push_back(sublayer->mLayerProperties.mValues[kNXAngle]);
    // Sublayers are sorted by rising zPosition, a missing one counting as 0, and equal ones keep
    // their order in the document: 2 and 4 at 0, then 1 and 3 at 2.
    EXPECT_THAT(order, ElementsAre(2, 4, 1, 3));
    EXPECT_EQ(sequence->GetTrackCount(), 2u) << "only the segment and the root have an entry";
}

TEST_F(Document, EveryKeyPathDrivesItsProperties)
{
    constexpr size_t kM = kNXTransform;
    // For opacity, position and bounds a missing start is the layer's own value: x runs from 10 to
    // 640 and is 325 half-way. Angle and colour start from 0 instead, so 'angle' to 90 gives 45
    // although the layer has 5. An end of 0 is a real value, as the height going from 40 to 20
    // shows.
    const struct {
        // The text continues after 'keyPath': and may add members. A timing curve shifts the
        // half-way value: with both y controls at 1 the cubic gives 3/8 + 3/8 + 1/8 = 0.875, and
        // 0.5 + 0.5 * 0.875 = 0.9375. 'easeIn' is ahead of the middle here and 'easeOut' behind
        // it.
        const char* animation;
        // Half-way through; whatever is not listed keeps the layer's own value.
        std::map<size_t, float> changes;
    } cases[] = {
        {"'opacity', 'toValue': 1", {{kNXOpacity, 0.75}}},
        {"'opacity', 'toValue': 1, 'timingFunction': 'easeIn'", {{kNXOpacity, 0.796875}}},
        {"'opacity', 'toValue': 1, 'timingFunction': 'easeOut'", {{kNXOpacity, 0.703125}}},
        {"'opacity', 'toValue': 1, 'timingFunction': {'c1y': 1, 'c2y': 1}", {{kNXOpacity, 0.9375}}},
        {"'position', 'toValue': {'x': '$width', 'y': 40}", {{kNXCenterX, 325}, {kNXCenterY, 30}}},
        {"'position.x', 'fromValue': 2, 'toValue': 4", {{kNXCenterX, 3}}},
        {"'position.y', 'fromValue': 2", {{kNXCenterY, 2}}},
        {"'bounds', 'toValue': {'x': 2, 'y': 4, 'width': 50, 'height': 60}",
         {{kNXTopLeftOriginX, 1}, {kNXTopLeftOriginY, 2}, {kNXWidth, 40}, {kNXHeight, 50}}},
        {"'bounds.size.width', 'toValue': 50", {{kNXWidth, 40}}},
        {"'bounds.size.height', 'toValue': 0", {{kNXHeight, 20}}},
        {"'zPosition', 'toValue': 4", {{kNXZPosition, 2}}},
        {"'angle', 'toValue': 90", {{kNXAngle, 45}}},
        {"'transform.rotation.z', 'fromValue': 90", {{kNXAngle, 45}}},
        {"'backgroundColor', 'fromValue': {'r': 1}, 'toValue': {'b': 0.5, 'a': 1}",
         {{kNXRed, 0.5}, {kNXBlue, 0.25}, {kNXAlpha, 0.5}}},
        {"'transform.scale', 'toValue': 3", {{kM, 2}, {kM + 5, 2}, {kM + 1, 0}, {kM + 12, 0}}},
        {"'transform.scale.x', 'toValue': 3", {{kM, 2}, {kM + 1, 0}, {kM + 12, 0}}},
        {"'transform.scale.y', 'toValue': 3", {{kM + 5, 2}, {kM + 1, 0}, {kM + 12, 0}}},
        {"'affineTransform'", {}},
        {"'affineTransform', 'fromValue': {'y': 10}, 'toValue': {'c': 1, 'X': 16, 'Y': 20}",
         {{kM + 4, 0.5}, {kM + 12, 12}, {kM + 13, 15}}},
        {"'transform', 'toValue': {'m42': 6}", {{kM + 1, 0}, {kM + 4, 0.25}, {kM + 12, 0}, {kM + 3, 8}, {kM + 13, 3}}},
        {"'volume', 'toValue': 1", {}},
        {"'wobble', 'toValue': 1", {}},
    };
    // The scale paths replace the layer's matrix, so its b and tx drop to 0 and the scale runs
    // from 1 to 3. The path 'transform' starts from the layer's matrix with rows and columns
    // swapped: 0.25 moves from index 1 to 4, and 8 from 12 to 3. There m42 is index 13, half-way
    // from 0 to 6.
    for (const auto& [animation, changes] : cases) {
        const auto sequence = Open(DocumentWithLayer(
            Concat("{'opacity': 0.5, 'angle': 5, 'position': {'x': 10, 'y': 20}, 'bounds': {'width': 30, 'height': 40},"
                   " 'affineTransform': {'b': 0.25, 'tx': 8},"
                   " 'animations': [{'beginTime': 1, 'duration': 2, 'keyPath': ",
                   animation, "}]}")));
        // Starts from the layer's own values and overlays the listed changes, so a property that
        // moves without being listed fails too.
        auto expected = sequence->GetRootLayer()->mSublayers.at(0)->mSublayers.at(0)->mLayerProperties.mValues;
        for (const auto& [property, value] : changes)
            expected[property] = value;
        // The animation runs from second 1 to 3, which makes 2 its middle.
        EXPECT_EQ(EvaluateAt(*EntryOfTrack(*sequence, kLayerTrack), 2).mValues, expected) << animation;
    }
}

TEST_F(Document, AnimationsFollowOneAnotherInAnyNumber)
{
    std::string animations;
    for (int i = 0; i < 100; ++i) {
        animations += Concat(i ? "," : "", "{'keyPath': 'position', 'beginTime': ", i,
                             ", 'duration': 1, 'toValue': {'x': ", 10 * (i + 1), ", 'y': ", 10 * (i + 1), "}}");
    }
    const auto sequence = Open(DocumentWithLayer("{'animations': [" + animations + "]}", 0, 100));
    // At 99.5 the last animation is half done: x goes from 990 to 1000, and y from 0 to 1000.
    const auto values = EvaluateAt(*EntryOfTrack(*sequence, kLayerTrack), 99.5).mValues;
    EXPECT_EQ(values[kNXCenterX], 995) << "x goes on from where it was";
    EXPECT_EQ(values[kNXCenterY], 500) << "y starts from the layer's own each time";
}

TEST_F(Document, LayersArePlacedOnThirtiethsWithinTheirSegment)
{
    // The segment starts at second 2 and lasts 4, so it covers frames 60 to 180. A layer's
    // beginTime counts from the start of the segment.
    const auto place = [&](const std::string& inType, const std::string& inTiming) {
        return Open(DocumentWithLayer(
            Concat("{", inTiming, "'contents': {'type': '", inType, "', 'asset': 'still.png', 'timeOffset': 3}}"), 2,
            4));
    };
    const auto inFrames = [](const std::shared_ptr<NXSequence>& inSequence) {
        const auto entry = EntryOfTrack(*inSequence, kLayerTrack);
        // Despite its name this is the length of one frame, so dividing a time by it counts
        // frames.
        const auto frame = inSequence->GetVideoFrameRate();
        return std::array{entry->mStart / frame, entry->mIn / frame, entry->mOut / frame};
    };
    // The offset of 3 seconds is frame 90 of the source, and 60 - 90 = -30. Video gets one frame
    // beyond the 120 of the segment: 90 + 120 + 1 = 211.
    EXPECT_THAT(inFrames(place("video", "")), ElementsAre(-30, 90, 211));
    // Frames are rounded down: 3.02 seconds is 90.6 and becomes 90, 1.02 seconds is 30.6 and
    // becomes 30, and 90 + 30 + 1 = 121.
    EXPECT_THAT(inFrames(place("video", "'beginTime': 1.02, 'duration': 1.02,")), ElementsAre(0, 90, 121));
    // A photo ignores the time offset and gets no extra frame.
    EXPECT_THAT(inFrames(place("photo", "'beginTime': 1, 'duration': 2,")), ElementsAre(90, 0, 60));
    // A layer without length gets no entry, which leaves those of the segment and the root.
    EXPECT_EQ(place("photo", "'duration': 0,")->GetTrackCount(), 2u);
}

TEST_F(Document, TransitionsAnimateAndLengthenTheirSegment)
{
    // Keyframe times count from the start of the segment, where 4 seconds and 1 of transition make
    // 5. Moves start a full width or height away from the centre: 320 + 640 = 960, 180 - 360 =
    // -180. 'reveal' sets no keyframes but lengthens the segment all the same.
    const struct {
        const char* transition;
        NXLayerPropertyId property;
        std::vector<std::pair<double, float>> keyframes;
    } cases[] = {
        {"'fade', 'subtype': 'in'", kNXOpacity, {{0, 0}, {1, 1}, {5, 1}}},
        {"'fade', 'subtype': 'out'", kNXOpacity, {{0, 1}, {4, 1}, {5, 0}}},
        {"'fade', 'subtype': 'inOut'", kNXOpacity, {{0, 0}, {1, 1}, {4, 1}, {5, 0}}},
        {"'moveIn', 'subtype': 'fromRight'", kNXCenterX, {{0, 960}, {1, 320}, {5, 320}}},
        {"'moveIn', 'subtype': 'fromLeft'", kNXCenterX, {{0, -320}, {1, 320}, {5, 320}}},
        {"'moveIn', 'subtype': 'fromTop'", kNXCenterY, {{0, -180}, {1, 180}, {5, 180}}},
        {"'push', 'subtype': 'fromBottom'", kNXCenterY, {{0, 540}, {1, 180}, {5, 180}}},
        {"'reveal', 'subtype': 'fromLeft'", kNXCenterX, {}},
    };
    for (const auto& [transition, property, keyframes] : cases) {
        // The segment listed last is the earlier one in time, so it is the order in the document
        // that decides which one is not lengthened.
        const auto sequence =
            Open(Timeline(Concat("{'beginTime': 8, 'duration': 4, 'transition': {'duration': 1, 'type': ", transition,
                                 "}}, {'beginTime': 0, 'duration': 2.99, 'transition': {}}")));
        EXPECT_EQ(PointsOf(EntryOfTrack(*sequence, 0)->GetKeyframes(property)), keyframes) << transition;
        EXPECT_EQ(SpanOf(*EntryOfTrack(*sequence, 0)), std::pair(8.0, 13.0));
        EXPECT_EQ(EntryOfTrack(*sequence, 1)->mOut, 89 * sequence->GetVideoFrameRate()) << "the last is not lengthened";
        EXPECT_EQ(sequence->GetDuration(), RatioTime(13));
        EXPECT_TRUE(sequence->GetRootLayer()->mSublayers.at(0)->mLayerProperties.mRequiresUpdate);
    }
}

TEST_F(Document, TransitionPointsLimitTheSegments)
{
    const std::string segments = "{'beginTime': 0, 'duration': 1}, {'beginTime': 1, 'duration': 1},"
                                 "{'beginTime': 2, 'duration': 1}";
    // The number of points matters, not their values: n points admit n - 1 segments, and an empty
    // list sets no limit. The repeated 9 still lets two segments through, and five points cannot
    // add to the three there are.
    for (const auto& [points, length] : {std::pair("", 3), {"0", 0}, {"0, 9, 9", 2}, {"0, 1, 2, 3, 4", 3}})
        EXPECT_EQ(Open(Timeline(segments, Concat("'audio': {'transitionPoints': [", points, "]},")))->GetDuration(),
                  RatioTime(length));
}

TEST_F(Document, MusicInEveryFormFadesFromItsOwnVolumeToTheEnd)
{
    const std::string music = "'volume': 0.25, 'beginTime': 1, 'contents': {'type': 'audio', 'asset': 'music.wav', "
                              "'timeOffset': 3}";
    mFolder.Write("audio.json", Json("{" + music + "}"));
    // Music may stand in the section itself, under a name inside it, or in a file of its own.
    for (const std::string& audio : {"{" + music + "}", "{'first': {" + music + "}}", std::string("'audio.json'")}) {
        const std::string section = "'audio': " + audio + ",";
        const auto entry =
            EntryOfTrack(*Open(Timeline("{'beginTime': 0, 'duration': 10, 'transition': {}}", section)), 1);
        EXPECT_EQ(entry->mKind, ClipEntryKind::kAudio);
        // The music's second 12 sounds at the film's second 10.
        EXPECT_EQ(TicksToSeconds(entry->mStart), -2);
        // Times are those of the music. The film ends at its second 12, so the fade takes the two
        // seconds from 10 to 12, and silence is held to 13.
        EXPECT_THAT(PointsOf(entry->GetVolumeKeyframes()),
                    ElementsAre(Pair(0, 0.25), Pair(0, 0.25), Pair(10, 0.25), Pair(12, 0), Pair(13, 0)));

        // The fade hangs on the segment's 'transition' member, which may be empty; without it the
        // volume stays at 0.25.
        const auto unfaded = EntryOfTrack(*Open(Timeline("{'beginTime': 0, 'duration': 10}", section)), 1);
        EXPECT_THAT(PointsOf(unfaded->GetVolumeKeyframes()), ElementsAre(Pair(0, 0.25)));
    }
}

TEST_F(Document, SizeComesFromTheBoundsOrTheLargestLayers)
{
    mFolder.Write("wide.json", Json("{'bounds': {'width': 700.9, 'height': 10}}"));
    mFolder.Write("tall.json", Json("{'bounds': {'width': 10, 'height': '$height'}}"));
    // Without bounds of its own a document takes the largest width and the largest height
    // separately: 700 from one tree and 720 from the other. Fractions are cut off, 1e300 is
    // clamped to the largest int, and a missing tree adds nothing.
    const std::tuple<const char*, int, int> cases[] = {
        {"{'section': {'segments': [{'layerTree': 'wide.json'}, {'layerTree': 'tall.json'}]}}", 700, 720},
        {"{'section': {'segments': [{'layerTree': 'missing.json'}]}}", 0, 0},
        {"{'bounds': {'width': 1920.7, 'height': 1e300}}", 1920, INT32_MAX},
        {"{'section': {'segments': [{'beginTime': -1e300, 'duration': 1e308, 'layerTree': 'wide.json'}]}}", 700, 10},
    };
    for (const auto& [document, width, height] : cases) {
        const auto sequence = Open(document);
        EXPECT_EQ(std::pair(sequence->GetWidth(), sequence->GetHeight()), std::pair(width, height)) << document;
        EXPECT_EQ(sequence->GetRootLayer()->mLayerProperties.mValues[kNXCenterX], width / 2.f);
        EXPECT_GE(sequence->GetDuration(), RatioTime(0));
    }
}

TEST_F(Document, ParametersNameMediaBesideTheirLayerTreeFile)
{
    // KIND and PICTURE are replaced by the segment's parameters. The picture is looked for beside
    // this file in trees, not beside the document in show.
    mFolder.Write("trees/slide.json", Json("{'contents': {'type': 'KIND', 'asset': 'PICTURE'}}"));
    std::filesystem::copy(mFolder / "still.png", mFolder / "trees/été 🎞.png");
    const auto sequence = Open(Timeline(R"({'beginTime': 0, 'duration': 1, 'layerTree': '..\\trees\\slide.json',
                                            'parameters': {'KIND': 'photo', 'PICTURE': '\u00e9té 🎞.png'}})"),
                               "show/document.quor");
    Settle();
    const auto clip = EntryOfTrack(*sequence, kLayerTrack)->GetClip();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetWidth(), 160);
}

TEST_F(Document, PathsAreResolvedByComponent)
{
    const Path before = std::filesystem::current_path();
    const tovikcore::ScopeExit restore([&] { std::filesystem::current_path(before); });
    std::filesystem::current_path(mFolder.GetPath());
    for (const char* file : {"x/only.mov", "x/both.mov", "show/x/both.mov", "xy/only.mov"})
        mFolder.Write(file, "");

    // A file beside the base wins, as with x/both.mov. If the first part is a single character,
    // such as x or a dot, a file found just in the working directory is taken; xy/only.mov exists
    // there too but is still placed under show. Two dots remove a part without climbing above the
    // root, and 'odd..' is an ordinary name.
    const std::tuple<const char*, const char*, Path> cases[] = {
        {"../media/a.mov", "show/doc.json", "media/a.mov"},
        {"sub\\..\\odd../a.mov", "show/doc.json", "show/odd../a.mov"},
        {"./new.png", "show/doc.json", "show/new.png"},
        {"x/both.mov", "show/doc.json", "show/x/both.mov"},
        {"x/only.mov", "show/doc.json", "x/only.mov"},
        {"./still.png", "show/doc.json", "still.png"},
        {"xy/only.mov", "show/doc.json", "show/xy/only.mov"},
        {"a.mov", "doc.json", "a.mov"},
        {"a.mov", "", "a.mov"},
        {"/top/../../y.png", "show/doc.json", "/y.png"},
    };
    for (const auto& [path, base, expected] : cases) {
        // Joining an absolute path onto the working directory yields that path alone, which is
        // what the /y.png case relies on.
        EXPECT_EQ(ResolvePath(path, tovikcore::File(std::string(base))).UTF8Path(),
                  std::filesystem::current_path() / expected);
    }
}

TEST_F(Document, LooksByPathReachTheSequenceAndTheLayer)
{
    // One colour fills the picture, so the last entry must carry its red, 0x10.
    RunFFmpeg("-f lavfi -i color=0x102030:s=226x16,format=rgb24 -frames:v 1 " + Quote(mFolder / "look.png"));
    const auto graded = Open("{'section': {'look': 'look.png'}}");
    ASSERT_NE(graded->GetOutputOptions(), nullptr);
    EXPECT_EQ(graded->GetOutputOptions()->entries.back().red, 0x10);
    EXPECT_EQ(Open("{'section': {'look': 'missing.png'}}")->GetOutputOptions(), nullptr);

    // A photo gets no interpolator for its look, while a video does.
    for (const auto& [type, hasLook] : {std::pair("video", true), {"photo", false}}) {
        const auto sequence = Open(Concat("{'contents': {'type': '", type, "', 'look': 'look.png'}}"));
        EXPECT_EQ(sequence->GetRootLayer()->mSublayers.at(0)->GetLookInterpolator() != nullptr, hasLook);
    }
}

TEST_F(Document, AProvidedDefinitionServesUntilADocumentBringsItsOwn)
{
    const auto widthWith = [&](const std::string& inMembers) {
        const auto sequence = std::make_shared<NXSequence>();
        // Provided before the document is opened, under a name in capitals that the segment writes
        // in small letters, so the match must ignore case.
        sequence->ProvideLayerTreeDefinition(
            Json("{'ABCDEF00-0000-4000-8000-000000000001': {'bounds': {'width': 1}}}"));
        // The cut off text throws and must leave the earlier definition in place, or the first
        // width below would not be 1.
        EXPECT_ANY_THROW(sequence->ProvideLayerTreeDefinition("{\"cut\": {"));
        sequence->OpenDocumentFromMemory(Json(
            "{" + inMembers + "'section': {'segments': [{'layerTree': 'abcdef00-0000-4000-8000-000000000001'}]}}"));
        return sequence->GetWidth();
    };
    const std::string other = "{'abcdef00-0000-4000-8000-000000000001': {'bounds': {'width': 2}}},";
    EXPECT_EQ(widthWith(""), 1);
    EXPECT_EQ(widthWith("'layerTreeMap': " + other), 2);
    // The empty map under the other spelling is the one taken, so neither the definition of width
    // 2 nor the provided one serves.
    EXPECT_EQ(widthWith("'layertree_map': {}, 'layerTreeMap': " + other), 0);
}

TEST_F(Document, NumbersAreReadAlikeInEveryLocale)
{
    struct DecimalComma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The locale owns the new facet and deletes it. A reader that followed this locale would not
    // take the point in 1.5 for a decimal sign.
    const std::locale before = std::locale::global(std::locale(std::locale(), new DecimalComma));
    const tovikcore::ScopeExit restore([&] { std::locale::global(before); });
    EXPECT_EQ(Open(Timeline("{'beginTime': 0, 'duration': 1.5}"))->GetDuration(), RatioTime(3, 2));
}

} // namespace
} // namespace nuvexatest
