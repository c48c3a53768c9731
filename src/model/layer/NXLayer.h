#pragma once

#include "libs/core/SharedSlot.h"
#include "model/layer/NXLayerProperties.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace NuvexaIF {

class NXInterpolator;
class NXStillFrame;

// One node of the tree that a frame is drawn from. The tree's shape is settled before it is first drawn; from then
// on the thread that draws owns the floats of its properties.
class NXLayer {
public:
    explicit NXLayer(const NXLayerProperties& inProperties);

    void AddSublayer(std::shared_ptr<NXLayer> inLayer);
    // Orders the sublayers by z position; equal ones stay in the order in which they were added.
    void SortSublayers();

    // The layer's own colour lookup, or null. It may arrive while the layer is being drawn.
    std::shared_ptr<NXInterpolator> GetLookInterpolator() const { return mLookInterpolator.Get(); }
    void SetLookInterpolator(std::shared_ptr<NXInterpolator> inInterpolator)
    {
        mLookInterpolator.Exchange(std::move(inInterpolator));
    }

    // The key of the layer's update in a transaction.
    const std::string mName;
    NXLayerProperties mLayerProperties;
    // Shown in frames that carry no update for the layer.
    std::shared_ptr<NXStillFrame> mStillFrameRef;
    // In drawing order, back to front.
    std::vector<std::shared_ptr<NXLayer>> mSublayers;

private:
    tovikcore::SharedSlot<NXInterpolator> mLookInterpolator;
};

inline constexpr char kRootLayerName[] = "root";

// The top of a layer tree.
class NXRootLayer : public NXLayer {
public:
    NXRootLayer(const std::string& inName, float inWidth, float inHeight, std::int64_t inFrameTag);

    // The frame number of the transaction being drawn.
    std::int64_t mFrameTag;
    // The devices scale the root to the viewport and centre it there.
    bool mScaleToViewport = true;
    // Held while the tree is drawn: a sequence's players and exports share it, and may draw on different threads.
    std::mutex mDrawMutex;
};

} // namespace NuvexaIF
