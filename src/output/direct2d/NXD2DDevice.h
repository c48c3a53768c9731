#pragma once

#include "output/NXDevice.h"
#include "platform/canvas/Canvas.h"
#include "platform/window/WindowPresenter.h"

namespace NuvexaIF {

// The software device, for one BGRA picture that fills a window. It draws on the calling thread, applies no
// transforms, clips or picture opacity, and cannot read frames back.
class NXD2DDevice final : public NXDevice {
public:
    explicit NXD2DDevice(const DrawFrameParams& inParams);

    bool UsesRenderThread() const override { return false; }
    bool IsAccelerated() const override { return false; }

    void DoAsynchronousSetup() override {}
    void ReleaseResources() override;
    void PurgeTextureCache() override;
    bool BeginAccess() override;
    void EndAccess() override;

    bool SetupViewport(const tovikcore::Rect& inBounds, const NXRootLayer& inRoot) override;
    void BeginFrame(float inRed, float inGreen, float inBlue) override;
    bool EndFrame(const ReadbackBuffer& outReadback) override;

    void PushMatrix() override {}
    void PopMatrix() override {}
    void SetLayerCoordinateMapping(const NXLayer& inLayer, SizeF inParentSize) override;
    void SetClipping(const NXLayer&) override {}
    void RestoreClipping() override {}
    void ClearClipping() override {}
    void BeginLayer() override {}
    void EndLayer() override {}
    void FillBackground(const NXLayer& inLayer, float inOpacity) override;

    // Caches every frame, so that a repaint need not recolour it.
    std::shared_ptr<NXTextureContainer> GetTextureContainer(const LayerFrame& inFrame) override;

private:
    std::shared_ptr<NXTextureContainer> CreateTextureContainer(const LayerFrame& inFrame) override;

    std::mutex mAccessMutex; // held from BeginAccess to EndAccess
    platform::Canvas mCanvas{0, 0};
    platform::WindowPresenter mPresenter;
};

} // namespace NuvexaIF
