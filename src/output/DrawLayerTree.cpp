/*
 * Draws a transaction's layer tree through an NXDevice, parents before their sublayers.
 * DrawLayerTree opens the device, locks the tree, sizes the viewport and begins the frame;
 * LayerRenderer then recurses from the root, applying each layer's pending update just before it
 * draws the layer. Matrix, clipping and access are undone by scope guards, so early returns keep
 * the calls paired. The result is true only if the readback was filled and no frame was skipped
 * for want of a texture container.
 */
#include "output/DrawLayerTree.h"

#include "engine/NXInterpolator.h"
#include "libs/core/ScopeExit.h"
#include "model/clip/NXStillFrame.h"
#include "model/layer/NXLayer.h"
#include "model/layer/NXLayerPropertyUpdate.h"
#include "model/layer/NXLayerTransaction.h"

namespace NuvexaIF {
namespace {

using tovikcore::ScopeExit;

// The pixels that a layer shows, before it is decided how they are drawn.
LayerFrame ChooseFrame(const NXLayer& inLayer, const NXLayerPropertyUpdate* inUpdate)
{
    // With an update, only the update's own data counts: the layer's still is not consulted, even
    // if the update holds no still. The header and pixels are borrowed, so their owner must
    // outlive the drawing. Only stills are marked cacheable.
    const NXStillFrame* still = inUpdate
                                    ? dynamic_cast<const NXStillFrame*>(inUpdate->mLayerProperties.mBinaryData.get())
                                    : inLayer.mStillFrameRef.get();
    if (still)
        return {
            .id = still->GetFrameId(), .header = &still->GetHeader(), .pixels = still->GetRow(0), .cacheable = true};
    if (inUpdate)
        return {.id = inUpdate->mLayerProperties.mContentId,
                .header = inUpdate->GetLayerVideoFrameHeader(),
                .pixels = inUpdate->GetLayerVideoFrameData()};
    return {};
}

// Serves a single frame. It keeps references to the constructor's arguments, which must outlive
// it.
class LayerRenderer {
public:
    LayerRenderer(NXDevice& ioDevice, const NXLayerTransaction& inTransaction,
                  const std::shared_ptr<NXInterpolator>& inInterpolator)
        : mDevice(ioDevice), mTransaction(inTransaction), mInterpolator(inInterpolator)
    {}

    void RenderLayer(NXLayer& ioLayer, SizeF inParentSize, float inInheritedOpacity)
    {
        // A reference, so the values read below are the new ones once the update has been copied
        // into the layer. A layer that requires an update and has none is left out together with
        // its sublayers.
        const NXLayerProperties& properties = ioLayer.mLayerProperties;
        const auto update = mTransaction.FindLayerUpdate(ioLayer.mName);
        if (update)
            update->CopyLayerPropertiesToLayer(ioLayer);
        else if (properties.mRequiresUpdate)
            return;

        // Opacity multiplies down the tree: a layer at 0.5 in a parent at 0.8 is drawn at 0.4. At
        // zero the whole subtree is skipped, since no sublayer could show.
        const float opacity = inInheritedOpacity * properties.mValues[kNXOpacity];
        if (opacity == 0 || mDevice.GetDrawnSize().IsEmpty())
            return;

        mDevice.PushMatrix();
        const ScopeExit popMatrix([&] { mDevice.PopMatrix(); });
        mDevice.SetLayerCoordinateMapping(ioLayer, inParentSize);

        const bool clips = properties.mMaskToBounds;
        if (clips)
            mDevice.SetClipping(ioLayer);
        // Declared after popMatrix and so run before it: clipping is restored while the layer's
        // matrix is still in place.
        const ScopeExit restoreClipping([&] {
            if (clips)
                mDevice.RestoreClipping();
        });

        DrawContents(ioLayer, update.get(), opacity);
        // Sublayers come after the contents, and so on top of them, inside the same matrix and
        // clipping.
        for (const auto& sublayer : ioLayer.mSublayers) {
            if (!sublayer->mLayerProperties.mHidden)
                RenderLayer(*sublayer, GetLayerSize(ioLayer), opacity);
        }
    }

    // DrawLayerTree asks this after EndFrame, so a skipped frame changes the answer but still lets
    // the frame be finished.
    bool SkippedAFrame() const { return mSkippedAFrame; }

private:
    void DrawContents(const NXLayer& inLayer, const NXLayerPropertyUpdate* inUpdate, float inOpacity)
    {
        const bool hasBackground = inLayer.mLayerProperties.mValues[kNXAlpha] != 0;
        const std::optional<LayerFrame> frame = DescribeFrame(inLayer, inUpdate, inOpacity);
        const auto container = frame ? mDevice.GetTextureContainer(*frame) : nullptr;
        // Counts only a described frame for which the device gave no container. A layer without
        // pixels is no failure. The flag stays set for the rest of the tree.
        mSkippedAFrame |= frame && !container;
        if (!hasBackground && !container)
            return;

        mDevice.BeginLayer();
        if (hasBackground)
            mDevice.FillBackground(inLayer, inOpacity);
        if (container)
            container->DrawFrameBuffer(inLayer, *frame, mDevice.GetDrawnSize());
        mDevice.EndLayer();
    }

    std::optional<LayerFrame> DescribeFrame(const NXLayer& inLayer, const NXLayerPropertyUpdate* inUpdate,
                                            float inOpacity) const
    {
        LayerFrame frame = ChooseFrame(inLayer, inUpdate);
        // A header without pixel data counts as no frame, so the layer may still show its
        // background.
        if (!frame.header || !frame.pixels || frame.header->GetPixelDataSize() == 0)
            return std::nullopt;

        frame.downsample = mTransaction.mDownsampleFactor;
        frame.isNarrowed = inLayer.mLayerProperties.mHorizontalDownsampleOnly && !mTransaction.mFramesAtFullWidth;
        frame.opacity = inOpacity;
        // Hosts often leave a poster's alpha at zero, and expect its colours all the same.
        const bool isPoster = inUpdate && inUpdate->OwnsFrame();
        frame.straightAlpha =
            !isPoster && frame.header->pixelFormat.properties.Alpha() == tovikmediatypes::AlphaType::kStraight;

        // A layer's own look replaces the shared interpolator and is not combined with it. An
        // identity look therefore leaves the layer without a lookup table.
        const auto look = inLayer.GetLookInterpolator();
        if (const auto& table = look ? look : mInterpolator; table && !table->IsIdentity())
            frame.lookupTable = table;
        return frame;
    }

    NXDevice& mDevice;
    const NXLayerTransaction& mTransaction;
    const std::shared_ptr<NXInterpolator>& mInterpolator;
    bool mSkippedAFrame = false;
};

} // namespace

bool DrawLayerTree(NXDevice& ioDevice, const NXLayerTransaction& inTransaction,
                   const std::shared_ptr<NXInterpolator>& inInterpolator, const ReadbackBuffer& outReadback)
{
    if (!inTransaction.mRootLayer || !ioDevice.BeginAccess())
        return false;
    // Set up only after BeginAccess has succeeded. The tree lock below is taken later and so
    // released before EndAccess runs.
    const ScopeExit endAccess([&] { ioDevice.EndAccess(); });

    NXRootLayer& root = *inTransaction.mRootLayer;
    const std::lock_guard treeLock(root.mDrawMutex);
    root.mFrameTag = inTransaction.mFrameNumber;
    const tovikcore::Rect bounds = ioDevice.GetSurfaceBounds();
    if (bounds.IsEmpty() || !ioDevice.SetupViewport(bounds, root))
        return false;

    const auto& values = root.mLayerProperties.mValues;
    ioDevice.BeginFrame(values[kNXRed], values[kNXGreen], values[kNXBlue]);
    // The root is its own parent, so its opacity counts twice.
    LayerRenderer renderer(ioDevice, inTransaction, inInterpolator);
    renderer.RenderLayer(root, GetLayerSize(root), values[kNXOpacity]);
    // A window shows what could be drawn, but an export must not take it for the picture.
    return ioDevice.EndFrame(outReadback) && !renderer.SkippedAFrame();
}

} // namespace NuvexaIF
