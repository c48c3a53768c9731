#pragma once

#include "output/FrameLayout.h"
#include "platform/canvas/Canvas.h"

namespace NuvexaIF {

// A frame's pixels, read as BGRA and recoloured by its lookup table.
class NXD2DTextureContainer final : public NXTextureContainer {
public:
    // Null when the frame's data does not hold its rows.
    static std::shared_ptr<NXD2DTextureContainer> Create(platform::Canvas& ioCanvas,
                                                         const tovikmediatypes::VideoFrameHeader& inHeader);

    NXD2DTextureContainer(platform::Canvas& ioCanvas, const FramePlane& inPlane) : mCanvas(ioCanvas), mPlane(inPlane) {}

    // The picture takes the root's drawn size, moved by the position of the layer's corner.
    void DrawFrameBuffer(const NXLayer& inLayer, const LayerFrame& inFrame, SizeF inDrawnSize) override;
    uint64_t GetByteSize() const override;

private:
    const uint8_t* Recolor(const LayerFrame& inFrame);

    platform::Canvas& mCanvas;
    const FramePlane mPlane;
    std::vector<uint8_t> mRecoloredPixels;
    std::shared_ptr<NXInterpolator> mAppliedTable;
};

} // namespace NuvexaIF
