#pragma once

#include "GPUDevice/math/gpu_camera.h"
#include "GPUDevice/resources/gpu_backbuffer.h"
#include "GPUDevice/resources/gpu_blend_state.h"
#include "GPUDevice/resources/gpu_depth_state.h"
#include "GPUDevice/resources/gpu_material.h"
#include "GPUDevice/resources/gpu_polygon_state.h"
#include "GPUDevice/resources/gpu_target_array.h"
#include "GPUDevice/resources/gpu_vertex_array.h"

namespace NuvexaIF {

// A borrowed resource of one type that can also be reached without knowing the type.
template <typename T>
struct gpu_slot {
    gpu_slot& operator=(T* resource)
    {
        fResource = resource;
        return *this;
    }
    T* Get() const { return static_cast<T*>(fResource); }
    T* operator->() const { return Get(); }
    operator T*() const { return Get(); }

    gpu_resource* fResource = nullptr;
};

// Everything that a draw depends on. Nothing is owned; the context empties the slots of a resource that dies.
struct gpu_context_state {
    // Null for the types that have no slot.
    gpu_resource** GetResourceAddrByType(gpu_resource_type type);
    void Print() const;

    gpu_slot<gpu_backbuffer> fBackbuffer;
    gpu_slot<gpu_target_array> fTarget;
    gpu_slot<gpu_material> fMaterial;
    gpu_slot<gpu_depth_state> fDepthState;
    gpu_slot<gpu_blend_state> fBlendState;
    gpu_slot<gpu_polygon_state> fPolygonState;
    gpu_slot<gpu_vertex_array> fVertexArray;
    gpu_camera* fCamera = nullptr; // its owner keeps it alive while it is pending
};

} // namespace NuvexaIF
