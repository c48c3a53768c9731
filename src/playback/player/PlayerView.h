#pragma once

#include "engine/ColorTable.h"
#include "output/NXSurface.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace NuvexaIF {

// What a player shows in its window: the frame it drew last, or else its poster, each with the colour lookup that it
// was drawn with. It can repaint either without the player library. Any thread may use it.
class PlayerView {
public:
    explicit PlayerView(const NXPlayerOptions* inOptions);

    NXSurface& GetSurface() { return mSurface; }

    // Draws a new frame with the current lookup and holds it.
    void DrawFrame(std::shared_ptr<NXLayerTransaction> inTransaction);
    void ClearHeldFrame();

    // Null removes the poster, but leaves the window as it is.
    void SetPosterImage(const NXPosterFrameData* inPoster);

    // A held frame wins over the poster, unless the poster is forced.
    void Redraw(bool inForcePoster = false);
    // While off, frames are held but nothing is drawn.
    void EnableViewUpdates(bool inEnabled);
    bool AreViewUpdatesEnabled() const { return mViewUpdatesEnabled; }

    // The player's own table, applied after the look. It reaches new frames and new posters only.
    void SetOutputOptions(ColorTableRef inOutput, const ColorTableRef& inLook);
    // A new look also recolours the held frame.
    void UpdateInterpolator(const ColorTableRef& inLook);

private:
    struct Picture {
        std::shared_ptr<NXLayerTransaction> transaction;
        std::shared_ptr<NXInterpolator> interpolator;
    };

    // These want the frame mutex held.
    bool DisplayPosterFrame(bool inForce);
    void RedrawHeldFrame();
    void RedrawLocked(bool inForcePoster);

    NXSurface mSurface;

    // Held until a picture has been handed to the surface, or a repaint could put an older frame over a newer one.
    std::mutex mFrameMutex;
    Picture mPoster;
    Picture mHeldFrame;
    ColorTableRef mOutputOptions;
    std::shared_ptr<NXInterpolator> mInterpolator;
    std::atomic<bool> mViewUpdatesEnabled = true;
};

} // namespace NuvexaIF
