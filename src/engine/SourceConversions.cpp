#include "engine/SourceConversions.h"

#include "engine/Conversions.h"

namespace NuvexaIF {

using namespace tovikmediatypes;

namespace {

// What a source without a picture reports, so that a host can always count in frames.
constexpr Ticks kDefaultFrameDuration = kTicksPerSecond / 30;

constexpr PixelFormat kRenderFormats[] = {
    kPixelFormat_BGRA_4444_8u,         kPixelFormat_BGRP_4444_8u,         kPixelFormat_BGRX_4444_8u,
    kPixelFormat_BGRA_4444_15u,        kPixelFormat_BGRP_4444_15u,        kPixelFormat_BGRX_4444_15u,
    kPixelFormat_BGRA_4444_32f,        kPixelFormat_BGRP_4444_32f,        kPixelFormat_BGRX_4444_32f,
    kPixelFormat_BGRA_4444_32f_Linear, kPixelFormat_BGRP_4444_32f_Linear, kPixelFormat_BGRX_4444_32f_Linear,
};

PixelFormat ChooseRenderFormat(const NXVideoRenderOptions& inOptions)
{
    const AlphaType alpha = inOptions.alpha == kNXAlphaNone ? AlphaType::kStraight : AlphaType{inOptions.alpha};
    for (const PixelFormat& format : kRenderFormats) {
        if (format.properties.Depth() == ChannelDepth{inOptions.depth} && format.properties.Alpha() == alpha &&
            format.properties.IsLinear() == inOptions.linear)
            return format;
    }
    return kPixelFormat_BGRA_4444_8u;
}

} // namespace

NXSourceInfo ConvertToNXSourceInfo(const vantrel::SourceInfo& inInfo)
{
    NXSourceInfo info{
        .identifier = ConvertToNXGUID(inInfo.id),
        .duration = ConvertToTime64(inInfo.duration),
        .pixelAspectRatio = ConvertToNXPixelAspectRatio(inInfo.pixelAspectRatio),
        .alphaChannelType = static_cast<uint32_t>(inInfo.alphaChannelType),
        .bounds = ConvertToNXBounds(inInfo.frameSize),
        .videoFrameDuration = ConvertTicksToTime64(inInfo.hasVideo ? inInfo.videoFrameDuration : kDefaultFrameDuration),
        .fieldType = static_cast<uint32_t>(inInfo.fieldType),
        .nativeFieldType = static_cast<uint32_t>(inInfo.nativeFieldType),
        .channelLayout = ConvertToNXChannelLayout(inInfo.audioChannelLayout),
        .audioSampleDuration = ConvertTicksToTime64(inInfo.audioSampleDuration),
        .hasAudio = inInfo.hasAudio,
        .hasVideo = inInfo.hasVideo,
        .currentTime = ConvertToTime64(inInfo.currentTime),
        .workInPoint = ConvertToTime64(inInfo.workInPoint),
        .workOutPoint = ConvertToTime64(inInfo.workOutPoint),
        .alphaMatteRed = inInfo.alphaMatteColorRed,
        .alphaMatteGreen = inInfo.alphaMatteColorGreen,
        .alphaMatteBlue = inInfo.alphaMatteColorBlue,
        .startTime = ConvertToTime64(inInfo.startTime),
        .isDropFrame = inInfo.isDropFrame,
    };
    if (!inInfo.pixelFormats.empty())
        info.pixelProperties = ConvertToNXPixelProperties(inInfo.pixelFormats.front().properties);
    inInfo.name.copy(info.name, kNXSourceNameLength);
    return info;
}

vantrel::SourceInfo ConvertFromNXSourceInfo(const NXSourceInfo& inInfo)
{
    return {
        .id = ConvertFromNXGUID(inInfo.identifier),
        .duration = ConvertFromTime64(inInfo.duration),
        .pixelAspectRatio = ConvertFromNXPixelAspectRatio(inInfo.pixelAspectRatio),
        .alphaChannelType = static_cast<vantrel::AlphaChannelType>(inInfo.alphaChannelType),
        .frameSize = ConvertFromNXBounds(inInfo.bounds),
        .videoFrameDuration = ConvertTimeToTicks(inInfo.videoFrameDuration),
        .pixelFormats = {PixelFormatFromProperties(ConvertFromNXPixelProperties(inInfo.pixelProperties))},
        .fieldType = static_cast<FieldType>(inInfo.fieldType),
        .nativeFieldType = static_cast<FieldType>(inInfo.nativeFieldType),
        .audioChannelLayout = ConvertFromNXChannelLayout(inInfo.channelLayout),
        .audioSampleDuration = ConvertTimeToTicks(inInfo.audioSampleDuration),
        .initialContentState = tovikcore::Guid::CreateUnique(),
        .hasAudio = inInfo.hasAudio != 0,
        .hasVideo = inInfo.hasVideo != 0,
        .currentTime = ConvertFromTime64(inInfo.currentTime),
        .workInPoint = ConvertFromTime64(inInfo.workInPoint),
        .workOutPoint = ConvertFromTime64(inInfo.workOutPoint),
        .alphaMatteColorRed = inInfo.alphaMatteRed,
        .alphaMatteColorGreen = inInfo.alphaMatteGreen,
        .alphaMatteColorBlue = inInfo.alphaMatteBlue,
        .startTime = ConvertFromTime64(inInfo.startTime),
        .isDropFrame = inInfo.isDropFrame != 0,
    };
}

NXVideoRenderOptions ConvertToNXVideoRenderOptions(const vantrel::VideoRenderOptions& inOptions)
{
    return {
        .renderQuality = static_cast<uint32_t>(inOptions.GetRenderQuality()),
        .fieldType = static_cast<uint32_t>(inOptions.GetFieldType()),
        .width = inOptions.GetBounds().width,
        .height = inOptions.GetBounds().height,
        .downsampleX = inOptions.GetDownsampleFactor().x,
        .downsampleY = inOptions.GetDownsampleFactor().y,
        .renderBackgroundColor = inOptions.GetRenderBackgroundColor(),
    };
}

vantrel::VideoRenderOptions ConvertFromNXVideoRenderOptions(const NXVideoRenderOptions& inOptions)
{
    vantrel::VideoRenderOptions options;
    options.SetPixelFormats({ChooseRenderFormat(inOptions)});
    options.SetRenderQuality(static_cast<RenderQuality>(inOptions.renderQuality));
    options.SetBounds(inOptions.width, inOptions.height);
    options.SetDownsampleFactor(inOptions.downsampleX, inOptions.downsampleY);
    options.SetFieldType(static_cast<FieldType>(inOptions.fieldType));
    options.SetRenderBackgroundColor(inOptions.renderBackgroundColor != 0);
    return options;
}

} // namespace NuvexaIF
