/*
 * Draws one BGRA frame onto the software canvas, recoloured by the frame's lookup table if it has
 * one. Create checks that the rows fit the frame's data before a container exists, and the draw
 * then hands the canvas either the frame's own pixels or a cached recoloured copy.
 */
#include "output/direct2d/NXD2DTextureContainer.h"

#include "engine/NXInterpolator.h"
#include "model/layer/NXLayer.h"

namespace NuvexaIF {

using platform::PixelView;

std::shared_ptr<NXD2DTextureContainer> NXD2DTextureContainer::Create(platform::Canvas& ioCanvas,
                                                                     const tovikmediatypes::VideoFrameHeader& inHeader)
{
    const FramePlane plane{0, inHeader.width, inHeader.height, inHeader.rowBytes};
    if (!PlaneFitsFrame(plane, PixelView::kBytesPerPixel, inHeader))
        return nullptr;
    return std::make_shared<NXD2DTextureContainer>(ioCanvas, plane);
}

void NXD2DTextureContainer::DrawFrameBuffer(const NXLayer& inLayer, const LayerFrame& inFrame, SizeF inDrawnSize)
{
    const auto& values = inLayer.mLayerProperties.mValues;
    const PixelView target = mCanvas.GetPixels();
    const double width = TruncateToPixel(inDrawnSize.width);
    const double height = TruncateToPixel(inDrawnSize.height);
    // Centred first, then shifted by the layer's corner: on a canvas 1920 wide, a drawn width of
    // 1280 gives 320, and a layer 1280 wide centred at 740 adds 100.
    const double left = (target.width - width) / 2 + TruncateToPixel(values[kNXCenterX] - values[kNXWidth] / 2);
    const double top = (target.height - height) / 2 + TruncateToPixel(values[kNXCenterY] - values[kNXHeight] / 2);
    mCanvas.DrawPixels(
        PixelView::BottomRowFirst(Recolor(inFrame), mPlane.width, mPlane.height, static_cast<ptrdiff_t>(mPlane.pitch)),
        {left, top, width, height});
}

uint64_t NXD2DTextureContainer::GetByteSize() const
{
    return mPlane.GetExtent(PixelView::kBytesPerPixel);
}

const uint8_t* NXD2DTextureContainer::Recolor(const LayerFrame& inFrame)
{
    if (!inFrame.lookupTable)
        return inFrame.pixels;
    // Holding the table keeps its address from being reused, so comparing pointers is enough. The
    // pixels are not compared, so a container must stay with one frame's pixels.
    if (mAppliedTable != inFrame.lookupTable) {
        mRecoloredPixels.assign(inFrame.pixels, inFrame.pixels + GetByteSize());
        inFrame.lookupTable->ApplyToPixels(mRecoloredPixels.data(), mRecoloredPixels.size(), kNXDepth8u);
        mAppliedTable = inFrame.lookupTable;
    }
    return mRecoloredPixels.data();
}

} // namespace NuvexaIF
