#pragma once

#include "libs/core/Guid.h"
#include "libs/mediatypes/VideoFrameHeader.h"
#include "output/Placement.h"

#include <memory>

namespace NuvexaIF {

class NXInterpolator;

// The picture that a layer shows in one frame, and how it is to be drawn. The pointers last until it has been drawn.
struct LayerFrame {
    tovikcore::Guid id; // the same id means the same pixels
    const tovikmediatypes::VideoFrameHeader* header = nullptr;
    const uint8_t* pixels = nullptr;
    int32_t downsample = 1;
    bool isNarrowed = false;                     // halved in width only, so drawn twice as wide as its shape says
    std::shared_ptr<NXInterpolator> lookupTable; // null when no colour changes
    float opacity = 1;                           // of the layer and all above it in the tree
    bool cacheable = false;                      // a still, which is likely to be shown again
    bool straightAlpha = false;                  // the colours have yet to be multiplied by their alpha
};

// What a device makes of a frame in order to draw it.
class NXTextureContainer {
public:
    virtual ~NXTextureContainer() = default;

    // Uploads what is pending and draws the frame into the current layer. A container from the cache is given the
    // lookup table and the opacity of this draw, not those it was made with.
    virtual void DrawFrameBuffer(const NXLayer& inLayer, const LayerFrame& inFrame, SizeF inDrawnSize) = 0;

    // Its cost in the texture cache.
    virtual uint64_t GetByteSize() const = 0;

    // The next draw copies the frame's pixels to the graphics card.
    virtual bool IsUploadPending() const { return true; }
    // The seconds that copying the last plane took, while performance timers are on; 0 until then.
    virtual float GetLastUploadTime() const { return 0; }
};

} // namespace NuvexaIF
