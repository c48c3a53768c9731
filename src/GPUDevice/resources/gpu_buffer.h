#pragma once

#include "GPUDevice/resources/gpu_buffer_decl.h"

namespace NuvexaIF {

enum class gpu_buffer_kind : uint32_t { Vertex, Index, Param, Pixel };

// Vertices, indices or shader registers. Appends walk through a dynamic buffer as through a ring.
class gpu_buffer : public gpu_resource {
public:
    static constexpr auto kType = gpu_resource_type::Buffer;

    d3d11::ID3D11DeviceChild* GetDeviceChildDX() const override { return fBufferDX.get(); }

    uint32_t fFlags = 0; // gpu_create_flags
    gpu_buffer_kind fKind = gpu_buffer_kind::Vertex;
    uint32_t fCount = 0; // capacity in elements
    uint32_t fUsed = 0;  // the element at which the next append starts
    uint32_t fElementSize = 0;
    d3d11::ComPtr<d3d11::ID3D11Resource> fBufferDX;
    gpu_ptr<gpu_buffer_decl> fDecl; // of a vertex buffer
};

} // namespace NuvexaIF
