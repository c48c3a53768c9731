/*
 * Turns the difference between the pending state, Top(), and the applied state, fApplied, into
 * Direct3D calls. Commit goes through the parts in a fixed order and skips slots and cameras that
 * have not changed, while program parameters and the viewport used without a camera are sent on
 * every commit. Slots pass through Bind, which records the change in fApplied and hands over to
 * BindDX or UnbindDX. Targets come before the camera, which may need the applied target's size,
 * and the camera comes before the material, whose program copies the shared parameters that the
 * camera has written.
 */
#include "GPUDevice/context/gpu_context.h"
#include "GPUDevice/device/gpu_device.h"

namespace NuvexaIF {

// Compares by pointer, so edits inside an object that stays applied cause no rebinding here. Going
// from A to B unbinds A first, because Bind expects an empty slot for B; going from A to null ends
// after the unbinding.
template <typename T>
void gpu_context::CommitSlot(gpu_slot<T> gpu_context_state::*slot)
{
    T* const applied = fApplied.*slot;
    T* const pending = Top().*slot;
    if (applied == pending)
        return;
    if (applied)
        Bind(applied, false);
    if (pending)
        Bind(pending, true);
}

void gpu_context::Commit()
{
    CommitTargets();
    CommitCamera();
    CommitSlot(&gpu_context_state::fVertexArray);
    CommitMaterial();
    CommitSlot(&gpu_context_state::fDepthState);
    CommitSlot(&gpu_context_state::fBlendState);
    CommitSlot(&gpu_context_state::fPolygonState);
}

// Both slots stand for the same Direct3D binding, so the one that is being left goes first.
void gpu_context::CommitTargets()
{
    // UnbindDX clears the render targets for either type. If the new target were bound before the
    // backbuffer is left, that unbinding would remove it again and leave no output.
    if (Top().fTarget) {
        CommitSlot(&gpu_context_state::fBackbuffer);
        CommitSlot(&gpu_context_state::fTarget);
        Top().fTarget->fChanged = false;
    } else {
        CommitSlot(&gpu_context_state::fTarget);
        CommitSlot(&gpu_context_state::fBackbuffer);
    }
}

void gpu_context::CommitCamera()
{
    gpu_camera* const camera = Top().fCamera;
    // A null camera does not take this exit, so the default viewport follows the applied target
    // from one commit to the next.
    if (camera && camera == fApplied.fCamera && !camera->fChanged)
        return;

    fApplied.fCamera = camera;
    if (camera) {
        SetViewportDX(camera->fViewport, &camera->fScissor);
        WriteSharedParams(*camera);
    } else {
        uint32_t width = 0, height = 0;
        GetTargetSize(&width, &height);
        SetViewportDX({0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)}, nullptr);
    }
}

void gpu_context::CommitMaterial()
{
    const auto programOf = [](gpu_material* material) { return material ? material->fProgram.Get() : nullptr; };
    // Programs are compared rather than materials, so two materials with one program keep their
    // shaders bound. The applied program has to be read before fApplied.fMaterial is overwritten;
    // that slot is written directly because Bind is given the program.
    gpu_program* const applied = programOf(fApplied.fMaterial);
    gpu_program* const pending = programOf(Top().fMaterial);
    fApplied.fMaterial = Top().fMaterial;

    if (applied && applied != pending) {
        Bind(applied, false);
        // Unbinding the shaders leaves their buffers, samplers and views in place, so these are
        // emptied separately.
        BindProgramParams(applied, false);
    }
    if (pending) {
        if (pending != applied)
            Bind(pending, true);
        // Runs for an unchanged program too, since parameter values can change while the pointers
        // stay the same.
        BindProgramParams(pending, true);
    }
}

void gpu_context::Bind(gpu_resource* resource, bool bind)
{
    gpu_assert(resource != nullptr, "must be non-null to bind/unbind\n");
    if (!resource)
        return;

    // Binding needs an empty slot and unbinding a filled one. Programs and queries have no slot,
    // so for them nothing is checked or recorded.
    if (gpu_resource** const slot = fApplied.GetResourceAddrByType(resource->Type())) {
        gpu_assert(bind == (*slot == nullptr), bind ? "rsrc already bound for bind\n" : "rsrc not bound for un-bind\n");
        *slot = bind ? resource : nullptr;
    }

    // A query ends through its own object, which UnbindDX could not reach from the type alone.
    if (bind)
        BindDX(*resource);
    else if (resource->Type() == gpu_resource_type::Query)
        fContextDX->End(*static_cast<gpu_query*>(resource)->fQueryDX);
    else
        UnbindDX(resource->Type());
}

void gpu_context::BindDX(gpu_resource& resource)
{
    switch (resource.Type()) {
        using enum gpu_resource_type;
    case VertexArray:
        BindVertexArrayDX(static_cast<gpu_vertex_array&>(resource));
        break;
    case TargetArray:
        BindTargetDX(static_cast<gpu_target_array&>(resource));
        break;
    case Backbuffer:
        fContextDX->OMSetRenderTargets({&static_cast<gpu_backbuffer&>(resource).fTargetViewDX, 1}, nullptr);
        break;
    case Program:
        static_cast<gpu_program&>(resource).ForEachStage([this](const gpu_shader& shader, d3d11::ShaderStage stage) {
            gpu_assert(GetStageDX(shader.fKind) == stage, "wrong shader type\n");
            fContextDX->SetShader(stage, shader.fShaderDX);
        });
        break;
    case DepthState: {
        const auto& state = static_cast<gpu_depth_state&>(resource);
        fContextDX->OMSetDepthStencilState(state.fStateDX, state.fDesc.fStencilRef);
        break;
    }
    case BlendState:
        fContextDX->OMSetBlendState(static_cast<gpu_blend_state&>(resource).fStateDX);
        break;
    case PolygonState:
        fContextDX->RSSetState(static_cast<gpu_polygon_state&>(resource).fStateDX);
        break;
    case Query: {
        // An event or a timestamp marks a moment, so it only has an end.
        const auto& query = static_cast<gpu_query&>(resource);
        if (query.fQueryType != gpu_query_type::Event && query.fQueryType != gpu_query_type::Timestamp)
            fContextDX->Begin(*query.fQueryDX);
        break;
    }
    default:
        break;
    }
}

// Needs only the type, so that it also serves a resource that is being destroyed.
void gpu_context::UnbindDX(gpu_resource_type type)
{
    switch (type) {
        using enum gpu_resource_type;
    case VertexArray:
        fContextDX->IASetInputLayout(nullptr);
        fContextDX->IASetVertexBuffer(nullptr, 0);
        fContextDX->IASetIndexBuffer(nullptr, d3d11::DXGI_FORMAT_R16_UINT);
        break;
    case TargetArray:
    case Backbuffer:
        fContextDX->OMSetRenderTargets({}, nullptr);
        break;
    case Program:
        // The type does not tell which stages the program used, so all three are emptied.
        for (const auto stage : {d3d11::ShaderStage::kVertex, d3d11::ShaderStage::kPixel, d3d11::ShaderStage::kCompute})
            fContextDX->SetShader(stage, nullptr);
        break;
    case DepthState:
        fContextDX->OMSetDepthStencilState(nullptr, 0);
        break;
    case BlendState:
        fContextDX->OMSetBlendState(nullptr);
        break;
    case PolygonState:
        fContextDX->RSSetState(nullptr);
        break;
    default:
        break;
    }
}

void gpu_context::BindTargetDX(const gpu_target_array& target)
{
    // Slots without a colour stay null and the whole array is passed, so each colour keeps its
    // index and no view of an earlier target remains.
    std::array<d3d11::ComPtr<d3d11::ID3D11RenderTargetView>, gpu_target_array::kMaxColors> views;
    for (uint32_t i = 0; i < target.fNumColors; ++i) {
        if (const gpu_texture* const color = target.Color(i))
            views[i] = color->fTargetViewDX;
    }
    fContextDX->OMSetRenderTargets(views, target.fDepth ? target.fDepth->fDepthViewDX : nullptr);
}

void gpu_context::BindVertexArrayDX(const gpu_vertex_array& array)
{
    fContextDX->IASetInputLayout(array.fDecl->fLayoutDX);
    fContextDX->IASetVertexBuffer(array.fVertexBuffer->fBufferDX, array.fDecl->Size());
    // Without indices nothing is set here; unbinding the previous array has already cleared the
    // index buffer.
    if (const gpu_buffer* const indices = array.fIndexBuffer) {
        const bool isWide = indices->fElementSize == sizeof(uint32_t);
        fContextDX->IASetIndexBuffer(indices->fBufferDX,
                                     isWide ? d3d11::DXGI_FORMAT_R32_UINT : d3d11::DXGI_FORMAT_R16_UINT);
    }
}

void gpu_context::SetViewportDX(const gpu_rect& viewport, const gpu_rect* scissor)
{
    fContextDX->RSSetViewport(viewport);
    // Falling back to the viewport replaces the scissor of an earlier camera, which would
    // otherwise go on clipping.
    fContextDX->RSSetScissorRect(scissor ? *scissor : viewport);
}

} // namespace NuvexaIF
