#include "platform/d3d11/gl/SwapChain.h"

namespace d3d11 {

ComPtr<SwapChain> SwapChain::Create(const ComPtr<ID3D11Device>& inDevice, const DXGI_SWAP_CHAIN_DESC& inDesc)
{
    const bool isPresentable =
        inDesc.format == DXGI_FORMAT_B8G8R8A8_UNORM || inDesc.format == DXGI_FORMAT_R8G8B8A8_UNORM;
    if (!isPresentable || inDesc.outputWindow == 0)
        return nullptr;
    const ComPtr<SwapChain> swapChain(new SwapChain(inDevice, inDesc));
    return swapChain->ResizeBuffers(inDesc.width, inDesc.height) ? swapChain : nullptr;
}

bool SwapChain::ResizeBuffers(uint32_t inWidth, uint32_t inHeight)
{
    if (mBuffer.use_count() > 1)
        return false;
    const auto buffer = mDevice->CreateTexture(
        {.width = inWidth, .height = inHeight, .format = mFormat, .bindFlags = kBindRenderTarget});
    if (buffer)
        mBuffer = std::static_pointer_cast<Texture>(buffer);
    return buffer != nullptr;
}

bool SwapChain::Present(uint32_t)
{
    const uint32_t width = mBuffer->GetDesc().width;
    const uint32_t height = mBuffer->GetDesc().height;
    const uint32_t rowBytes = width * platform::PixelView::kBytesPerPixel;
    mPixels.resize(size_t{rowBytes} * height);
    mBuffer->Read({.right = width, .bottom = height}, GL_BGRA, std::as_writable_bytes(std::span(mPixels)), width);
    return mPresenter.Present(platform::PixelView::TopRowFirst(mPixels.data(), static_cast<int32_t>(width),
                                                               static_cast<int32_t>(height), rowBytes));
}

} // namespace d3d11
