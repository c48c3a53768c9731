/*
 * Passes frames, size changes and resource releases to an output device, either directly or as
 * jobs on the shared render thread. A draw copies the device pointer and the read-back buffer
 * under mMutex and then works without the lock, so that the device may be replaced meanwhile.
 * Posted draws share a counter, by which the older ones drop out, and an average delay. Repaint
 * requests take the opposite way, from the window watch through the relay to the owner's callback.
 */
#include "output/NXSurface.h"

#include "engine/PerfTimer.h"
#include "libs/core/MainThread.h"
#include "libs/core/WeakBind.h"
#include "output/DeviceFactory.h"
#include "output/DrawLayerTree.h"
#include "output/SurfaceRenderThread.h"
#include "platform/window/WindowWatch.h"

namespace NuvexaIF {
namespace {

using Clock = std::chrono::steady_clock;

// One unit of work, on the thread that drives the device. What it throws costs only that unit.
void DoWork(NXDevice& ioDevice, const tovikcore::Task& inWork)
{
    tovikcore::RunAndContainErrors("NXSurface", [&] {
        // A device that is not ready ends the unit here, so neither the work nor the clean-up
        // runs.
        if (!ioDevice.PrepareForWork())
            return;
        inWork();
        ioDevice.CleanupAfterWork();
    });
}

// The captures by reference hold because PostAndWait returns only when the job is done. Since jobs
// run in order, whatever was posted earlier is done by then too.
void DoWorkAndWait(NXDevice& ioDevice, const tovikcore::Task& inWork)
{
    if (ioDevice.UsesRenderThread())
        GetSurfaceRenderExecutor().PostAndWait([&] { DoWork(ioDevice, inWork); });
    else
        DoWork(ioDevice, inWork);
}

} // namespace

struct NXSurface::QueuedDraws {
    // A running average in which one slow draw, such as the one that compiles a shader, counts for little.
    void NoteDelay(Clock::duration inDelay)
    {
        constexpr Clock::duration kLongest = std::chrono::milliseconds(50);
        constexpr int kDrawsAveraged = 8;
        // From 0, a draw of 80 ms counts as 50 and makes the average 6.25 ms. With a single
        // writer, loading and storing separately loses no update.
        delay = delay.load() + (std::min(inDelay, kLongest) - delay.load()) / kDrawsAveraged;
    }

    std::atomic<int> count = 0;
    std::atomic<Clock::duration> delay{}; // only the render thread writes it
};

// Carries repaint requests from the window's event thread to the owner's callback, a burst of them as one.
class NXSurface::RepaintRelay : public std::enable_shared_from_this<RepaintRelay> {
public:
    void SetCallback(SurfaceChangedCallback inCallback)
    {
        const std::lock_guard lock(mMutex);
        // The old callback leaves in the parameter, which outlives the lock, so what it captured
        // is not destroyed under mMutex.
        std::swap(mCallback, inCallback);
    }

    void RequestRepaint()
    {
        if (!mRequested.exchange(true))
            tovikcore::AsyncCallFromMainThread(tovikcore::WeakBind(&RepaintRelay::NotifyRepaint, weak_from_this()));
    }

private:
    void NotifyRepaint()
    {
        // Cleared before the callback runs, so that a request which arrives during the callback
        // posts another call instead of being lost.
        mRequested = false;
        std::unique_lock lock(mMutex);
        // A copy, so that the callback can itself lead to SetCallback without a deadlock.
        const SurfaceChangedCallback callback = mCallback;
        lock.unlock();
        if (callback)
            callback(SurfaceChangedEnum::kNeedsRepaint, 0.0, {});
    }

    std::atomic<bool> mRequested = false;
    std::mutex mMutex;
    SurfaceChangedCallback mCallback;
};

NXSurface::NXSurface(NXDeviceKind inKind, const NXPlayerOptions* inOptions)
    : mPerformanceTimers(ArePerformanceTimersEnabled()), mQueuedDraws(std::make_shared<QueuedDraws>()),
      mRepaintRelay(std::make_shared<RepaintRelay>()),
      mDevice(CreateOutputDevice(inKind, false, inOptions ? *inOptions : NXPlayerOptions{}, mPerformanceTimers))
{
    WatchWindow(mDevice->GetDrawFrameParams());
}

NXSurface::~NXSurface()
{
    mWindowWatch.reset();
    ReleaseDevice();
}

void NXSurface::AttachDevice(const NXPlayerOptions* inOptions, SurfaceChangedCallback inCallback)
{
    mRepaintRelay->SetCallback(std::move(inCallback));

    // Held to the end, so that two attachments cannot interleave and SetHeadsUpDisplay cannot
    // change the old device after its setting has been read for the new one.
    const std::lock_guard attachLock(mAttachMutex);
    std::shared_ptr<NXDevice> device = GetDevice();
    // The constructor takes the kind apart from the options, so equal options can still belong to
    // a device of the other kind.
    if (inOptions &&
        (*inOptions != device->GetDrawFrameParams() || bool(inOptions->accelerated) != device->IsAccelerated())) {
        WatchWindow(*inOptions);
        ReleaseDevice();
        const NXDeviceKind kind = inOptions->accelerated ? NXDeviceKind::kOpenGL : NXDeviceKind::kDirect2D;
        device = CreateOutputDevice(kind, device->ShowsHeadsUpDisplay(), *inOptions, mPerformanceTimers);
    }

    // Jobs run in order, so no draw can overtake the set-up.
    if (device->UsesRenderThread())
        GetSurfaceRenderExecutor().Post([device] { device->DoAsynchronousSetup(); });
    else
        device->DoAsynchronousSetup();

    const std::lock_guard lock(mMutex);
    // The old device is now in the local, which outlives this lock, so its destructor does not run
    // under mMutex.
    std::swap(mDevice, device);
    mEnabled = true;
}

void NXSurface::ReleaseDevice()
{
    const auto device = GetDevice();
    DoWorkAndWait(*device, [&] { device->ReleaseResources(); });
}

void NXSurface::PurgeTextureCache()
{
    const auto device = GetDevice();
    DoWorkAndWait(*device, [&] { device->PurgeTextureCache(); });
}

bool NXSurface::RenderLayerTree(std::shared_ptr<NXLayerTransaction> inTransaction,
                                std::shared_ptr<NXInterpolator> inInterpolator)
{
    std::unique_lock lock(mMutex);
    if (!mEnabled || !inTransaction)
        return false;
    const std::shared_ptr<NXDevice> device = mDevice;
    const ReadbackBuffer readback = mReadback;
    lock.unlock();

    if (readback.pixels || !device->UsesRenderThread()) {
        // Stays false when the device is not ready or the draw throws.
        bool filled = false;
        DoWorkAndWait(*device, [&] { filled = DrawLayerTree(*device, *inTransaction, inInterpolator, readback); });
        return filled;
    }

    // Counted before posting, as the job may run and count down at once.
    ++mQueuedDraws->count;
    GetSurfaceRenderExecutor().Post([device, queued = mQueuedDraws, start = Clock::now(),
                                     transaction = std::move(inTransaction), interpolator = std::move(inInterpolator)] {
        // With three draws waiting, the first leaves 2 and the second 1, so both return; the third
        // leaves 0 and draws.
        if (--queued->count > 0)
            return;
        DoWork(*device, [&] { DrawLayerTree(*device, *transaction, interpolator, {}); });
        queued->NoteDelay(Clock::now() - start);
    });
    return false;
}

std::chrono::nanoseconds NXSurface::GetDrawDelay() const
{
    return mQueuedDraws->delay;
}

void NXSurface::SetReadbackBuffer(void* outBuffer, size_t inSize, size_t inRowBytes)
{
    const std::lock_guard lock(mMutex);
    // A draw that has already copied the old buffer still uses it, so that memory must last until
    // its RenderLayerTree returns.
    mReadback = {outBuffer, inSize, inRowBytes};
}

void NXSurface::SetSurfaceBounds(const tovikcore::Rect& inBounds)
{
    GetDevice()->SetSurfaceBounds(inBounds);
}

tovikcore::Rect NXSurface::GetSurfaceBounds() const
{
    return GetDevice()->GetSurfaceBounds();
}

void NXSurface::SetHeadsUpDisplay(bool inOn)
{
    const std::lock_guard attachLock(mAttachMutex);
    GetDevice()->SetHeadsUpDisplay(inOn);
}

bool NXSurface::IsDirect2DDevice() const
{
    return GetDevice()->GetKind() == NXDeviceKind::kDirect2D;
}

std::shared_ptr<NXDevice> NXSurface::GetDevice() const
{
    const std::lock_guard lock(mMutex);
    return mDevice;
}

void NXSurface::WatchWindow(const NXPlayerOptions& inOptions)
{
    // Bound weakly to the relay and not to the surface, so a late event cannot reach a surface
    // that has gone.
    mWindowWatch = std::make_unique<platform::WindowWatch>(
        inOptions.window, tovikcore::WeakBind(&RepaintRelay::RequestRepaint, mRepaintRelay));
}

} // namespace NuvexaIF
