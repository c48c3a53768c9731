#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace d3d11 {

class ID3D11Resource;

// An X11 window id.
using HWND = uintptr_t;

enum DXGI_FORMAT : uint32_t {
    DXGI_FORMAT_UNKNOWN = 0,
    DXGI_FORMAT_R32G32B32A32_FLOAT = 2,
    DXGI_FORMAT_R32G32B32_FLOAT = 6,
    DXGI_FORMAT_R16G16B16A16_FLOAT = 10,
    DXGI_FORMAT_R16G16B16A16_UNORM = 11,
    DXGI_FORMAT_R32G32_FLOAT = 16,
    DXGI_FORMAT_R8G8B8A8_UNORM = 28,
    DXGI_FORMAT_R8G8B8A8_UNORM_SRGB = 29,
    DXGI_FORMAT_R16G16_FLOAT = 34,
    DXGI_FORMAT_R16G16_UNORM = 35,
    DXGI_FORMAT_R32_FLOAT = 41,
    DXGI_FORMAT_R32_UINT = 42,
    DXGI_FORMAT_R24G8_TYPELESS = 44,
    DXGI_FORMAT_D24_UNORM_S8_UINT = 45,
    DXGI_FORMAT_R24_UNORM_X8_TYPELESS = 46,
    DXGI_FORMAT_R8G8_UNORM = 49,
    DXGI_FORMAT_R16_TYPELESS = 53,
    DXGI_FORMAT_R16_FLOAT = 54,
    DXGI_FORMAT_D16_UNORM = 55,
    DXGI_FORMAT_R16_UNORM = 56,
    DXGI_FORMAT_R16_UINT = 57,
    DXGI_FORMAT_R8_UNORM = 61,
    DXGI_FORMAT_B8G8R8A8_UNORM = 87,
};

// Numbers that the machine does not disclose are 0. Memory is in bytes.
struct DXGI_ADAPTER_DESC {
    std::u16string description;
    uint32_t vendorId = 0;
    uint32_t deviceId = 0;
    uint32_t subSysId = 0;
    uint32_t revision = 0;
    uint64_t dedicatedVideoMemory = 0;
    uint64_t dedicatedSystemMemory = 0;
    uint64_t sharedSystemMemory = 0;
};

struct DXGI_SWAP_CHAIN_DESC {
    uint32_t width = 0;
    uint32_t height = 0;
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    HWND outputWindow = 0;
};

// One single-sampled buffer that is shown in a window.
class IDXGISwapChain {
public:
    virtual ~IDXGISwapChain() = default;

    virtual std::shared_ptr<ID3D11Resource> GetBuffer() = 0;
    // False once the window is gone. Core X11 has no vertical blank to wait for, so no interval delays the call.
    virtual bool Present(uint32_t inSyncInterval) = 0;
    // Refused while the old buffer or a view of it is still held.
    virtual bool ResizeBuffers(uint32_t inWidth, uint32_t inHeight) = 0;
};

} // namespace d3d11
