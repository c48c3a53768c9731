/*
 * Paints frames into a canvas of its own and hands the canvas's pixels to a presenter at the end,
 * so it works for windows but not off screen. One mutex guards the texture cache and the canvas:
 * BeginAccess takes it and EndAccess gives it back, while the release and purge methods lock it
 * themselves. Layer positions and angles are traced but not applied.
 */
#include "output/direct2d/NXD2DDevice.h"

#include "libs/core/Trace.h"
#include "model/layer/NXLayer.h"
#include "output/direct2d/NXD2DTextureContainer.h"

namespace NuvexaIF {

NXD2DDevice::NXD2DDevice(const DrawFrameParams& inParams)
    : NXDevice(NXDeviceKind::kDirect2D, inParams), mPresenter(inParams.window)
{}

void NXD2DDevice::ReleaseResources()
{
    const std::lock_guard lock(mAccessMutex);
    // Purging the cache directly avoids PurgeTextureCache, which would lock the same mutex again.
    mTextureCache.Purge();
    mCanvas = {0, 0};
}

void NXD2DDevice::PurgeTextureCache()
{
    const std::lock_guard lock(mAccessMutex);
    mTextureCache.Purge();
}

bool NXD2DDevice::BeginAccess()
{
    // The lock outlives this call, so the same thread has to follow with EndAccess.
    mAccessMutex.lock();
    return true;
}

void NXD2DDevice::EndAccess()
{
    mAccessMutex.unlock();
}

bool NXD2DDevice::SetupViewport(const tovikcore::Rect& inBounds, const NXRootLayer& inRoot)
{
    // What is drawn could be neither shown nor read.
    if (IsOffscreen())
        return false;
    // The canvas is kept while the size stays the same; ReleaseResources leaves it at 0 x 0, so
    // the next frame with a real size makes a new one.
    if (const auto pixels = mCanvas.GetPixels(); pixels.width != inBounds.width || pixels.height != inBounds.height)
        mCanvas = {inBounds.width, inBounds.height};
    mDrawnSize = inRoot.mScaleToViewport ? FitRootToBounds(inRoot, inBounds)
                                         : SizeF{double(inBounds.width), double(inBounds.height)};
    return true;
}

void NXD2DDevice::BeginFrame(float inRed, float inGreen, float inBlue)
{
    const auto pixels = mCanvas.GetPixels();
    mCanvas.FillRect({0, 0, double(pixels.width), double(pixels.height)}, {inRed, inGreen, inBlue});
}

bool NXD2DDevice::EndFrame(const ReadbackBuffer&)
{
    mPresenter.Present(mCanvas.GetPixels());
    // No buffer was filled, whatever the caller passed.
    return false;
}

void NXD2DDevice::SetLayerCoordinateMapping(const NXLayer& inLayer, SizeF)
{
    const auto& values = inLayer.mLayerProperties.mValues;
    TOVIK_TRACE("NXSurface", 6, "<", inLayer.mName, "-SetLayerCoordinateMapping:glTranslate,angle (x,y): (",
                values[kNXCenterX], ", ", values[kNXCenterY], ") ", values[kNXAngle]);
}

void NXD2DDevice::FillBackground(const NXLayer& inLayer, float inOpacity)
{
    const auto& values = inLayer.mLayerProperties.mValues;
    const auto [width, height] = GetLayerSize(inLayer);
    // Colour stays unmultiplied and the opacity goes into alpha alone: 0.5 under opacity 0.5 gives
    // 0.25.
    const platform::Color color{values[kNXRed], values[kNXGreen], values[kNXBlue], values[kNXAlpha] * inOpacity};
    TOVIK_TRACE("NXSurface", 6, "  FillBackground (r,g,b,a), inOpacityStack: (", color.red, ", ", color.green, ", ",
                color.blue, ", ", values[kNXAlpha], "), ", inOpacity);
    TOVIK_TRACE("NXSurface", 6, "  Fill Bounds (l,t,r,b), alpha*Opacity(", -width / 2, ", ", -height / 2, ", ",
                width / 2, ", ", height / 2, "), ", color.alpha);
    // Without transforms every layer starts at the window's corner.
    mCanvas.FillRect({0, 0, width, height}, color);
}

std::shared_ptr<NXTextureContainer> NXD2DDevice::GetTextureContainer(const LayerFrame& inFrame)
{
    // Frames without an id cannot be told apart.
    if (inFrame.id.IsNil())
        return CreateTextureContainer(inFrame);
    // The lambda borrows inFrame, so it must run before this call returns.
    return mTextureCache.GetCachedTextureContainer(inFrame.id, [&] { return CreateTextureContainer(inFrame); });
}

std::shared_ptr<NXTextureContainer> NXD2DDevice::CreateTextureContainer(const LayerFrame& inFrame)
{
    return NXD2DTextureContainer::Create(mCanvas, *inFrame.header);
}

} // namespace NuvexaIF
