/*
 * Resets a layer's properties to defaults, sets its centred size and extracts its transform.
 */
#include "model/layer/NXLayerProperties.h"

#include <algorithm>

namespace NuvexaIF {

void NXLayerProperties::SetDefaultsForSize(float inWidth, float inHeight)
{
    // Clears everything first, so the opacity, size and transform must be written afterwards.
    mValues.fill(0);
    mValues[kNXOpacity] = 1;
    SetCenteredSize(inWidth, inHeight);
    std::ranges::copy(kIdentityTransform, mValues.begin() + kNXTransform);

    mHorizontalDownsampleOnly = false;
    mMaskToBounds = true;
    mHidden = false;
    mRequiresUpdate = false;
    mContentsGravityFill = false;
    mDumpLayer = false;
    mHeadsUpDisplay = false;
}

void NXLayerProperties::SetCenteredSize(float inWidth, float inHeight)
{
    mValues[kNXWidth] = inWidth;
    mValues[kNXHeight] = inHeight;
    mValues[kNXCenterX] = inWidth * 0.5f;
    mValues[kNXCenterY] = inHeight * 0.5f;
}

LayerTransform NXLayerProperties::GetTransform() const
{
    LayerTransform transform;
    // The transform comes last in the array, so the range from kNXTransform to the end is exactly
    // its 16 elements.
    std::copy(mValues.begin() + kNXTransform, mValues.end(), transform.begin());
    return transform;
}

} // namespace NuvexaIF
