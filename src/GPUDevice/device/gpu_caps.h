#pragma once

#include "GPUDevice/base/gpu_tags.h"
#include "GPUDevice/device/gpu_feature_level.h"
#include "platform/d3d11/DXGI.h"

namespace NuvexaIF {

// What the adapter is and what it can do.
struct gpu_caps {
    void SetAdapter(const d3d11::DXGI_ADAPTER_DESC& adapter);
    // Fills in everything that follows from the feature level.
    void SetLimits(gpu_feature_level level);

    bool IsAMD() const { return fVendorId == 0x1002; }
    bool IsIntel() const { return fVendorId == 0x8086; }
    bool IsNvidia() const { return fVendorId == 0x10DE; }
    // Direct3D 11 never runs on a mobile part here.
    bool IsMobile() const { return false; }

    std::vector<std::string> fExtensions; // Direct3D has none
    gpu_tag fRenderer;
    gpu_tag fVersion;
    gpu_tag fVendor;
    gpu_tag fShaderModel;
    uint32_t fVendorId = 0;
    uint32_t fCardId = 0;

    // In MB.
    uint32_t fDedicatedVideoMemory = 0;
    uint32_t fDedicatedTextureMemory = 0;
    uint32_t fDedicatedSystemMemory = 0;
    uint32_t fSharedSystemMemory = 0;

    uint32_t fMaxPrimitives = 0;
    uint32_t fMaxIndexBufferSize = 0;
    uint32_t fMaxVertexBufferSize = 0;
    uint32_t fMaxTextureBufferSize = 0;
    uint32_t fMaxTextureAnisotropy = 0;
    uint32_t fMaxTexture2DSize = 0;
    uint32_t fMaxTexture3DSize = 0;
    uint32_t fMaxTextureCubeSize = 0;
    uint32_t fMaxTextureArraySize = 0;
    uint32_t fMaxVertexConstants = 0;
    uint32_t fMaxVertexInputs = 0;
    uint32_t fMaxVertexSamplers = 0;
    uint32_t fMaxPixelConstants = 0;
    uint32_t fMaxPixelInputs = 0;
    uint32_t fMaxPixelSamplers = 0;
    uint32_t fMaxPixelInstructions = 0;
    uint32_t fMaxComputeSamplers = 0;
    uint32_t fMaxParamBuffers = 0;
    uint32_t fMaxParamBufferSize = 0;
    uint32_t fMaxColorTargetSize = 0;
    uint32_t fMaxColorTargets = 0;

    bool fBinaryShaders = false;
    bool fCompileShaders = false;
    bool fSeparableShaders = false;
    bool fDeferredRasterizer = false;
    bool fSoftwareRaster = false;
    bool fNo4ByteIndices = false;
    bool fNoMixedBitDepthMRT = false;
    bool fNoOcclusionQuery = false;
    bool fNoTimerQuery = false;
    bool fNoInstancing = false;
    bool fRestrictedNonPow2 = false; // such textures must clamp and have no mips
    bool fNoSeparateAlphaBlend = false;
    bool fNoTwoSidedStencil = false;
    bool fNoMirrorOnce = false;
    bool fNoAlphaToCoverage = false;
    bool fTypelessDepth = false; // depth textures can be sampled
};

} // namespace NuvexaIF
