#pragma once

#include "GPUDevice/resources/gpu_material.h"
#include "output/FrameLayout.h"

namespace NuvexaIF {

class GPUPipeline;

// The planes of one frame as textures, which a material converts to colour while it draws them.
class NXGPUTextureContainer final : public NXTextureContainer {
public:
    // Null when a texture is refused. A still gets mip levels where its format and the device allow them. With
    // performance timers each plane's upload is timed.
    static std::shared_ptr<NXGPUTextureContainer> Create(GPUPipeline& ioPipeline, FrameLayout inLayout, bool inStill,
                                                         bool inPerformanceTimers);

    const FrameLayout& GetLayout() const { return mLayout; }
    // The next draw uploads its frame's pixels.
    void Refill() { mUploadPending = true; }

    void DrawFrameBuffer(const NXLayer& inLayer, const LayerFrame& inFrame, SizeF inDrawnSize) override;
    uint64_t GetByteSize() const override;
    bool IsUploadPending() const override { return mUploadPending; }
    float GetLastUploadTime() const override { return mLastUploadTime; }

private:
    NXGPUTextureContainer(GPUPipeline& ioPipeline, FrameLayout inLayout, bool inPerformanceTimers)
        : mPipeline(ioPipeline), mLayout(std::move(inLayout)), mPerformanceTimers(inPerformanceTimers)
    {}

    bool CreateTextures(bool inStill);
    void UploadPlanes(const uint8_t* inPixels);
    void UploadLookupTable(const std::shared_ptr<NXInterpolator>& inTable);
    // All frames of a format share their material, so every draw sets everything.
    void SetConversionParameters(gpu_program& ioProgram, const LayerFrame& inFrame, SizeF inDrawnSize) const;

    GPUPipeline& mPipeline;
    const FrameLayout mLayout;
    std::vector<gpu_ptr<gpu_texture>> mPlanes;
    gpu_ptr<gpu_texture> mLookupTexture;
    std::shared_ptr<NXInterpolator> mUploadedTable;
    bool mUploadPending = true;
    const bool mPerformanceTimers;
    float mLastUploadTime = 0;
};

} // namespace NuvexaIF
