/*
 * Keeps a held frame and a poster, each beside the interpolator it is drawn with, and paints one
 * of them under a single mutex. DrawFrame replaces the held frame and paints it at once. The
 * repaints go through RedrawLocked, which offers the turn to the poster first and falls back to
 * the held frame when DisplayPosterFrame declines.
 */
#include "playback/player/PlayerView.h"

#include "engine/NXInterpolator.h"
#include "libs/core/Trace.h"
#include "playback/player/FrameTransactions.h"

namespace NuvexaIF {
namespace {

NXDeviceKind ChooseDeviceKind(const NXPlayerOptions* inOptions)
{
    // Given options decide alone, even against glsupported, which counts only when there are none.
    const bool accelerated = inOptions ? inOptions->accelerated != 0 : glsupported.load();
    return accelerated ? NXDeviceKind::kOpenGL : NXDeviceKind::kDirect2D;
}

} // namespace

PlayerView::PlayerView(const NXPlayerOptions* inOptions) : mSurface(ChooseDeviceKind(inOptions), inOptions) {}

void PlayerView::DrawFrame(std::shared_ptr<NXLayerTransaction> inTransaction)
{
    const std::lock_guard lock(mFrameMutex);
    // The frame is stored even while view updates are off, so that turning them on again can paint
    // the latest one.
    mHeldFrame = {std::move(inTransaction), mInterpolator};
    RedrawHeldFrame();
}

void PlayerView::ClearHeldFrame()
{
    const std::lock_guard lock(mFrameMutex);
    mHeldFrame = {};
}

void PlayerView::SetPosterImage(const NXPosterFrameData* inPoster)
{
    TOVIK_TRACE("NXPlayer", 6, "SetPosterImage(inFrameData, inPosterInterpolator)");
    // Made before the lock is taken, so that drawing need not wait for it. A null result is
    // treated like a null poster and clears the old one.
    auto transaction = inPoster ? MakePosterTransaction(*inPoster) : nullptr;

    const std::lock_guard lock(mFrameMutex);
    if (transaction) {
        mPoster = {std::move(transaction), NXInterpolator::Create(nullptr, mOutputOptions)};
        DisplayPosterFrame(false);
    } else {
        TOVIK_TRACE("NXSurface", 6, "NXSurface::SetPosterImage:reset()");
        mPoster = {};
    }
}

void PlayerView::Redraw(bool inForcePoster)
{
    const std::lock_guard lock(mFrameMutex);
    RedrawLocked(inForcePoster);
}

void PlayerView::EnableViewUpdates(bool inEnabled)
{
    const std::lock_guard lock(mFrameMutex);
    mViewUpdatesEnabled = inEnabled;
    RedrawLocked(false);
}

void PlayerView::SetOutputOptions(ColorTableRef inOutput, const ColorTableRef& inLook)
{
    auto interpolator = NXInterpolator::Create(inLook, inOutput);

    const std::lock_guard lock(mFrameMutex);
    mOutputOptions = std::move(inOutput);
    mInterpolator = std::move(interpolator);
    RedrawLocked(false);
}

void PlayerView::UpdateInterpolator(const ColorTableRef& inLook)
{
    mSurface.PurgeTextureCache();

    const std::lock_guard lock(mFrameMutex);
    // Created under the lock because it reads mOutputOptions. The held frame's own interpolator
    // must change too, since a repaint uses that one and not mInterpolator.
    mHeldFrame.interpolator = mInterpolator = NXInterpolator::Create(inLook, mOutputOptions);
    RedrawLocked(false);
}

bool PlayerView::DisplayPosterFrame(bool inForce)
{
    if (!mPoster.transaction || (mHeldFrame.transaction && !inForce))
        return false;
    if (mViewUpdatesEnabled) {
        mSurface.RenderLayerTree(mPoster.transaction, mPoster.interpolator);
        TOVIK_TRACE("NXPlayer", 6, "NXPlayer::DisplayPosterFrame() RenderLayerTree");
    }
    // True means that the poster is the picture to show, even if updates are off and nothing was
    // painted.
    return true;
}

void PlayerView::RedrawHeldFrame()
{
    if (mHeldFrame.transaction && mViewUpdatesEnabled)
        mSurface.RenderLayerTree(mHeldFrame.transaction, mHeldFrame.interpolator);
}

void PlayerView::RedrawLocked(bool inForcePoster)
{
    if (!DisplayPosterFrame(inForcePoster))
        RedrawHeldFrame();
}

} // namespace NuvexaIF
