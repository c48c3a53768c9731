#pragma once

#include "output/NXDevice.h"
#include "output/d3d11/HeadsUpText.h"

namespace NuvexaIF {

class GPUPipeline;
class NXGPUTextureContainer;
struct gpu_caps;

// Draws with Direct3D 11 through the GPU layer. Each layer is drawn into a target of its own and composited, under
// the clips, into the main target, which is then read back or presented.
class NXGPUDevice final : public NXDevice {
public:
    // With performance timers its containers time their uploads.
    NXGPUDevice(const DrawFrameParams& inParams, bool inPerformanceTimers);
    ~NXGPUDevice() override;

    bool UsesRenderThread() const override { return true; }
    bool IsAccelerated() const override { return true; }

    void DoAsynchronousSetup() override;
    void ReleaseResources() override;
    // Null unless the device is set up.
    const gpu_caps* GetCaps() const;

    // Every call into Direct3D finds its own context, so there is nothing to enter or leave.
    bool BeginAccess() override { return mPipeline != nullptr; }
    void EndAccess() override {}

    bool SetupViewport(const tovikcore::Rect& inBounds, const NXRootLayer& inRoot) override;
    void BeginFrame(float inRed, float inGreen, float inBlue) override;
    // A frame that is read back is not presented.
    bool EndFrame(const ReadbackBuffer& outReadback) override;

    void PushMatrix() override;
    void PopMatrix() override;
    void SetLayerCoordinateMapping(const NXLayer& inLayer, SizeF inParentSize) override;

    void SetClipping(const NXLayer& inLayer) override;
    void RestoreClipping() override;
    void ClearClipping() override;

    void BeginLayer() override;
    void EndLayer() override;
    void FillBackground(const NXLayer& inLayer, float inOpacity) override;

    // For use within a frame; DrawLayerTree does not call it. Draws when forced, for a layer that asks for it, and
    // for the root while the device's heads-up switch is on.
    void DrawHeadsUpDisplay(const NXLayer& inLayer, const HeadsUpInfo& inInfo, bool inForce);

private:
    std::shared_ptr<NXTextureContainer> CreateTextureContainer(const LayerFrame& inFrame) override;
    bool ReadBack(const ReadbackBuffer& outReadback);
    void Present();
    void DrawOverlayText(const std::string& inText, uint32_t inLine);

    const bool mPerformanceTimers;
    std::unique_ptr<GPUPipeline> mPipeline;
    std::shared_ptr<NXGPUTextureContainer> mScratchContainer; // refilled for each frame that is not cached
    HeadsUpText mHeadsUpText;
};

} // namespace NuvexaIF
