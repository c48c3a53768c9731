#include "libs/medialink/protocol/EncoderArguments.h"
#include "libs/medialink/protocol/MediaJSON.h"

#include <gtest/gtest.h>

#include <numeric>

namespace vantrel {
namespace {

using namespace tovikcore::serialization;
using namespace tovikmediatypes;
using tovikcore::File;
using tovikcore::Guid;

const Guid kID("01234567-89ab-cdef-0123-456789abcdef");

std::string Normalize(const std::string& inText)
{
    return FormatJSON(ParseJSON(inText));
}

template <typename T>
T Read(const std::string& inText)
{
    return FromJSON<T>(ParseJSON(inText));
}

template <typename T>
void ExpectForm(const T& inRecord, const std::string& inText)
{
    EXPECT_EQ(FormatJSON(ToJSON(inRecord)), Normalize(inText));
    EXPECT_EQ(FormatJSON(ToJSON(Read<T>(inText))), Normalize(inText)) << "after reading it back";
}

const YondraServerConnectInfo kConnect{"url", "81", "user", "token", "type", {{"h", "1"}, {"h", "2"}}};
const std::string kConnectText = R"({"mServerDiscoveryURL":"url","mKRXPort":"81","mUserName":"user",
    "mAuthToken":"token","mAuthTokenType":"type","mHeaders":[["h","1"],["h","2"]]})";
const YondraAssetInfo kAsset{"p", "r", "a"};
const std::string kAssetText = R"({"mProductionIdentifier":"p","mProductionRevision":"r","mAssetIdentifier":"a"})";
const YondraProductionInfo kProduction{"p", "r", u"Zoë"};
const std::string kProductionText = R"({"mProductionIdentifier":"p","mRevision":"r","mDisplayName":"Zoë"})";
const MissingAssets kMissing{{{"f", "s", "ps", "full", -1}}, {{"plug"}}, {{u"/gone.mov"}}};
const std::string kMissingText = R"({"missAssetsPropMissingFonts":[{"missAssetPropFontFamily":"f",
    "missAssetPropFontStyle":"s","missAssetPropFontPostScript":"ps","missAssetPropFontFullName":"full",
    "missAssetPropFontType":18446744073709551615}],
    "missAssetsPropMissingPlugins":[{"missAssetPropPluginMatchName":"plug"}],
    "missAssetsPropMissingFootage":[{"missAssetPropFootagePath":"/gone.mov"}]})";
const ColorSpace kSpace{{"wide", std::make_shared<std::vector<uint8_t>>(std::vector<uint8_t>{0, 255, 7, 9})}, -1, true};
const std::string kSpaceText = R"({"baseColorProfile":{"colorProfileName":"wide","colorProfileData":"AP8HCQ=="},
    "baseProfileType":18446744073709551615,"colorSpaceLinearized":true})";

TEST(LinkRecords, ConnectionAndAssetRecordsHaveTheirForms)
{
    ExpectForm(ClientInfo{u"n", u"a", u"p"}, R"({"name":"n","appVersion":"a","protoVersion":"p"})");
    ExpectForm(RegistrationClientInfo{u"n", u"app", u"2", u"3", true, false, true},
               R"({"name":"n","appName":"app","appVersion":"2","protoVersion":"3","headless":true,
                   "headlessOnly":false,"selflinkOnly":true})");
    ExpectForm(ServerDescription{u"n", -2, u"v", {{u"ä", u"😀"}}, true},
               R"({"servername":"n","serverapiversion":-2,"serverappversion":"v","sourcetypes":{"ä":"😀"},
                   "supportsremotelinking":true})");
    ExpectForm(ServerConnection{"/s", 65535}, R"({"address":"/s","port":65535})");
    ExpectForm(YondraServerConnectInfo{}, R"({"mKRXPort":"","mUserName":"","mAuthToken":""})");
    ExpectForm(OpenGenericAssetList{{{File("/p"), kID, kAsset}}},
               R"({"mOpenAssets":[{"mProjectFile":"/p","mProjectFileSourceID":"01234567-89ab-cdef-0123-456789abcdef",
                   "mYondraAssetInfo":)" +
                   kAssetText + "}]}");
    ExpectForm(OpenProjectList{{File("/a"), File("/b")}}, R"({"projectlist":["/a","/b"]})");
    ExpectForm(BinaryReferenceDescription{-6, "f", (1ull << 63) + 1},
               R"({"result":-6,"filename":"f","size":9223372036854775809})");
    ExpectForm(ProjectDescription{u"n", File("/p"), kMissing, kProduction},
               R"({"name":"n","file":"/p","missing":)" + kMissingText + R"(,"yondraProductionInfo":)" +
                   kProductionText + "}");
    ExpectForm(ContainerListing{{u"c", Guid(), ItemType::kContainer}, {{u"i", kID, ItemType::kItem}}},
               R"({"iteminfo":{"name":"c","id":"00000000-0000-0000-0000-000000000000","type":1},
                   "containeditems":[{"name":"i","id":"01234567-89ab-cdef-0123-456789abcdef","type":0}]})");
    ExpectForm(CaptionSelectionData{2, 3, {4, -5}},
               R"({"mVersion":2,"mSelectedTrackForBurnIn":3,"mSelectedTracksForEmbedding":[4,-5]})");
}

TEST(LinkRecords, ASourceDescriptionHasItsForm)
{
    const SourceInfo info{
        .parentProjectFile = File("/p"),
        .assetRequest = {kConnect, kAsset},
        .productionRequest = {kConnect, kProduction, true},
        .name = u"n",
        .mediaProducerDescription = u"m",
        .id = kID,
        .duration = {(1ll << 53) + 1, 7},
        .pixelAspectRatio = {4, 3},
        .alphaChannelType = decltype(info.alphaChannelType){2},
        .frameSize = {1, 2, 3, 4},
        .videoFrameDuration = 8475667200,
        .pixelFormats = {kPixelFormat_BGRA_4444_8u},
        .fieldType = FieldType::kUpperFirst,
        .nativeFieldType = FieldType::kLowerFirst,
        .audioChannelLayout = {AudioChannelDescription::kFrontLeft, AudioChannelDescription::kFrontRight},
        .audioSampleDuration = kNoRate,
        .hasAudio = true,
        .currentTime = {1, 2},
        .workInPoint = {1, 3},
        .workOutPoint = {1, 4},
        .alphaMatteColorRed = 0.25,
        .alphaMatteColorGreen = 0.5,
        .alphaMatteColorBlue = 1,
        .startTime = {-1, 5},
        .isDropFrame = false,
        .isXMPWritable = true,
        .outPoint = {1, 6},
        .isMedia = true,
        .appSpecificSourceInfo = "app",
        .colorSpace = kSpace,
        .hasFrozenUnstretchableRegions = true,
        .sharedProjectName = u"shared",
        .missingAssets = kMissing,
        .hasProvenance = true,
    };
    ExpectForm(info, R"({"parentprojectfile":"/p","name":"n","mediaproducerdescription":"m",
        "id":"01234567-89ab-cdef-0123-456789abcdef","duration":{"value":9007199254740993,"scale":7},
        "pixelaspectratio":{"numerator":4,"denominator":3},"alphachanneltype":2,
        "framesize":{"topleft":{"x":1,"y":2},"size":{"x":3,"y":4}},"framerate":{"ticksperframe":8475667200},
        "pixelformatlist":[{"fourcc":1634887522,"properties":525056}],"fieldtype":1,"nativefieldtype":2,
        "audiochannellayout":[{"channellabel":100},{"channellabel":101}],
        "audiosamplerate":{"ticksperframe":9223372036854775807},
        "initialcontentstate":"00000000-0000-0000-0000-000000000000","hasaudio":true,"hasvideo":false,
        "currenttime":{"value":1,"scale":2},"workinpoint":{"value":1,"scale":3},"workoutpoint":{"value":1,"scale":4},
        "alphamattecolorr":0.25,"alphamattecolorg":0.5,"alphamattecolorb":1.0,"starttime":{"value":-1,"scale":5},
        "isdropframe":false,"isxmpwritable":true,"inpoint":{"value":-400000,"scale":1},"outpoint":{"value":1,"scale":6},
        "ismedia":true,"supportsvideorenderingsessions":false,"appspecificsourceinfo":"app","veskparams":{},
        "hasFrozenUnstretchableRegions":true,"sharedProjectName":"shared","enableLogColorManagement":false,
        "hasprovenance":true,"colorSpace":)" +
                         kSpaceText + R"(,"missingassets":)" + kMissingText +
                         R"(,"yondraassetrequestinfo":{"mServerConnectInfo":)" + kConnectText + R"(,"mAssetInfo":)" +
                         kAssetText +
                         R"(},"yondraproductionrequestinfo":{"mCreateNewProduction":true,"mServerConnectInfo":)" +
                         kConnectText + R"(,"mProductionInfo":)" + kProductionText + "}}");
    EXPECT_NE(FormatJSON(ToJSON(info)).find("9007199254740993"), std::string::npos) << "a double would lose it";
}

TEST(LinkRecords, RenderOptionsHaveTheirForms)
{
    VideoRenderOptions video;
    video.SetRenderQuality(RenderQuality::kMax);
    video.SetFieldType(FieldType::kLowerFirst);
    video.SetRegionOfInterest({1, 2, 3, 4});
    video.SetPixelFormats({{7, {9}}});
    video.SetTimeStep({1, 30});
    video.SetBounds(640, 360);
    video.SetDownsampleFactor(2, 4);
    video.SetRenderGuideLayers(true);
    video.SetUsePreviewFiles(true);
    video.SetAppSpecificRenderOptionsJSONString(u"{}");
    video.SetCaptionStreamFormat(5);
    ExpectForm(video, R"({"renderquality":4,"fieldtype":2,"pixelformatlist":[{"fourcc":7,"properties":9}],
        "regionofinterest":{"topleft":{"x":1,"y":2},"size":{"x":3,"y":4}},"timestep":{"value":1,"scale":30},
        "width":640,"height":360,"downsamplex":2,"downsampley":4,"renderguidelayers":true,"renderbackgroundcolor":false,
        "usepreviewfiles":true,"appspecificrenderoptionsstring":"{}","colorSpace":{},"captionStreamFormat":5,
        "useproxies":false})");

    AudioRenderOptions audio;
    audio.SetSampleRate(5292000);
    audio.SetAudioChannelLayout({AudioChannelDescription::kFrontCenter});
    audio.SetRenderQuality(RenderQuality::kLow);
    ExpectForm(audio, R"({"audiosamplerate":{"ticksperframe":5292000},"audiochannellayout":[{"channellabel":102}],
        "audiorenderquality":1})");
}

TEST(LinkRecords, ReadersAreLenientOnlyWherePeersRelyOnIt)
{
    const auto video =
        Read<VideoRenderOptions>(R"({"downsamplex":3,"renderguidelayers":"true","pixelformatlist":[{}]})");
    EXPECT_EQ(video.GetCaptionStreamFormat(), 0);
    EXPECT_FALSE(video.GetUseProxies());
    EXPECT_TRUE(video.GetRenderGuideLayers());
    EXPECT_EQ(video.GetDownsampleFactor().y, 0);
    EXPECT_EQ(video.GetPixelFormats().at(0).properties.word, 0x78000u);
    for (const char* text : {"{}", R"({"audiosamplerate":{}})", R"({"audiosamplerate":{"ticksperframe":0}})"})
        EXPECT_EQ(Read<AudioRenderOptions>(text).GetSampleRate(), INT64_MAX) << text;
    EXPECT_EQ(Read<CaptionSelectionData>("{}").mVersion, 0);
    EXPECT_EQ(Read<CaptionSelectionData>("{}").mSelectedTrackForBurnIn, -1);
    EXPECT_EQ(Read<ServerConnection>(R"({"address":7,"port":65537})").port, 1);
    EXPECT_EQ(Read<RatioTime>(R"({"value":-6,"scale":4})"), RatioTime(-3, 2));
    EXPECT_TRUE(Read<Guid>(R"("short")").IsNil());

    for (const char* text : {"[]", R"({"width":3.0})", R"({"width":"3"})", R"({"width":null})", R"({"useproxies":1})",
                             R"({"useproxies":"True"})", R"({"pixelformatlist":[1]})", R"({"timestep":0})"})
        EXPECT_THROW(Read<VideoRenderOptions>(text), std::bad_any_cast) << text;
    for (const char* text : {R"({"mHeaders":["a"]})", R"({"mHeaders":[["a"]]})"})
        EXPECT_THROW(Read<YondraServerConnectInfo>(text), std::bad_any_cast) << text;
    for (const char* text : {R"({"value":1})", R"({"value":1,"scale":-2})"})
        EXPECT_THROW(Read<RatioTime>(text), boost::bad_rational) << text;
}

TEST(LinkRecords, LongListsKeepTheirOrderAndTheirErrors)
{
    for (int count : {512, 513, 5000}) {
        std::vector<int32_t> list(count);
        std::iota(list.begin(), list.end(), -7);
        JSONValue array = ToJSON(list);
        EXPECT_EQ(FromJSON<std::vector<int32_t>>(array), list);
        std::any_cast<JSONArray&>(array)[count / 2] = true;
        EXPECT_THROW(FromJSON<std::vector<int32_t>>(array), std::bad_any_cast);
    }
}

TEST(EncoderArguments, ThePathIsOneArgumentAndNothingElseIsTaken)
{
    const std::u16string path = u"--headless";
    const std::vector<std::string> arguments = MakeEncoderArguments({true, path});
    ASSERT_EQ(arguments, (std::vector<std::string>{"--headless", "--media-cache-folder=--headless"}));
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments)
        pointers.push_back(argument.c_str());
    const auto settings = ReadEncoderArguments(pointers);
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->headless);
    EXPECT_EQ(settings->mediaAcceleratorPath, path);
    EXPECT_TRUE(MakeEncoderArguments({}).empty());

    for (const char* unknown : {"--media-cache-folder", "--Headless", ""}) {
        const char* const one[] = {unknown};
        EXPECT_FALSE(ReadEncoderArguments(one)) << unknown;
    }
}

} // namespace
} // namespace vantrel
