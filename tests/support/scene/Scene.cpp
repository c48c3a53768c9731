/*
 * Builds layer trees, paints frame pixels and draws them into memory for rendering tests. Painters
 * give texels counted from the top left, and PutTexel translates them to the byte order, row order
 * and chroma layout of the frame's pixel format. Frames made this way reach a layer through
 * ShowOnce and a transaction. OffscreenSurface then renders a root layer or a transaction into its
 * own pixel buffer and hands back a picture of it.
 */
#include "tests/support/scene/Scene.h"

#include "model/layer/NXLayerPropertyUpdate.h"
#include "model/layer/NXLayerTransaction.h"

#include <random>

namespace NuvexaIF {
namespace {

using namespace tovikmediatypes;

// Writes one texel, with the position counted from the top left. Planar and 4:2:2 frames store the
// top row first, while 4:4:4 frames store the bottom row first.
void PutTexel(VideoFrameHeader& ioFrame, int inX, int inY, const Texel& inTexel)
{
    const auto [first, second, third, alpha] = inTexel;
    const PixelFormatProperties properties = ioFrame.pixelFormat.properties;
    uint8_t* const pixels = ioFrame.GetPixels();
    if (properties.IsPlanar()) {
        const YUV420Layout planes = ComputeYUV420Layout(ioFrame.width, ioFrame.height);
        for (int plane = 0; plane < 3; ++plane) {
            const int step = plane == 0 ? 1 : 2;
            // Chroma planes have half the width and height, so the texel at (5, 3) lands in column
            // 2 of row 1 there. Four texels share one chroma sample, and the last one written
            // stays.
            pixels[planes.offsets[plane] + inY / step * planes.pitches[plane] + inX / step] = inTexel[plane];
        }
    } else if (properties.Chroma() == ChromaSampling::k422) {
        uint8_t* const pair = pixels + inY * ioFrame.rowBytes + inX * 2;
        // Two bytes per pixel: luma beside one chroma component, which alternates between columns.
        // In the usual order x = 2 fills byte 4 with the second component and byte 5 with luma,
        // and x = 3 fills byte 6 with the third.
        pair[properties.HasAlternateOrder() ? 0 : 1] = first;
        pair[properties.HasAlternateOrder() ? 1 : 0] = inX % 2 == 0 ? second : third;
    } else {
        const Texel bytes =
            properties.HasAlternateOrder() ? Texel{alpha, first, second, third} : Texel{third, second, first, alpha};
        // In a frame 180 high, row 0 from the top is stored as row 179.
        std::ranges::copy(bytes, pixels + (ioFrame.height - 1 - inY) * ioFrame.rowBytes + inX * 4);
    }
}

// The same block, but no still to the surface.
class DecodedFrame final : public processcoordination::BinaryReference {
public:
    explicit DecodedFrame(std::shared_ptr<NXStillFrame> inPixels) : mPixels(std::move(inPixels)) {}

    uint32_t GetSize() const override { return mPixels->GetSize(); }
    void* GetData() override { return mPixels->GetData(); }
    // Nothing to release, as the shared pointer keeps the block alive as long as this object.
    void ReleaseData(const void*) override {}

private:
    const std::shared_ptr<NXStillFrame> mPixels;
};

} // namespace

// The reference points to a layer that the parent owns, so it must not be used after the parent
// has dropped that layer.
NXLayer& AddLayer(NXLayer& ioParent, float inCenterX, float inCenterY, float inWidth, float inHeight, Color inColor)
{
    NXLayerProperties properties;
    properties.mLayerName = tovikcore::Guid::CreateUnique().AsUTF8String();
    // The defaults go in first, so that the centre and colour written below are what remains.
    properties.SetDefaultsForSize(inWidth, inHeight);
    properties.mValues[kNXCenterX] = inCenterX;
    properties.mValues[kNXCenterY] = inCenterY;
    // Copies four floats in a row, which relies on red, green, blue and alpha being neighbours in
    // mValues.
    std::ranges::copy(inColor, &properties.mValues[kNXRed]);
    ioParent.AddSublayer(std::make_shared<NXLayer>(properties));
    return *ioParent.mSublayers.back();
}

// Calls the painter once per texel, row by row from the top. In a 4:2:0 frame the chroma of a 2 x
// 2 block is therefore that of its lower right texel.
std::shared_ptr<NXStillFrame> PaintFrame(const VideoFrameLayout& inLayout, const Painter& inPainter)
{
    auto frame = NXStillFrame::Create(inLayout);
    for (int y = 0; y < inLayout.height; ++y) {
        for (int x = 0; x < inLayout.width; ++x)
            PutTexel(*static_cast<VideoFrameHeader*>(frame->GetData()), x, y, inPainter(x, y));
    }
    return frame;
}

std::shared_ptr<NXStillFrame> MakeFlatFrame(int inWidth, int inHeight, Texel inRGBA)
{
    return PaintFrame({kPixelFormat_BGRA_4444_8u, inWidth, inHeight}, [&](int, int) { return inRGBA; });
}

std::shared_ptr<NXStillFrame> MakeNoise(const VideoFrameLayout& inLayout)
{
    auto frame = NXStillFrame::Create(inLayout);
    // The generator is seeded with the format's name, so the same layout gives the same noise in
    // every run.
    std::generate_n(frame->GetRow(0), frame->GetHeader().GetPixelDataSize(), std::mt19937(inLayout.pixelFormat.name));
    return frame;
}

void ShowOnce(NXLayerTransaction& ioTransaction, const NXLayer& inLayer, std::shared_ptr<NXStillFrame> inPixels)
{
    // Works on a copy of the properties, so the layer itself keeps its own content and the new
    // pixels travel with the update alone.
    NXLayerProperties properties = inLayer.mLayerProperties;
    properties.mBinaryData = std::make_shared<DecodedFrame>(std::move(inPixels));
    const auto update = std::make_shared<NXLayerPropertyUpdate>();
    update->SetLayerVideoFrameDataFromBinaryData(properties);
    ioTransaction.SetLayerUpdate(update, inLayer.mName);
}

void PrintTo(NXDeviceKind inKind, std::ostream* ioStream)
{
    *ioStream << (inKind == NXDeviceKind::kOpenGL     ? "OpenGL"
                  : inKind == NXDeviceKind::kDirect2D ? "Direct2D"
                                                      : "Direct3D11");
}

NXPlayerOptions MakeDeviceOptions(NXDeviceKind inKind, uint64_t inWindow)
{
    // OpenGL is what remains when acceleration is on and Direct3D 11 is not asked for.
    return {.window = inWindow,
            .accelerated = inKind != NXDeviceKind::kDirect2D,
            .useDirect3D11 = inKind == NXDeviceKind::kDirect3D11};
}

OffscreenSurface::OffscreenSurface(NXDeviceKind inKind, int inWidth, int inHeight)
    : mWidth(inWidth), mHeight(inHeight), mPixels(size_t(inWidth) * inHeight * 4),
      mSurface(NXDeviceKind::kOpenGL, nullptr)
{
    // The wanted kind reaches the surface through these options, as the initializer above names
    // OpenGL whatever inKind is.
    const NXPlayerOptions options = MakeDeviceOptions(inKind);
    mSurface.AttachDevice(&options, nullptr);
    mSurface.SetSurfaceBounds({0, 0, inWidth, inHeight});
    // The surface writes into mPixels, which is declared before mSurface and so outlives it. A row
    // is width * 4 bytes, 1280 for a width of 320.
    mSurface.SetReadbackBuffer(mPixels.data(), mPixels.size(), size_t(inWidth) * 4);
}

nuvexatest::Picture OffscreenSurface::Draw(std::shared_ptr<NXRootLayer> inRoot, std::shared_ptr<NXInterpolator> inLook)
{
    return Draw(NXLayerTransaction::Create(std::move(inRoot)), std::move(inLook));
}

nuvexatest::Picture OffscreenSurface::Draw(std::shared_ptr<NXLayerTransaction> inFrame,
                                           std::shared_ptr<NXInterpolator> inLook)
{
    // Without this check a failed draw would pass off the pixels of the previous one as the new
    // frame.
    if (!mSurface.RenderLayerTree(std::move(inFrame), std::move(inLook)))
        throw std::runtime_error("The frame was not drawn");
    return nuvexatest::Picture::FromBottomRowFirst(mPixels.data(), mWidth, mHeight);
}

} // namespace NuvexaIF
