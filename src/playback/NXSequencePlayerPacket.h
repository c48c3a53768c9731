#pragma once

#include "libs/player/VideoFrameData.h"

#include <array>
#include <memory>
#include <string>

namespace NuvexaIF {

class NXLayerPropertyUpdate;
class NXRootLayer;
struct NXLayerProperties;
struct NXLayerTransaction;

// One frame of a sequence as the player library carries it: a layer transaction in place of pixels, behind a header
// that gives only its size. Whoever fills it serialises that, and hands it on when it is complete.
class NXSequencePlayerPacket final : public tovikplayer::VideoFrameData {
public:
    // The frame's size is 0 x 0 until SetFrameSize.
    explicit NXSequencePlayerPacket(std::shared_ptr<NXRootLayer> inRootLayer);

    // Replaces an update stored under the same name.
    void SetLayerUpdate(std::shared_ptr<NXLayerPropertyUpdate> inUpdate, const std::string& inLayerName);
    // Stores one track's render result under its layer's name, with its picture when it has one.
    void AddRenderedLayer(const NXLayerProperties& inProperties);
    void SetFrameSize(float inWidth, float inHeight);
    // Draws the frame with this tree, at the size that its root has now. Not while the tree may be drawn, which
    // writes the root's floats.
    void SetRootLayer(std::shared_ptr<NXRootLayer> inRootLayer);

    // Null once it has been reset.
    const std::shared_ptr<NXLayerTransaction>& GetTransaction() const { return mTransaction; }
    // Lets go of the layer tree before the packet goes, once nothing will draw the frame again.
    void ResetTransaction() { mTransaction.reset(); }

    const tovikmediatypes::VideoFrameHeader* GetFrameHeader() const override { return &mFrame.header; }
    const uint8_t* GetFrameData() const override { return mFrame.header.GetPixels(); }

private:
    static constexpr size_t kPaddedSize = tovikmediatypes::GetVideoFrameHeaderPaddedSize();
    static constexpr size_t kDataSize = 1;

    std::shared_ptr<NXLayerTransaction> mTransaction;
    struct {
        tovikmediatypes::VideoFrameHeader header;
        std::array<uint8_t, kPaddedSize - sizeof(tovikmediatypes::VideoFrameHeader) + kDataSize> paddingAndData;
    } mFrame{};
};

} // namespace NuvexaIF
