#pragma once

#include "GPUDevice/resources/gpu_resource.h"

namespace NuvexaIF {

enum class gpu_query_type : uint32_t {
    Event,
    Timestamp,
    TimestampDisjoint,
    Occlusion,
    OcclusionPredicate,
    PipelineStatistics
};

// Binding begins the query and unbinding ends it. Its size is that of its result.
class gpu_query : public gpu_resource {
public:
    static constexpr auto kType = gpu_resource_type::Query;

    d3d11::ID3D11DeviceChild* GetDeviceChildDX() const override { return fQueryDX.get(); }

    gpu_query_type fQueryType = gpu_query_type::Event;
    d3d11::ComPtr<d3d11::ID3D11Query> fQueryDX;
};

} // namespace NuvexaIF
