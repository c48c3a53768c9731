#pragma once

#include "platform/d3d11/gl/Texture.h"
#include "platform/window/WindowPresenter.h"

namespace d3d11 {

// A texture that Present reads back and hands to the window's presenter.
class SwapChain final : public IDXGISwapChain {
public:
    static ComPtr<SwapChain> Create(const ComPtr<ID3D11Device>& inDevice, const DXGI_SWAP_CHAIN_DESC& inDesc);

    ComPtr<ID3D11Resource> GetBuffer() override { return mBuffer; }
    bool Present(uint32_t inSyncInterval) override;
    bool ResizeBuffers(uint32_t inWidth, uint32_t inHeight) override;

private:
    SwapChain(const ComPtr<ID3D11Device>& inDevice, const DXGI_SWAP_CHAIN_DESC& inDesc)
        : mDevice(inDevice), mFormat(inDesc.format), mPresenter(inDesc.outputWindow)
    {}

    const ComPtr<ID3D11Device> mDevice;
    const DXGI_FORMAT mFormat;
    platform::WindowPresenter mPresenter;
    ComPtr<Texture> mBuffer;
    std::vector<uint8_t> mPixels;
};

} // namespace d3d11
