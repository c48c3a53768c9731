#pragma once

#include "tests/support/Exporting.h"

#include <cmath>

// For tests in which the host renders the frames of an export.
namespace nuvexatest {

// Pictures only, 25 to the second, under a new identifier.
inline NXRenderSessionParams MakeHostFedParams(int inFrameCount, int inWidth = 64, int inHeight = 48)
{
    NXRenderSessionParams params{};
    NXMakeUniqueID(&params.sourceInfo.identifier);
    params.sourceInfo.duration = {inFrameCount, 25};
    params.sourceInfo.videoFrameDuration = {1, 25};
    params.sourceInfo.bounds = {0, 0, inWidth, inHeight};
    params.sourceInfo.pixelAspectRatio = {1, 1};
    params.sourceInfo.hasVideo = true;
    return params;
}

// An 8-bit BGRA frame whose upper and lower halves have these colours.
inline NXHandle MakeHostFrame(int inWidth, int inHeight, RGB inUpper, RGB inLower)
{
    NXFrameDescription description{.pixelProperties = {.alpha = kNXAlphaStraight, .validity = 1},
                                   .bounds = {0, 0, inWidth, inHeight},
                                   .pixelAspectRatio = {1, 1}};
    const NXHandle frame = NXMakeVideoFrame(&description);
    auto* pixel = static_cast<uint8_t*>(NXMapVideoFrame(frame, &description));
    for (int i = 0; i < inWidth * inHeight; ++i) {
        const RGB color = i / inWidth < inHeight / 2 ? inLower : inUpper;
        for (int channel : {color.blue, color.green, color.red, 255})
            *pixel++ = static_cast<uint8_t>(channel);
    }
    return frame;
}

inline RGB ColorOfFrame(int64_t inNumber)
{
    return {200, static_cast<int>(inNumber * 20 % 256), 40};
}

// Answers a request of a session made by MakeHostFedParams: the frame's own colour above blue.
inline void PublishFrame(const ExportSession& inSession, const NXRenderFrameRequest& inRequest)
{
    const int64_t number = std::llround(NXSeconds(inRequest.time) * 25);
    const NXHandle frame =
        MakeHostFrame(inRequest.options.width, inRequest.options.height, ColorOfFrame(number), kBlue);
    NXPublishRenderedFrame(inSession.GetHandle(), frame, &inRequest.request, kNXSuccess);
}

inline void PublishFrames(ExportSession& ioSession, int inCount)
{
    for (int i = 0; i < inCount; ++i)
        PublishFrame(ioSession, ioSession.GetEvents().wantedFrames.Take());
}

} // namespace nuvexatest
