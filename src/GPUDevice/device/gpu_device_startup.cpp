/*
 * Creates the Direct3D 11 device and brings it to a usable state. CreateDeviceDX turns the options
 * into a list of feature levels, a driver type and a back buffer format, then stores the device,
 * context, swap chain and the level it got. Init must follow it, because the capabilities are read
 * from that device and that level. One table links the level names, shader version numbers and
 * Direct3D constants used by all of this.
 */
#include "GPUDevice/device/gpu_device.h"

#include <algorithm>

namespace NuvexaIF {
namespace {

using enum gpu_feature_level;

// One feature level in its three spellings. The row's position is the enum value, so rows must
// stay in the enum's order.
struct level_row {
    const char* fName;
    uint32_t fShaderVersion;
    d3d11::FeatureLevel fLevelDX;
};

// Indexed by gpu_feature_level. Direct3D is never asked for 11.1.
constexpr level_row kLevels[] = {
    {"9.1", 910, d3d11::FeatureLevel::k9_1},    {"9.2", 920, d3d11::FeatureLevel::k9_2},
    {"9.3", 930, d3d11::FeatureLevel::k9_3},    {"10.0", 1000, d3d11::FeatureLevel::k10_0},
    {"10.1", 1010, d3d11::FeatureLevel::k10_1}, {"11.0", 1100, d3d11::FeatureLevel::k11_0},
    {"11.1", 1110, d3d11::FeatureLevel::k11_0},
};

// The distance from the start of the table is the enum value: the row for 930 is at index 2, which
// gives Level9_3. The pointer must lie inside kLevels.
gpu_feature_level LevelOf(const level_row* row)
{
    return static_cast<gpu_feature_level>(row - kLevels);
}

} // namespace

const char* gpu_device::GetFeatureLevelName(gpu_feature_level level)
{
    return level <= Level11_1 ? RowOf(kLevels, level).fName : "";
}

// The version must match a row exactly. An unknown one is logged and treated as Level9_3, so
// callers get a usable level either way.
gpu_feature_level gpu_device::GetFeatureLevelFromShaderVersion(uint32_t version)
{
    if (const auto* row = std::ranges::find(kLevels, version, &level_row::fShaderVersion); row != std::end(kLevels))
        return LevelOf(row);
    GPU_ERROR("unsupported shader version %d\n", version);
    return Level9_3;
}

bool gpu_device::CreateDeviceDX(uint32_t width, uint32_t height, d3d11::HWND window)
{
    // Both ends are cut to 11.0, the highest level requested. A range of 11.0 to 11.1 thus becomes
    // 11.0 alone and still passes the check below.
    const gpu_feature_level lowest = std::min(fOptions.fMinLevel, Level11_0);
    gpu_feature_level highest = std::min(fOptions.fMaxLevel, Level11_0);
    if (highest < lowest) {
        GPU_ERROR("min/max feature level have an invalid range\n");
        return false;
    }
    if (fOptions.fUseSoftwareRenderer)
        highest = std::min(highest, Level10_1);

    std::vector<d3d11::FeatureLevel> levels;
    // Direct3D tries the levels in the order given and takes the first that works, so the highest
    // goes first. The counter is a signed int so that it can step below 0 and end the loop when
    // the lowest level is 9.1.
    for (int level = static_cast<int>(highest); level >= static_cast<int>(lowest); --level)
        levels.push_back(kLevels[level].fLevelDX);

    const auto driver = fOptions.fUseSoftwareRenderer ? d3d11::DriverType::kWarp : d3d11::DriverType::kHardware;
    const auto format =
        fOptions.fBackbufferBGRA ? d3d11::DXGI_FORMAT_B8G8R8A8_UNORM : d3d11::DXGI_FORMAT_R8G8B8A8_UNORM;
    const uint32_t flags = fOptions.fBackbufferBGRA ? uint32_t{d3d11::kCreateDeviceBGRASupport} : 0u;
    const auto created = fOptions.fNoSwapChain ? d3d11::D3D11CreateDevice(driver, flags, levels)
                                               : d3d11::D3D11CreateDeviceAndSwapChain(driver, flags, levels,
                                                                                      {width, height, format, window});
    if (!created)
        return false;

    // Two rows hold k11_0, and the search stops at the first. A device of that level is therefore
    // recorded as 11.0, not 11.1.
    fFeatureLevel = LevelOf(std::ranges::find(kLevels, created->featureLevel, &level_row::fLevelDX));
    fDeviceDX = created->device;
    fContextDX = created->immediateContext;
    fSwapChainDX = created->swapChain;
    return true;
}

// Needs the device from CreateDeviceDX. The capabilities come first because the verbose dump
// prints them and CreateQuery consults them. Without the sync query the start counts as failed.
bool gpu_device::Init()
{
    InitCaps();
    if (fOptions.fVerbose) {
        PrintOptions();
        PrintCaps();
    }
    fSyncQuery = CreateQuery("Sync", gpu_query_type::Event);
    return fSyncQuery != nullptr;
}

void gpu_device::InitCaps()
{
    fCaps.SetAdapter(fDeviceDX->GetAdapterDesc());
    fCaps.fShaderModel = GetFeatureLevelName(fFeatureLevel);
    fCaps.SetLimits(fFeatureLevel);
    // No volume can have a depth format, so only flat and cube textures are asked for.
    constexpr uint32_t kFlatAndCube = d3d11::kSupportTexture2D | d3d11::kSupportTextureCube;
    // Both bits must be present, hence the comparison with the mask; a plain test for non-zero
    // would accept support for just one of the two texture types.
    fCaps.fTypelessDepth =
        (fDeviceDX->CheckFormatSupport(d3d11::DXGI_FORMAT_R24G8_TYPELESS) & kFlatAndCube) == kFlatAndCube;
}

} // namespace NuvexaIF
