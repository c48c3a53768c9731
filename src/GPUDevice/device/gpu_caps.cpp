/*
 * Fills gpu_caps in two independent steps: SetAdapter takes identity and memory sizes from the
 * DXGI description, and SetLimits derives limits and missing features from the feature level
 * alone. Neither sets fShaderModel, fCompileShaders or fTypelessDepth, which keep the values they
 * had.
 */
#include "GPUDevice/device/gpu_caps.h"

#include <algorithm>
#include <cstdio>

namespace NuvexaIF {
namespace {

constexpr size_t kMaxRendererLength = 128;

// The column index is the enumerator's own value, so Level9_1 to Level10_0 must be numbered 0 to
// 3.
struct limit_row {
    uint32_t gpu_caps::*fLimit;
    uint32_t fByLevel[4]; // 9.1, 9.2, 9.3, 10.0 and above
};

constexpr limit_row kLimits[] = {
    {&gpu_caps::fMaxPrimitives, {65535, 1048575, 1048575, 33554431}},
    {&gpu_caps::fMaxIndexBufferSize, {65534, 1048575, 1048575, 33554431}},
    {&gpu_caps::fMaxTextureAnisotropy, {2, 16, 16, 16}},
    {&gpu_caps::fMaxTexture2DSize, {2048, 2048, 4096, 8192}},
    {&gpu_caps::fMaxTexture3DSize, {256, 256, 256, 2048}},
    {&gpu_caps::fMaxTextureCubeSize, {512, 512, 4096, 8192}},
    {&gpu_caps::fMaxTextureArraySize, {1, 1, 1, 512}},
    {&gpu_caps::fMaxVertexSamplers, {0, 0, 0, 16}},
    {&gpu_caps::fMaxPixelSamplers, {8, 8, 8, 16}},
    {&gpu_caps::fMaxPixelInstructions, {64, 64, 512, 65536}},
    {&gpu_caps::fMaxColorTargets, {1, 1, 4, 4}},
};

uint32_t Megabytes(uint64_t bytes)
{
    // Rounds down: 1572864 bytes, one and a half MB, give 1.
    return static_cast<uint32_t>(bytes >> 20);
}

} // namespace

void gpu_caps::SetAdapter(const d3d11::DXGI_ADAPTER_DESC& adapter)
{
    // Set first, because the vendor tests two lines down read it.
    fVendorId = adapter.vendorId;
    fCardId = adapter.deviceId;
    fVendor = IsNvidia() ? "Nvidia" : IsIntel() ? "Intel" : IsAMD() ? "AMD" : "Unknown";

    char version[40];
    // Each %04x prints four to eight digits, so the text takes at most 4 * 8 + 3 + 1 = 36 bytes.
    std::snprintf(version, sizeof version, "%04x:%04x:%04x:%04x", fVendorId, fCardId, adapter.subSysId,
                  adapter.revision);
    fVersion = version;

    std::string renderer;
    // Keeps the low byte of each UTF-16 unit, so only plain ASCII names are sure to stay readable.
    for (const char16_t unit : adapter.description.substr(0, kMaxRendererLength))
        renderer += static_cast<char>(unit);
    fRenderer = renderer;

    fDedicatedVideoMemory = fDedicatedTextureMemory = Megabytes(adapter.dedicatedVideoMemory);
    fDedicatedSystemMemory = Megabytes(adapter.dedicatedSystemMemory);
    fSharedSystemMemory = Megabytes(adapter.sharedSystemMemory);
}

void gpu_caps::SetLimits(gpu_feature_level level)
{
    using enum gpu_feature_level;

    for (const limit_row& row : kLimits)
        this->*row.fLimit = row.fByLevel[static_cast<size_t>(std::min(level, Level10_0))];
    // Must follow the loop, which sets fMaxPrimitives; the largest result, 32 * 33554431 =
    // 1073741792, still fits 32 bits.
    fMaxVertexBufferSize = 32 * fMaxPrimitives;
    fMaxComputeSamplers = level == Level11_0 ? 16 : 0;

    fMaxTextureBufferSize = 4194304;
    fMaxVertexConstants = 255;
    fMaxVertexInputs = 16;
    fMaxPixelConstants = 32;
    fMaxPixelInputs = 10;
    fMaxParamBuffers = 4;
    fMaxParamBufferSize = 65536;
    fMaxColorTargetSize = 2048;

    fBinaryShaders = fSeparableShaders = true;
    // The three tests nest: 9.1 sets the flags of all three lines, 9.2 those of the last two, and
    // 9.3 those of the last.
    fNo4ByteIndices = fNoSeparateAlphaBlend = fNoMirrorOnce = fNoOcclusionQuery = level == Level9_1;
    fNoInstancing = fNoAlphaToCoverage = level <= Level9_2;
    fRestrictedNonPow2 = fNoMixedBitDepthMRT = fNoTwoSidedStencil = fNoTimerQuery = level <= Level9_3;
}

} // namespace NuvexaIF
