/*
 * Creates the fixed pipeline states and the queries, and reads query results back. The four kinds
 * of state share one template that handles reuse by name, creation and registration, while each
 * public method supplies only its Direct3D call. Queries take their Direct3D type, result size and
 * required capability from a table. GetQueryData either polls once or waits, depending on whether
 * the caller passes a buffer.
 */
#include "GPUDevice/device/gpu_device.h"

#include <thread>

namespace NuvexaIF {
namespace {

// fResultSize is in bytes. fUnsupported points to the capability flag that rules the query out
// when true; null means that no flag can rule it out.
struct query_row {
    d3d11::QueryType fTypeDX;
    uint32_t fResultSize;
    bool gpu_caps::*fUnsupported;
};

// Indexed by gpu_query_type.
constexpr query_row kQueries[] = {
    {d3d11::QueryType::kEvent, 4, nullptr},
    {d3d11::QueryType::kTimestamp, 8, &gpu_caps::fNoTimerQuery},
    {d3d11::QueryType::kTimestampDisjoint, 16, &gpu_caps::fNoTimerQuery},
    {d3d11::QueryType::kOcclusion, 8, &gpu_caps::fNoOcclusionQuery},
    {d3d11::QueryType::kOcclusionPredicate, 4, &gpu_caps::fNoOcclusionQuery},
    {d3d11::QueryType::kPipelineStatistics, 88, &gpu_caps::fNoOcclusionQuery},
};

} // namespace

// An existing state is returned by name without comparing descriptions, so two descriptions under
// one name yield the first. createDX runs only for a new name, and a state whose Direct3D object
// could not be made is not registered.
template <typename State, typename Desc, typename CreateDX>
State* gpu_device::CreateState(const gpu_tag& name, const Desc& desc, CreateDX createDX)
{
    if (auto* existing = FindExisting<State>(name))
        return existing;
    const auto state = Make<State>(name, sizeof desc);
    state->fDesc = desc;
    state->fStateDX = createDX();
    return state->fStateDX ? Register(state) : nullptr;
}

gpu_blend_state* gpu_device::CreateBlendState(const gpu_tag& name, const gpu_blend_desc& desc)
{
    // The capability flag goes into the conversion because devices differ in whether alpha can
    // blend separately from colour.
    return CreateState<gpu_blend_state>(
        name, desc, [&] { return fDeviceDX->CreateBlendState(desc.ToDX(fCaps.fNoSeparateAlphaBlend)); });
}

gpu_depth_state* gpu_device::CreateDepthState(const gpu_tag& name, const gpu_depth_desc& desc)
{
    return CreateState<gpu_depth_state>(name, desc, [&] { return fDeviceDX->CreateDepthStencilState(desc.ToDX()); });
}

gpu_polygon_state* gpu_device::CreatePolygonState(const gpu_tag& name, const gpu_polygon_desc& desc)
{
    return CreateState<gpu_polygon_state>(name, desc, [&] { return fDeviceDX->CreateRasterizerState(desc.ToDX()); });
}

gpu_sampler_state* gpu_device::CreateSamplerState(const gpu_tag& name, const gpu_sampler_desc& desc)
{
    // The device's anisotropy limit is passed along, while the stored description keeps the value
    // that was asked for.
    return CreateState<gpu_sampler_state>(
        name, desc, [&] { return fDeviceDX->CreateSamplerState(desc.ToDX(fCaps.fMaxTextureAnisotropy)); });
}

gpu_query* gpu_device::CreateQuery(const gpu_tag& name, gpu_query_type type)
{
    const query_row& row = RowOf(kQueries, type);
    // Support is checked before the name, so an unsupported type gives null whatever is
    // registered.
    if (row.fUnsupported && fCaps.*row.fUnsupported)
        return nullptr;
    if (auto* existing = FindExisting<gpu_query>(name))
        return existing;

    const auto query = Make<gpu_query>(name, row.fResultSize);
    query->fQueryType = type;
    query->fQueryDX = fDeviceDX->CreateQuery(row.fTypeDX);
    return query->fQueryDX ? Register(query) : nullptr;
}

// With null data this asks once and returns at once whether the result is ready. With a buffer it
// blocks until the query finishes or fails. The buffer must have room for query->Size() bytes.
bool gpu_device::GetQueryData(gpu_query* query, void* data)
{
    // Predicate queries are refused here before the context is asked for anything.
    if (query->fQueryType == gpu_query_type::OcclusionPredicate)
        return false;
    if (!data)
        return fContextDX->GetData(*query->fQueryDX, {}, false) == d3d11::QueryStatus::kReady;

    const std::span result(static_cast<std::byte*>(data), query->Size());
    d3d11::QueryStatus status = fContextDX->GetData(*query->fQueryDX, result, true);
    // Only a pending query is asked again, and other threads may run in between. Any status other
    // than ready ends the loop and returns false.
    while (status == d3d11::QueryStatus::kPending) {
        std::this_thread::yield();
        status = fContextDX->GetData(*query->fQueryDX, result, false);
    }
    return status == d3d11::QueryStatus::kReady;
}

} // namespace NuvexaIF
