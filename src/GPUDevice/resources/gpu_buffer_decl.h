#pragma once

#include "GPUDevice/resources/gpu_resource.h"

#include <vector>

namespace NuvexaIF {

// The layout of a vertex, written as four characters to an element, as in "P3F T2F C4B ": the semantic (Position,
// Texture coordinate, Colour, Normal, tanGent), the number of components, their type (Float, normalised Byte or
// Short) and a space. Its size is the vertex stride.
class gpu_buffer_decl : public gpu_resource {
public:
    static constexpr auto kType = gpu_resource_type::BufferDecl;

    static uint32_t GetSize(const char* decl);
    static uint32_t GetElementCount(const char* decl);
    static std::vector<d3d11::InputElementDesc> GetElementsDX(const char* decl);

    uint32_t GetBufferSize(uint32_t count) const { return count * Size(); }

    void Print() const override;
    d3d11::ID3D11DeviceChild* GetDeviceChildDX() const override { return fLayoutDX.get(); }

    gpu_tag fDecl;
    d3d11::ComPtr<d3d11::ID3D11InputLayout> fLayoutDX;
};

} // namespace NuvexaIF
