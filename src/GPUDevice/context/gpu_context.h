#pragma once

#include "GPUDevice/context/gpu_context_state.h"
#include "GPUDevice/context/gpu_draw.h"
#include "GPUDevice/context/gpu_stats.h"

namespace NuvexaIF {

enum gpu_clear_mask : uint32_t {
    kClearColor = 0xFF, // any of these bits clears every colour target
    kClearDepth = 0x100,
    kClearStencil = 0x200,
    kClearAll = kClearColor | kClearDepth | kClearStencil,
};

// The drawing side of a device. Callers set a pending state, and a commit tells Direct3D what differs from the state
// that is applied. Used by one thread at a time.
class gpu_context : public gpu_ref {
public:
    // Life and frames: gpu_context.cpp

    void SetContextDX(gpu_device* device);
    bool Init();
    // Unbinds everything and forgets the device.
    void Teardown();

    // Starts the statistics and the dynamic buffers afresh, and commits the default state.
    void BeginFrame();
    // Direct3D needs no notice.
    void EndFrame() {}
    // No depth test, blending or culling, and nothing bound.
    void SetDefaultState();
    // Waits for the GPU.
    void Finish();

    const gpu_stats& GetStats() const { return fStats; }
    void Print() const;

    // For the device.
    void OnResourceCreated() { ++fStats.fCreated; }
    void OnResourceDeleted(gpu_resource* resource);

    // The pending state. A name that is not registered leaves its slot as it is.

    // A backbuffer and a target array exclude each other.
    void SetBackbuffer(gpu_backbuffer* backbuffer);
    void SetTarget(gpu_target_array* target);
    void SetMaterial(gpu_material* material) { Top().fMaterial = material; }
    void SetDepthState(gpu_depth_state* state) { Top().fDepthState = state; }
    void SetBlendState(gpu_blend_state* state) { Top().fBlendState = state; }
    void SetPolygonState(gpu_polygon_state* state) { Top().fPolygonState = state; }
    void SetVertexArray(gpu_vertex_array* array) { Top().fVertexArray = array; }
    void SetCamera(gpu_camera* camera) { Top().fCamera = camera; }
    void SetMaterial(const gpu_tag& name);
    void SetDepthState(const gpu_tag& name);
    void SetBlendState(const gpu_tag& name);
    void SetPolygonState(const gpu_tag& name);

    // The stack has seven levels. A push or pop past an end moves nothing but is counted, so that pairs still match.
    void PushState();
    void PopState();

    const gpu_context_state& Pending() const { return fStack[TopIndex()]; }
    const gpu_context_state& Applied() const { return fApplied; }

    // Applying it: gpu_context_commit.cpp and gpu_context_params.cpp

    // An unchanged material has its parameters uploaded and bound again.
    void Commit();
    void Bind(gpu_resource* resource, bool bind);
    void BindProgramParams(gpu_program* program, bool bind);
    // Copies in what the vertex shader of the material "Shared" has: the camera's matrices and the frame's values.
    void ApplySharedParams(gpu_param_block& params);
    void ApplySharedParamsToProgram(gpu_program* program);

    // Pixels: gpu_context_pixels.cpp

    // Of the applied target, not the pending one; 0 x 0 without any.
    void GetTargetSize(uint32_t* width, uint32_t* height) const;
    void Clear(uint32_t mask);
    // Answers the number of whole primitives, and draws them unless vertices are left over. Without a material or the
    // device's dynamic vertex array, or when the geometry does not fit it, the answer is 0.
    int32_t Draw(gpu_geom_type type, const std::vector<gpu_draw_vertex>& vertices,
                 const std::vector<uint16_t>* indices);
    // 0 for a type that the context does not draw.
    static uint32_t VerticesPerPrimitive(gpu_geom_type type);
    gpu_draw& GetDraw() { return fDraw; }
    // Copies pixels of the pending target to dst's data and says whether it did. Its row bytes are taken as signed:
    // positive stores the bottom row first, negative the top row.
    bool ReadTarget(const gpu_rect& rect, gpu_mip_data* dst);

    // Profiling: gpu_context_profiling.cpp

    void InitProfiling();
    bool IsProfiling() const { return fProfiling; }
    // True when the event wants an EndEvent.
    [[gnu::format(printf, 2, 3)]] bool BeginEvent(const char* format, ...);
    void EndEvent();
    [[gnu::format(printf, 2, 3)]] bool SetMarker(const char* format, ...);

private:
    static constexpr int32_t kStackLevels = 7;

    size_t TopIndex() const;
    gpu_context_state& Top() { return fStack[TopIndex()]; }

    void CommitTargets();
    void CommitCamera();
    void CommitMaterial();
    template <typename T>
    void CommitSlot(gpu_slot<T> gpu_context_state::*slot);
    void WriteSharedParams(gpu_camera& camera);
    gpu_program* GetSharedProgram() const;

    void BindDX(gpu_resource& resource);
    void UnbindDX(gpu_resource_type type);
    void BindTargetDX(const gpu_target_array& target);
    void BindVertexArrayDX(const gpu_vertex_array& array);
    void BindParamsDX(const gpu_param_block& params, d3d11::ShaderStage stage, bool bind);
    void SetViewportDX(const gpu_rect& viewport, const gpu_rect* scissor);
    void SetGeomTypeDX(gpu_geom_type type);

    gpu_stats fStats;
    int64_t fFrameCounter = 0;
    gpu_context_state fApplied;
    std::array<gpu_context_state, kStackLevels> fStack;
    int32_t fStackDepth = 0; // pushes less pops, which may lie outside the stack
    gpu_draw fDraw{*this};
    bool fProfiling = false;
    gpu_device* fDevice = nullptr;
    d3d11::ComPtr<d3d11::ID3D11DeviceContext> fContextDX;
};

// Ends an event with its scope. The context may be null.
class gpu_event_scope {
public:
    explicit gpu_event_scope(gpu_context* context) : fContext(context) {}
    gpu_event_scope(const gpu_event_scope&) = delete;
    gpu_event_scope& operator=(const gpu_event_scope&) = delete;
    ~gpu_event_scope();

private:
    gpu_context* fContext;
};

} // namespace NuvexaIF
