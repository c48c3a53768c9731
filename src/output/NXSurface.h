#pragma once

#include "output/NXDevice.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace platform {
class WindowWatch;
}

namespace NuvexaIF {

class NXInterpolator;
struct NXLayerTransaction;

enum class SurfaceChangedEnum : int32_t {
    kNeedsRepaint = 0, // the only change that a surface reports
    kLookChanged = 2,  // the text is a look command
};

// Called on the main thread with no lock held, possibly once more after the surface has gone: bind its owner weakly.
using SurfaceChangedCallback = std::function<void(SurfaceChangedEnum, double, const std::string&)>;

// Where one player or one export draws: a window or, when the options name none, memory. Any thread may call it.
class NXSurface {
public:
    // Null options stand for a record of zeros. Nothing is drawn before AttachDevice.
    NXSurface(NXDeviceKind inKind, const NXPlayerOptions* inOptions);
    ~NXSurface();

    // Keeps the device when the options are null or unchanged, else replaces it. Does not wait for its set-up.
    void AttachDevice(const NXPlayerOptions* inOptions, SurfaceChangedCallback inCallback);
    // Frees the device's graphics objects, after the draws asked for so far. AttachDevice sets it up again.
    void ReleaseDevice();
    void PurgeTextureCache();

    // Draws a frame; a null interpolator changes no colour. With a read-back buffer it waits, and answers whether the
    // buffer now holds the frame. Without one it answers false, and of the frames that wait for the render thread only
    // the newest is drawn. Never throws for a failed draw.
    bool RenderLayerTree(std::shared_ptr<NXLayerTransaction> inTransaction,
                         std::shared_ptr<NXInterpolator> inInterpolator);
    // How long after RenderLayerTree has returned its frame reaches the window, going by the last few.
    std::chrono::nanoseconds GetDrawDelay() const;
    // Holds for every draw from now on; a null buffer ends that.
    void SetReadbackBuffer(void* outBuffer, size_t inSize, size_t inRowBytes);

    // The size of an offscreen surface.
    void SetSurfaceBounds(const tovikcore::Rect& inBounds);
    tovikcore::Rect GetSurfaceBounds() const;
    void SetHeadsUpDisplay(bool inOn);
    bool IsDirect2DDevice() const;

private:
    struct QueuedDraws;
    class RepaintRelay;

    std::shared_ptr<NXDevice> GetDevice() const;
    void WatchWindow(const NXPlayerOptions& inOptions);

    const bool mPerformanceTimers; // handed to every device that it makes
    // Shared with queued jobs, none of which holds the surface itself.
    const std::shared_ptr<QueuedDraws> mQueuedDraws;
    const std::shared_ptr<RepaintRelay> mRepaintRelay;

    std::mutex mAttachMutex; // taken first; held while a device is replaced
    std::unique_ptr<platform::WindowWatch> mWindowWatch;

    mutable std::mutex mMutex; // never held while drawing or waiting
    std::shared_ptr<NXDevice> mDevice;
    ReadbackBuffer mReadback;
    bool mEnabled = false;
};

} // namespace NuvexaIF
