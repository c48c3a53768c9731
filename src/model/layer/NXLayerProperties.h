#pragma once

#include "libs/core/Guid.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

namespace processcoordination {
class BinaryReference;
}

namespace NuvexaIF {

// Indexes the floats of NXLayerProperties.
enum NXLayerPropertyId : std::size_t {
    kNXOpacity,
    kNXAngle, // degrees
    kNXZPosition,
    kNXCenterX,
    kNXCenterY,
    kNXTopLeftOriginX,
    kNXTopLeftOriginY,
    kNXWidth,
    kNXHeight,
    kNXRed, // the background colour
    kNXGreen,
    kNXBlue,
    kNXAlpha,
    kNXTransform, // the first of the 16 elements of a LayerTransform
};

// A 4x4 matrix, column after column: the translation is in elements 12 to 14.
using LayerTransform = std::array<float, 16>;
inline constexpr LayerTransform kIdentityTransform{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

inline constexpr std::size_t kNXLayerPropertyCount = kNXTransform + kIdentityTransform.size();

// A bool that is copied like any other, but that one thread may set while another reads it.
class AtomicFlag {
public:
    AtomicFlag(bool inValue = false) : mValue(inValue) {}
    AtomicFlag(const AtomicFlag& inOther) noexcept : mValue(bool(inOther)) {}
    AtomicFlag& operator=(const AtomicFlag& inOther) noexcept
    {
        mValue.store(inOther, std::memory_order_relaxed);
        return *this;
    }
    operator bool() const noexcept { return mValue.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> mValue;
};

// Everything that can change about one layer.
struct NXLayerProperties {
    // An opaque, untransformed layer of no size. Keeps the name, the frame and the content identifier.
    void SetDefaults() { SetDefaultsForSize(0, 0); }
    // The same with a size, centred in a parent of that size.
    void SetDefaultsForSize(float inWidth, float inHeight);
    // Sets the size, and the centre to half of it.
    void SetCenteredSize(float inWidth, float inHeight);

    LayerTransform GetTransform() const;

    // The media is reduced in width only. Set when the layer's clip is ready, which may be in mid-draw.
    AtomicFlag mHorizontalDownsampleOnly;
    // The frame that the layer shows: a rendered block or an NXStillFrame.
    std::shared_ptr<processcoordination::BinaryReference> mBinaryData;
    std::string mLayerName = "default";
    std::array<float, kNXLayerPropertyCount> mValues{};
    bool mMaskToBounds = false;
    bool mHidden = false;
    // The layer and its subtree are drawn only in frames that carry an update for it.
    bool mRequiresUpdate = false;
    // On the root: fill the viewport instead of fitting into it.
    bool mContentsGravityFill = false;
    bool mDumpLayer = false;
    // Identifies the frame's pixels to the texture cache.
    tovikcore::Guid mContentId;
    bool mHeadsUpDisplay = false;
};

} // namespace NuvexaIF
