/*
 * Holds what the output devices have in common: the surface's bounds, the route to texture
 * containers and the check of a readback buffer. Off screen the bounds are a stored value under a
 * mutex; for a window they are asked for afresh on each call. Cacheable frames go through the
 * texture cache, others straight to the derived device's CreateTextureContainer.
 */
#include "output/NXDevice.h"

#include "libs/core/Trace.h"
#include "platform/window/PixelView.h"
#include "platform/window/Window.h"

namespace NuvexaIF {

bool ReadbackBuffer::CanHold(const tovikcore::Rect& inBounds) const
{
    constexpr size_t kPixelSize = platform::PixelView::kBytesPerPixel;
    // The row test precedes the last division and rules out a rowBytes of zero. Dividing the size,
    // instead of multiplying rows by height, cannot overflow.
    return pixels && !inBounds.IsEmpty() && rowBytes % kPixelSize == 0 &&
           rowBytes / kPixelSize >= static_cast<size_t>(inBounds.width) &&
           size / rowBytes >= static_cast<size_t>(inBounds.height);
}

tovikcore::Rect NXDevice::GetSurfaceBounds() const
{
    if (IsOffscreen()) {
        // Returns a copy made under the lock, so a concurrent SetSurfaceBounds cannot leave it
        // half old and half new.
        const std::lock_guard lock(mBoundsMutex);
        return mOffscreenBounds;
    }
    const auto [width, height] = platform::GetWindowSize(mParams.window);
    if (mKind == NXDeviceKind::kOpenGL)
        TOVIK_TRACE("NXSurface:GetSurfaceBounds", 6, "NXSurface::GetSurfaceBounds: (l,t,r,b) 0, 0, ", width, ", ",
                    height);
    else if (mKind == NXDeviceKind::kDirect3D11)
        TOVIK_TRACE("NXSurface", 6, "NXGPUDevice::GetSurfaceBounds: (l,t,r,b) 0, 0, ", width, ", ", height);
    return {0, 0, width, height};
}

void NXDevice::SetSurfaceBounds(const tovikcore::Rect& inBounds)
{
    const std::lock_guard lock(mBoundsMutex);
    mOffscreenBounds = inBounds;
}

void NXDevice::PurgeTextureCache()
{
    mTextureCache.Purge();
}

std::shared_ptr<NXTextureContainer> NXDevice::GetTextureContainer(const LayerFrame& inFrame)
{
    if (!inFrame.cacheable)
        return CreateTextureContainer(inFrame);
    // The frame's id is the key, so frames with different pixels need different ids.
    return mTextureCache.GetCachedTextureContainer(inFrame.id, [&] { return CreateTextureContainer(inFrame); });
}

} // namespace NuvexaIF
