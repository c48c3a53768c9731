// How a sequence is opened and built, and what it tells the host about itself.
#include "model/sequence/NXSequence.h"

#include "engine/Conversions.h"
#include "engine/NXInterpolator.h"
#include "libs/medialink/NoRate.h"
#include "model/base/NXCallbackManager.h"
#include "model/base/Operations.h"
#include "model/document/DocumentReader.h"
#include "model/layer/NXLayer.h"
#include "model/look/LookTable.h"
#include "model/sequence/NXClipMediaCache.h"
#include "model/sequence/NXTrack.h"
#include "model/sequence/TestPattern.h"

#include <limits>
#include <new>

namespace NuvexaIF {

using tovikmediatypes::kTicksPerSecond;
using tovikmediatypes::Ticks;

namespace {

constexpr Time64 kDefaultFrameDuration{kTicksPerSecond / 30, kTicksPerSecond};
constexpr Time64 kDefaultSampleDuration{kTicksPerSecond / 48'000, kTicksPerSecond};
constexpr Time64 kDocumentSampleDuration{kTicksPerSecond / 44'100, kTicksPerSecond};
constexpr std::int64_t kBytesPerPixel = 4;
// The host sees the test picture in its first colours.
constexpr std::int32_t kTestPatternPhase = 0;

NXPixelProperties GetBGRAProperties()
{
    return ConvertToNXPixelProperties(tovikmediatypes::kPixelFormat_BGRA_4444_8u.properties);
}

// Both are in tick form.
void TakeFinerRate(Time64& ioUnitDuration, const Time64& inOther)
{
    if (inOther.numerator > 0 && inOther.numerator < ioUnitDuration.numerator)
        ioUnitDuration.numerator = inOther.numerator;
}

// Null when a frame record cannot describe the size, or there is no memory for it.
std::unique_ptr<std::uint8_t[]> AllocateTestPicture(std::int64_t inWidth, std::int64_t inHeight)
{
    constexpr std::int64_t kMaxPixels = std::numeric_limits<std::int32_t>::max() / kBytesPerPixel;
    if (inWidth < 0 || inHeight < 0 || inWidth > kMaxPixels || inWidth * inHeight > kMaxPixels)
        return nullptr;
    return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[inWidth * inHeight * kBytesPerPixel]);
}

} // namespace

NXSequence::NXSequence(const tovikmediatypes::RatioTime& inDuration, NXResultCallback inCallback, void* inRefcon)
    : NXBaseSequence(Kind::kSequence, inCallback, inRefcon),
      mRootLayer(std::make_shared<NXRootLayer>(kRootLayerName, 0, 0, 0)), mLayersByName{{kRootLayerName, mRootLayer}},
      mMediaCache(std::make_shared<NXClipMediaCache>()), mDuration(inDuration)
{
    using enum tovikmediatypes::AudioChannelDescription;
    mSourceInfo.identifier = ConvertToNXGUID(tovikcore::Guid::CreateUnique());
    mSourceInfo.pixelAspectRatio = {1, 1};
    mSourceInfo.videoFrameDuration = kDefaultFrameDuration;
    mSourceInfo.pixelProperties = GetBGRAProperties();
    mSourceInfo.channelLayout = ConvertToNXChannelLayout({kFrontLeft, kFrontRight});
    mSourceInfo.audioSampleDuration = kDefaultSampleDuration;
    mSourceInfo.workOutPoint = ConvertToTime64(inDuration);
}

NXSequence::~NXSequence()
{
    mMediaCache->UnregisterAllReadyNotifications();
}

bool NXSequence::IsDocumentFile(const tovikcore::File& inFile)
{
    const std::u16string extension = inFile.GetExtension(true);
    return extension == u".json" || extension == u".quor";
}

void NXSequence::OpenDocument(const tovikcore::File& inFile)
{
    if (const std::optional<std::string> text = ReadDocumentFile(inFile))
        Read(*text, inFile);
}

void NXSequence::OpenDocumentFromMemory(std::string_view inText)
{
    Read(inText, {});
}

void NXSequence::Read(std::string_view inText, const tovikcore::File& inFile)
{
    PostCompleteOpen(ReadDocument(*this, inText, inFile) ? kNXSuccess : kNXFailure);
}

void NXSequence::ProvideLayerTreeDefinition(std::string_view inText)
{
    SetLayerTreeDefinition(ReadLayerTreeDefinition(inText));
}

std::shared_ptr<NXTrack> NXSequence::NewTrack(const std::string& inName)
{
    const auto& track = mTracks.emplace_back(std::make_shared<NXTrack>(*this, inName));
    mTracksByName.emplace(inName, track.get());
    return track;
}

std::shared_ptr<NXLayer> NXSequence::NewLayer(const NXLayerProperties& inProperties, NXLayer& ioParent)
{
    auto layer = std::make_shared<NXLayer>(inProperties);
    mLayersByName[layer->mName] = layer;
    ioParent.AddSublayer(layer);
    return layer;
}

NXLayer* NXSequence::FindLayer(const std::string& inName) const
{
    const auto found = mLayersByName.find(inName);
    return found == mLayersByName.end() ? nullptr : found->second.get();
}

void NXSequence::AccountForClip(const ClipEntry& inEntry)
{
    ++mClipCount;
    const std::shared_ptr<NXBaseSequence> clip = inEntry.GetClip();
    if (!clip)
        return;

    NXSourceInfo clipInfo{};
    clip->GetSourceInfo(clipInfo);
    mSourceInfo.bounds.right = std::max(mSourceInfo.bounds.right, clip->GetWidth());
    mSourceInfo.bounds.bottom = std::max(mSourceInfo.bounds.bottom, clip->GetHeight());
    mSourceInfo.hasAudio |= clipInfo.hasAudio;
    mSourceInfo.hasVideo |= clipInfo.hasVideo;
    if (mFixedDuration)
        return;

    const tovikmediatypes::RatioTime end = tovikmediatypes::TimeToRatioTime(inEntry.GetSequenceEnd());
    if (mDuration < end) {
        mDuration = end;
        mSourceInfo.duration = ConvertToTime64(end);
    }
    TakeFinerRate(mSourceInfo.audioSampleDuration, clipInfo.audioSampleDuration);
    TakeFinerRate(mSourceInfo.videoFrameDuration, clipInfo.videoFrameDuration);
}

void NXSequence::ScaleTrackKeyframes(const std::string& inLayerName, NXLayerPropertyId inProperty, float inFactor)
{
    for (auto [it, end] = mTracksByName.equal_range(inLayerName); it != end; ++it) {
        for (const auto& [start, entry] : it->second->GetEntries())
            entry->ScaleKeyframes(inProperty, inFactor);
    }
}

void NXSequence::SetDocumentFormat(std::int32_t inWidth, std::int32_t inHeight, const Time64& inLength)
{
    mRootLayerWidth = static_cast<float>(inWidth);
    mRootLayerHeight = static_cast<float>(inHeight);
    mRootLayer->mLayerProperties.SetCenteredSize(mRootLayerWidth, mRootLayerHeight);

    mSourceInfo.bounds = {0, 0, inWidth, inHeight};
    mSourceInfo.audioSampleDuration = kDocumentSampleDuration;
    mSourceInfo.duration = inLength;
    mSourceInfo.workOutPoint = inLength;
    mSourceInfo.hasAudio = true;
    mSourceInfo.hasVideo = true;
    mDuration = ConvertFromTime64(inLength);
    mFixedDuration = true;
}

void NXSequence::OnClipMediaReady(const std::string& inLayerName, const NXBaseSequence& inClip)
{
    if (NXLayer* layer = FindLayer(inLayerName))
        layer->mLayerProperties.mHorizontalDownsampleOnly = inClip.IsHorizontalDownsampleOnly();
}

void NXSequence::OnLookLoaded(const NXStillFrame& inImage, LookImage inSource)
{
    if (ColorTableRef look = MakeLookTable(inImage, inSource))
        SetOutputOptions(std::move(look));
}

void NXSequence::OnClipLookLoaded(const NXStillFrame& inImage, const std::string& inLayerName, LookImage inSource)
{
    if (NXLayer* layer = FindLayer(inLayerName))
        OnLayerLookLoaded(inImage, *layer, inSource);
}

// A layer's lookup stands in for the sequence's, so it includes the look that the sequence has just now.
void NXSequence::OnLayerLookLoaded(const NXStillFrame& inImage, NXLayer& ioLayer, LookImage inSource) const
{
    if (const ColorTableRef look = MakeLookTable(inImage, inSource))
        ioLayer.SetLookInterpolator(NXInterpolator::Create(look, GetOutputOptions()));
}

void NXSequence::GetSourceInfo(NXSourceInfo& outInfo) const
{
    if (!mTracks.empty())
        outInfo = mSourceInfo;
}

void NXSequence::GetXMP(NXResultCallback inCallback, void* inRefcon, _NXGUID* outId)
{
    CompleteOperation(this, BeginOperation(inCallback, inRefcon, outId), kNXSuccess, {.data = ""});
}

void NXSequence::GetClipFrameData(const _NXGetFrameOptions& inOptions, _NXGUID* outId, NXResultCallback inCallback,
                                  void* inRefcon)
{
    const tovikcore::Guid operation = BeginOperation(inCallback, inRefcon, outId);
    const auto pixels = AllocateTestPicture(inOptions.width, inOptions.height);
    if (!pixels) {
        CompleteOperation(this, operation, kNXFailure, {.time = inOptions.time});
        return;
    }
    RenderMandelbrotTestPatternBGRA(pixels.get(), inOptions.width, inOptions.height, kTestPatternPhase);

    const auto rowBytes = static_cast<std::int32_t>(inOptions.width * kBytesPerPixel);
    const NXClipFrameData frame{.rowBytes = rowBytes,
                                .width = inOptions.width,
                                .height = inOptions.height,
                                .bottomUp = true,
                                .dataSize = rowBytes * inOptions.height,
                                .pixels = pixels.get()};
    NXCallbackManager::Instance().FinishPendingOperation(operation, {.status = kNXSuccess,
                                                                     .objectKind = kNXObjectVideoFrame,
                                                                     .payload = &frame,
                                                                     .payloadSize = sizeof(frame),
                                                                     .time = inOptions.time,
                                                                     .identifier = ConvertToNXGUID(operation)});
}

std::int32_t NXSequence::GetClipPixelProperties(NXPixelProperties* outProperties, std::int32_t) const
{
    if (outProperties)
        *outProperties = GetBGRAProperties();
    return 1;
}

// Callers divide a second by these, so a rate that is not known is the longest duration, never 0.
Ticks NXSequence::GetAudioSampleRate() const
{
    const Ticks duration = mSourceInfo.audioSampleDuration.numerator;
    return duration > 0 ? duration : vantrel::kNoRate;
}

Ticks NXSequence::GetVideoFrameRate() const
{
    const Ticks duration = mSourceInfo.videoFrameDuration.numerator;
    return duration > 0 ? duration : vantrel::kNoRate;
}

} // namespace NuvexaIF
