#pragma once

#include "output/FrameLayout.h"
#include "output/opengl/GLObject.h"

namespace NuvexaIF {

struct OGLPipeline;

// The textures for frames of one layout. They are made by the first draw that needs them.
class NXOGLTextureContainer final : public NXTextureContainer {
public:
    NXOGLTextureContainer(OGLPipeline& ioPipeline, FrameLayout inLayout, bool inMipmapped);

    const FrameLayout& GetLayout() const { return mLayout; }
    // The next draw brings other pixels.
    void Refill();

    void DrawFrameBuffer(const NXLayer& inLayer, const LayerFrame& inFrame, SizeF inDrawnSize) override;
    uint64_t GetByteSize() const override;
    bool IsUploadPending() const override { return mUploadPending; }

private:
    bool CanStandInForItsPixels(const LayerFrame& inFrame);
    // Each leaves its textures bound to their units.
    void Upload(const uint8_t* inPixels, bool inTexelForPixel);
    void UploadLookupTable(const std::shared_ptr<NXInterpolator>& inTable);

    OGLPipeline& mPipeline;
    const FrameLayout mLayout;
    const bool mMipmapped;
    std::vector<GLTexture> mPlaneTextures;
    bool mUploadPending = true;
    std::optional<bool> mAllOpaque; // of BGRA pixels, once they have been looked at
    GLTexture mLookupTexture;
    std::shared_ptr<NXInterpolator> mUploadedTable;
};

} // namespace NuvexaIF
