#pragma once

#include "output/NXTextureCache.h"
#include "output/NXTextureContainer.h"
#include "output/Placement.h"

#include <nuvexaif/Players.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace NuvexaIF {

class NXLayer;
class NXRootLayer;

enum class NXDeviceKind : int32_t { kOpenGL = 0, kDirect2D = 1, kDirect3D11 = 3 };

// A device's own copy of the player's options.
using DrawFrameParams = NXPlayerOptions;

// Cleared for good once OpenGL has proved unusable on this machine; new devices are then Direct2D devices.
inline std::atomic<bool> glsupported = true;

// Where a drawn frame is copied to, as 8-bit BGRA with the bottom row first.
struct ReadbackBuffer {
    void* pixels = nullptr;
    size_t size = 0;
    size_t rowBytes = 0;

    bool CanHold(const tovikcore::Rect& inBounds) const;
};

// Turns layer trees into pixels with one graphics interface. DrawLayerTree is the protocol for a frame. Only the
// operations of the first group may be called from any thread; the rest belong to the thread that draws.
class NXDevice {
public:
    // Clips nested more deeply are counted, so that they pair up, and otherwise ignored.
    static constexpr size_t kMaxClipDepth = 8;

    virtual ~NXDevice() = default;

    NXDeviceKind GetKind() const { return mKind; }
    const DrawFrameParams& GetDrawFrameParams() const { return mParams; }
    // True: only the surface render thread drives the device. False: whoever asks for a frame does.
    virtual bool UsesRenderThread() const = 0;
    virtual bool IsAccelerated() const = 0;
    bool IsOffscreen() const { return mParams.window == 0; }
    // The window's size at this moment, empty when it is gone; off screen, what SetSurfaceBounds was given.
    tovikcore::Rect GetSurfaceBounds() const;
    void SetSurfaceBounds(const tovikcore::Rect& inBounds);
    bool ShowsHeadsUpDisplay() const { return mHeadsUpDisplay; }
    void SetHeadsUpDisplay(bool inOn) { mHeadsUpDisplay = inOn; }

    // Does nothing when the device is set up already. A device that fails draws nothing.
    virtual void DoAsynchronousSetup() = 0;
    // Undoes the set-up, which may then run again.
    virtual void ReleaseResources() = 0;
    virtual void PurgeTextureCache();

    // These enclose every frame, purge and release; false skips the work.
    virtual bool PrepareForWork() { return true; }
    virtual void CleanupAfterWork() {}

    // These enclose one frame; false skips it.
    virtual bool BeginAccess() = 0;
    virtual void EndAccess() = 0;

    // Sizes the targets to the bounds, which are never empty, and places the root. False skips the frame.
    virtual bool SetupViewport(const tovikcore::Rect& inBounds, const NXRootLayer& inRoot) = 0;
    // The size in pixels that the last SetupViewport gave the root.
    SizeF GetDrawnSize() const { return mDrawnSize; }

    // Clears to the colour.
    virtual void BeginFrame(float inRed, float inGreen, float inBlue) = 0;
    // Answers whether it filled the buffer, which may be absent or too small.
    virtual bool EndFrame(const ReadbackBuffer& outReadback) = 0;

    virtual void PushMatrix() = 0;
    virtual void PopMatrix() = 0;
    // Moves the origin from the parent's centre to the layer's, and applies the layer's transform and angle.
    virtual void SetLayerCoordinateMapping(const NXLayer& inLayer, SizeF inParentSize) = 0;

    // Confines drawing to the layer's rectangle until the matching RestoreClipping.
    virtual void SetClipping(const NXLayer& inLayer) = 0;
    virtual void RestoreClipping() = 0;
    virtual void ClearClipping() = 0;

    // What is drawn between these two goes onto the frame as one picture. A layer with nothing to draw gets neither.
    virtual void BeginLayer() = 0;
    virtual void EndLayer() = 0;
    virtual void FillBackground(const NXLayer& inLayer, float inOpacity) = 0;

    // Null for a frame that cannot be drawn. Cacheable frames go through the texture cache.
    virtual std::shared_ptr<NXTextureContainer> GetTextureContainer(const LayerFrame& inFrame);

protected:
    NXDevice(NXDeviceKind inKind, const DrawFrameParams& inParams) : mKind(inKind), mParams(inParams) {}

    virtual std::shared_ptr<NXTextureContainer> CreateTextureContainer(const LayerFrame& inFrame) = 0;

    SizeF mDrawnSize;
    NXTextureCache mTextureCache;

private:
    const NXDeviceKind mKind;
    const DrawFrameParams mParams;
    std::atomic<bool> mHeadsUpDisplay = false;
    mutable std::mutex mBoundsMutex;
    tovikcore::Rect mOffscreenBounds;
};

} // namespace NuvexaIF
