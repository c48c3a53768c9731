#pragma once

#include "GPUDevice/resources/gpu_buffer.h"

namespace NuvexaIF {

// The geometry that a draw reads: one stream of vertices and, optionally, indices.
class gpu_vertex_array : public gpu_resource {
public:
    static constexpr auto kType = gpu_resource_type::VertexArray;
    static constexpr uint32_t kCharge = 24576;

    gpu_ptr<gpu_buffer_decl> fDecl;
    gpu_ptr<gpu_buffer> fVertexBuffer;
    gpu_ptr<gpu_buffer> fIndexBuffer;
};

} // namespace NuvexaIF
