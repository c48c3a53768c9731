/*
 * Maps a resource type to its slot, so that code holding only a gpu_resource can read or replace
 * the entry, and prints the state.
 */
#include "GPUDevice/context/gpu_context_state.h"

namespace NuvexaIF {

gpu_resource** gpu_context_state::GetResourceAddrByType(gpu_resource_type type)
{
    switch (type) {
        using enum gpu_resource_type;
    case Backbuffer:
        // The address of the untyped pointer is handed out, so whoever stores through it must keep
        // to the slot's type; Get() casts without checking.
        return &fBackbuffer.fResource;
    case TargetArray:
        return &fTarget.fResource;
    case Material:
        return &fMaterial.fResource;
    case DepthState:
        return &fDepthState.fResource;
    case BlendState:
        return &fBlendState.fResource;
    case PolygonState:
        return &fPolygonState.fResource;
    case VertexArray:
        return &fVertexArray.fResource;
    default:
        // Types up to Query without a case, such as programs, are valid and just have no slot.
        if (type > Query)
            GPU_ERROR("unknown resource type\n");
        return nullptr;
    }
}

void gpu_context_state::Print() const
{
    PrintMember("fMaterial", fMaterial.Get());
    PrintMember("fDepthState", fDepthState.Get());
    PrintMember("fPolygonState", fPolygonState.Get());
    PrintMember("fBlendState", fBlendState.Get());
    PrintMember("fTarget", fTarget.Get());
    PrintMember("fBackbuffer", fBackbuffer.Get());
    PrintMember("fVertexArray", fVertexArray.Get());
    PrintMember("fCamera", fCamera);
}

} // namespace NuvexaIF
