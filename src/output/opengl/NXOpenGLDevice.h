#pragma once

#include "output/NXDevice.h"
#include "platform/window/WindowPresenter.h"

#include <list>
#include <vector>

namespace platform {
class GLContext;
}

namespace NuvexaIF {

class NXOGLTextureContainer;
class TexturedFont;
struct OGLPipeline;

// Draws with OpenGL 2.0, always into a target of its own. With a window, each frame is read back and presented.
class NXOpenGLDevice final : public NXDevice {
public:
    // Its uploads are not timed, so the performance timers' switch is only kept.
    NXOpenGLDevice(const DrawFrameParams& inParams, bool inPerformanceTimers);
    ~NXOpenGLDevice() override;

    bool UsesRenderThread() const override { return true; }
    bool IsAccelerated() const override { return true; }

    void DoAsynchronousSetup() override;
    void ReleaseResources() override;
    bool PrepareForWork() override;
    void CleanupAfterWork() override;
    bool BeginAccess() override { return glsupported; }
    void EndAccess() override {}

    bool SetupViewport(const tovikcore::Rect& inBounds, const NXRootLayer& inRoot) override;
    void BeginFrame(float inRed, float inGreen, float inBlue) override;
    bool EndFrame(const ReadbackBuffer& outReadback) override;

    void PushMatrix() override;
    void PopMatrix() override;
    void SetLayerCoordinateMapping(const NXLayer& inLayer, SizeF inParentSize) override;
    void SetClipping(const NXLayer& inLayer) override;
    void RestoreClipping() override;
    void ClearClipping() override;
    void BeginLayer() override {}
    void EndLayer() override;
    void FillBackground(const NXLayer& inLayer, float inOpacity) override;

private:
    std::shared_ptr<NXTextureContainer> CreateTextureContainer(const LayerFrame& inFrame) override;
    void Present();

    std::unique_ptr<platform::GLContext> mContext; // null unless the device is set up
    std::unique_ptr<OGLPipeline> mPipeline;
    std::unique_ptr<TexturedFont> mOverlayFont;
    // For frames that are not cached: one for each layout lately seen, the latest first.
    std::list<std::shared_ptr<NXOGLTextureContainer>> mScratchContainers;

    tovikcore::Rect mFrameBounds;
    bool mFrameAwaitsPresenting = false;
    std::vector<uint8_t> mPresentedPixels;
    platform::WindowPresenter mPresenter;
    const bool mPerformanceTimers;
};

} // namespace NuvexaIF
