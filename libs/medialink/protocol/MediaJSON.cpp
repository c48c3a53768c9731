/*
 * Converts media records to JSON and back. Most types have one DescribeRecord that lists their
 * fields and serves both directions: WriteRecord runs it on a const record, ReadRecord on one that
 * it fills. Types whose JSON shape differs from their members, such as Rect, have a JSONConvert
 * with two separate functions instead. Classes that hide their state go through getters and
 * setters, and the setters are compiled only for a record that is not const. The JSONConvert
 * members at the end are the entry points that other code calls.
 */
#include "libs/medialink/protocol/MediaJSON.h"

extern "C" {
#include <libavutil/base64.h>
}

namespace tovikcore::serialization {

using namespace tovikmediatypes;
using namespace vantrel;

namespace {

using ProfileData = decltype(ColorProfile::data);

// The duration of a frame or a sample, as it travels.
struct Rate {
    // Starts as kNoRate, so a Rate that no field has filled already stands for no rate.
    Ticks ticks = kNoRate;

    // Zero ticks on the wire also mean that there is no rate, so code that uses the duration has
    // just kNoRate to test for. Any other number passes unchanged.
    explicit operator Ticks() const { return ticks == 0 ? kNoRate : ticks; }
};

// Throws std::bad_any_cast when the value is not an object, so the converters below need no type
// check of their own.
const JSONObject& AsObject(const JSONValue& inValue)
{
    return std::any_cast<const JSONObject&>(inValue);
}

} // namespace

void DescribeRecord(auto& io, RecordOf<Rate> auto& ioRate)
{
    io.Field("ticksperframe", ioRate.ticks);
}

void DescribeRecord(auto& io, RecordOf<Point> auto& ioPoint)
{
    io.Field("x", ioPoint.x);
    io.Field("y", ioPoint.y);
}

void DescribeRecord(auto& io, RecordOf<PixelFormat> auto& ioFormat)
{
    io.Field("fourcc", ioFormat.name);
    io.Field("properties", ioFormat.properties.word, kPixelFormatProperties_Any.word);
}

// No field is listed, so nothing inside a VeskParams travels, though SourceInfo still names the
// record under its own key.
void DescribeRecord(auto&, RecordOf<VeskParams> auto&) {}

// Travels as two points, the second of which holds a size: left 10, top 20, width 640, height 480
// becomes topleft {x 10, y 20} and size {x 640, y 480}. FromJSON relies on the member order left,
// top, width, height.
template <>
struct JSONConvert<Rect> {
    static JSONValue ToJSON(const Rect& inRect)
    {
        return MakeJSONObject("topleft", Point{inRect.left, inRect.top}, "size", Point{inRect.width, inRect.height});
    }

    static Rect FromJSON(const JSONValue& inValue)
    {
        const auto corner = GetValueInObject<Point>(AsObject(inValue), "topleft");
        const auto size = GetValueInObject<Point>(AsObject(inValue), "size");
        return {corner.x, corner.y, size.x, size.y};
    }
};

template <>
struct JSONConvert<PixelAspectRatio> {
    static JSONValue ToJSON(const PixelAspectRatio& inRatio)
    {
        return MakeJSONObject("numerator", inRatio.GetNumerator(), "denominator", inRatio.GetDenominator());
    }

    static PixelAspectRatio FromJSON(const JSONValue& inValue)
    {
        return {GetValueInObject<uint32_t>(AsObject(inValue), "numerator"),
                GetValueInObject<uint32_t>(AsObject(inValue), "denominator")};
    }
};

template <>
struct JSONConvert<AudioChannelDescription> {
    static JSONValue ToJSON(AudioChannelDescription inLabel)
    {
        return MakeJSONObject("channellabel", static_cast<int32_t>(inLabel));
    }

    static AudioChannelDescription FromJSON(const JSONValue& inValue)
    {
        return AudioChannelDescription{GetValueInObject<int32_t>(AsObject(inValue), "channellabel")};
    }
};

// Base64. A text that does not decode gives an empty block.
template <>
struct JSONConvert<ProfileData> {
    static JSONValue ToJSON(const ProfileData& inData)
    {
        // AV_BASE64_SIZE counts the closing zero too: 5 bytes need 8 characters, so it gives 9.
        // That zero is what lets the buffer be read as a C string below.
        std::vector<char> text(AV_BASE64_SIZE(inData->size()));
        av_base64_encode(text.data(), static_cast<int>(text.size()), inData->data(), static_cast<int>(inData->size()));
        return UTF8String(text.data());
    }

    static ProfileData FromJSON(const JSONValue& inValue)
    {
        const UTF8String text = ReadStringValue(inValue);
        // Four characters decode to at most three bytes, so the text's length is always room
        // enough, and the extra byte keeps the buffer from being empty. "AQID" gets a buffer of 5,
        // the decoder reports 3, and the block shrinks to 3. A failed decode reports a negative
        // number, which max turns into 0.
        std::vector<uint8_t> bytes(text.size() + 1);
        bytes.resize(std::max(0, av_base64_decode(bytes.data(), text.c_str(), static_cast<int>(bytes.size()))));
        return std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    }
};

void DescribeRecord(auto& io, RecordOf<ColorProfile> auto& ioProfile)
{
    io.OptionalField("colorProfileName", ioProfile.name);
    io.OptionalField("colorProfileData", ioProfile.data);
}

void DescribeRecord(auto& io, RecordOf<ColorSpace> auto& ioSpace)
{
    io.OptionalField("baseColorProfile", ioSpace.baseColorProfile);
    // When writing, a type of 0 is left out. When reading, the field has to be asked for
    // regardless, since the member does not yet hold what the sender wrote.
    if (io.kIsReading || ioSpace.baseProfileType != 0)
        io.template FieldAs<uint64_t>("baseProfileType", ioSpace.baseProfileType);
    io.OptionalField("colorSpaceLinearized", ioSpace.linearized);
}

// A boost::rational is kept in lowest terms, so a time built as 50/100 is written as value 1,
// scale 2. Peers must compare the fractions, not the numbers they were built from.
JSONValue JSONConvert<RatioTime>::ToJSON(const RatioTime& inValue)
{
    return MakeJSONObject("value", inValue.numerator(), "scale", inValue.denominator());
}

RatioTime JSONConvert<RatioTime>::FromJSON(const JSONValue& inValue)
{
    const auto value = GetValueInObject<int64_t>(AsObject(inValue), "value");
    const auto scale = GetValueInObject<int64_t>(AsObject(inValue), "scale");
    // The constructor would refuse a zero by itself, but would accept a negative scale by moving
    // its sign to the value. Checking first refuses both.
    if (scale <= 0)
        throw boost::bad_rational();
    // The lowest value has no magnitude, which reducing the fraction would need.
    return {std::max(value, -std::numeric_limits<int64_t>::max()), scale};
}

namespace {

// A member that a class keeps behind a getter and a setter.
template <typename Options, typename Getter, typename Setter>
void DescribeOption(auto& io, const char* inKey, Options& ioOptions, Getter inGet, Setter inSet)
{
    // Works on a copy, because the member cannot be bound by reference. Writing ends once the
    // field has the copy; reading hands it back through the setter. The setter is compiled out for
    // const options, on which it could not be called.
    auto value = std::invoke(inGet, ioOptions);
    io.Field(inKey, value);
    if constexpr (!std::is_const_v<Options>)
        std::invoke(inSet, ioOptions, std::move(value));
}

} // namespace

// The type has a name here, unlike in the other overloads, so that the body can ask whether it is
// const and leave out the setters when writing.
template <RecordOf<VideoRenderOptions> Options>
void DescribeRecord(auto& io, Options& ioOptions)
{
    using O = VideoRenderOptions;
    const auto option = [&](const char* inKey, auto inGet, auto inSet) {
        DescribeOption(io, inKey, ioOptions, inGet, inSet);
    };
    // Width and height share one setter, as do the two downsample factors. Each pair is therefore
    // gathered in a local and set together once both halves are read. Only the size of the bounds
    // travels, not their left and top.
    Rect bounds = ioOptions.GetBounds();
    Point downsample = ioOptions.GetDownsampleFactor();

    option("renderquality", &O::GetRenderQuality, &O::SetRenderQuality);
    option("fieldtype", &O::GetFieldType, &O::SetFieldType);
    option("regionofinterest", &O::GetRegionOfInterest, &O::SetRegionOfInterest);
    option("pixelformatlist", &O::GetPixelFormats, &O::SetPixelFormats);
    option("timestep", &O::GetTimeStep, &O::SetTimeStep);
    io.Field("width", bounds.width);
    io.Field("height", bounds.height);
    io.Field("downsamplex", downsample.x);
    io.Field("downsampley", downsample.y);
    option("renderguidelayers", &O::GetRenderGuideLayers, &O::SetRenderGuideLayers);
    option("renderbackgroundcolor", &O::GetRenderBackgroundColor, &O::SetRenderBackgroundColor);
    option("usepreviewfiles", &O::GetUsePreviewFiles, &O::SetUsePreviewFiles);
    option("appspecificrenderoptionsstring", &O::GetAppSpecificRenderOptionsJSONString,
           &O::SetAppSpecificRenderOptionsJSONString);
    option("colorSpace", &O::GetColorSpace, &O::SetColorSpace);
    option("captionStreamFormat", &O::GetCaptionStreamFormat, &O::SetCaptionStreamFormat);
    option("useproxies", &O::GetUseProxies, &O::SetUseProxies);

    if constexpr (!std::is_const_v<Options>) {
        ioOptions.SetBounds(bounds.width, bounds.height);
        ioOptions.SetDownsampleFactor(downsample.x, downsample.y);
    }
}

template <RecordOf<AudioRenderOptions> Options>
void DescribeRecord(auto& io, Options& ioOptions)
{
    using O = AudioRenderOptions;
    // Despite the getter's name this is a duration in ticks. It goes through Rate, so it travels
    // as an object with the key ticksperframe, and a 0 that is read comes back as kNoRate.
    Ticks sampleDuration = ioOptions.GetSampleRate();

    io.template FieldAs<Rate>("audiosamplerate", sampleDuration);
    DescribeOption(io, "audiochannellayout", ioOptions, &O::GetAudioChannelLayout, &O::SetAudioChannelLayout);
    DescribeOption(io, "audiorenderquality", ioOptions, &O::GetRenderQuality, &O::SetRenderQuality);

    if constexpr (!std::is_const_v<Options>)
        ioOptions.SetSampleRate(sampleDuration);
}

// The keys are the wire format and are spelled independently of the members, some in lower case
// and some in camel case. A member can be renamed freely, but a changed key no longer matches what
// a peer sends or expects.
void DescribeRecord(auto& io, RecordOf<SourceInfo> auto& ioInfo)
{
    io.Field("parentprojectfile", ioInfo.parentProjectFile);
    io.Field("name", ioInfo.name);
    io.Field("mediaproducerdescription", ioInfo.mediaProducerDescription);
    io.Field("id", ioInfo.id);
    io.Field("duration", ioInfo.duration);
    io.Field("pixelaspectratio", ioInfo.pixelAspectRatio);
    io.Field("alphachanneltype", ioInfo.alphaChannelType);
    io.Field("framesize", ioInfo.frameSize);
    // The key speaks of a rate, but the value is the length of one frame; the audio sample rate
    // below follows the same pattern.
    io.template FieldAs<Rate>("framerate", ioInfo.videoFrameDuration);
    io.Field("pixelformatlist", ioInfo.pixelFormats);
    io.Field("fieldtype", ioInfo.fieldType);
    io.Field("nativefieldtype", ioInfo.nativeFieldType);
    io.Field("audiochannellayout", ioInfo.audioChannelLayout);
    io.template FieldAs<Rate>("audiosamplerate", ioInfo.audioSampleDuration);
    io.Field("initialcontentstate", ioInfo.initialContentState);
    io.Field("hasaudio", ioInfo.hasAudio);
    io.Field("hasvideo", ioInfo.hasVideo);
    io.Field("currenttime", ioInfo.currentTime);
    io.Field("workinpoint", ioInfo.workInPoint);
    io.Field("workoutpoint", ioInfo.workOutPoint);
    io.Field("alphamattecolorr", ioInfo.alphaMatteColorRed);
    io.Field("alphamattecolorg", ioInfo.alphaMatteColorGreen);
    io.Field("alphamattecolorb", ioInfo.alphaMatteColorBlue);
    io.Field("starttime", ioInfo.startTime);
    io.Field("isdropframe", ioInfo.isDropFrame);
    io.Field("isxmpwritable", ioInfo.isXMPWritable);
    io.Field("inpoint", ioInfo.inPoint);
    io.Field("outpoint", ioInfo.outPoint);
    io.Field("ismedia", ioInfo.isMedia);
    io.Field("supportsvideorenderingsessions", ioInfo.supportsVideoRenderingSessions);
    io.Field("appspecificsourceinfo", ioInfo.appSpecificSourceInfo);
    io.Field("veskparams", ioInfo.veskParams);
    io.Field("yondraassetrequestinfo", ioInfo.assetRequest);
    io.Field("yondraproductionrequestinfo", ioInfo.productionRequest);
    io.Field("colorSpace", ioInfo.colorSpace);
    io.Field("hasFrozenUnstretchableRegions", ioInfo.hasFrozenUnstretchableRegions);
    io.Field("sharedProjectName", ioInfo.sharedProjectName);
    io.Field("enableLogColorManagement", ioInfo.enableLogColorManagement);
    io.Field("missingassets", ioInfo.missingAssets);
    io.Field("hasprovenance", ioInfo.hasProvenance);
}

// This and the functions below instantiate the field lists above, which are visible nowhere else.
// Other code reaches them through these definitions, so they must stay in this source file, after
// the overloads that they use.
JSONValue JSONConvert<VideoRenderOptions>::ToJSON(const VideoRenderOptions& inValue)
{
    return WriteRecord(inValue);
}

VideoRenderOptions JSONConvert<VideoRenderOptions>::FromJSON(const JSONValue& inValue)
{
    return ReadRecord<VideoRenderOptions>(inValue);
}

JSONValue JSONConvert<AudioRenderOptions>::ToJSON(const AudioRenderOptions& inValue)
{
    return WriteRecord(inValue);
}

AudioRenderOptions JSONConvert<AudioRenderOptions>::FromJSON(const JSONValue& inValue)
{
    return ReadRecord<AudioRenderOptions>(inValue);
}

JSONValue JSONConvert<SourceInfo>::ToJSON(const SourceInfo& inValue)
{
    return WriteRecord(inValue);
}

SourceInfo JSONConvert<SourceInfo>::FromJSON(const JSONValue& inValue)
{
    return ReadRecord<SourceInfo>(inValue);
}

} // namespace tovikcore::serialization
