#pragma once

#include "model/clip/NXStillFrame.h"
#include "model/layer/NXLayer.h"
#include "output/NXSurface.h"
#include "tests/support/Picture.h"

#include <functional>

// Layer trees, frames and surfaces for drawing without a sequence.
namespace NuvexaIF {

using Color = std::array<float, 4>; // Red, green, blue and alpha.

NXLayer& AddLayer(NXLayer& ioParent, float inCenterX, float inCenterY, float inWidth, float inHeight,
                  Color inColor = {});

// Three components in the format's own colour model, and alpha.
using Texel = std::array<uint8_t, 4>;
// Gives the texel for a position counted from the top left.
using Painter = std::function<Texel(int inX, int inY)>;

// For the 8-bit formats.
std::shared_ptr<NXStillFrame> PaintFrame(const tovikmediatypes::VideoFrameLayout& inLayout, const Painter& inPainter);
std::shared_ptr<NXStillFrame> MakeFlatFrame(int inWidth, int inHeight, Texel inRGBA);
std::shared_ptr<NXStillFrame> MakeNoise(const tovikmediatypes::VideoFrameLayout& inLayout);

// Shows the pixels as a decoded frame is shown: in this transaction only, and never cached.
void ShowOnce(NXLayerTransaction& ioTransaction, const NXLayer& inLayer, std::shared_ptr<NXStillFrame> inPixels);

void PrintTo(NXDeviceKind inKind, std::ostream* ioStream);
NXPlayerOptions MakeDeviceOptions(NXDeviceKind inKind, uint64_t inWindow = 0);

// A surface that draws into memory.
class OffscreenSurface {
public:
    OffscreenSurface(NXDeviceKind inKind, int inWidth, int inHeight);

    NXSurface& Get() { return mSurface; }
    // Throws when the frame is not drawn.
    nuvexatest::Picture Draw(std::shared_ptr<NXRootLayer> inRoot, std::shared_ptr<NXInterpolator> inLook = nullptr);
    nuvexatest::Picture Draw(std::shared_ptr<NXLayerTransaction> inFrame,
                             std::shared_ptr<NXInterpolator> inLook = nullptr);

private:
    const int mWidth;
    const int mHeight;
    std::vector<uint8_t> mPixels;
    NXSurface mSurface;
};

} // namespace NuvexaIF
