/*
 * Looks after the lifetime of resources: the creation and deletion hooks pass each event to the
 * context, if there is one, and to the memory totals, while purges and Cleanup drop references
 * held by the registries.
 */
#include "GPUDevice/device/gpu_device.h"

#include "GPUDevice/context/gpu_context.h"

namespace NuvexaIF {

using enum gpu_resource_type;

// The deleter does nothing, so this shared pointer cannot free the device; it only gives weak
// links something to expire with.
gpu_device::gpu_device() : fLink(this, [](gpu_device*) {}) {}

gpu_device::~gpu_device()
{
    // Done before the members are destroyed, so weak links have expired by the time the registries
    // release their resources.
    fLink.reset();
}

void gpu_device::OnResourceCreated(gpu_resource* resource)
{
    if (fContext)
        fContext->OnResourceCreated();
    if (fOptions.fVerbose)
        GPU_INFO("Create %s %s %d\n", resource->TypeName(), resource->Name().Text(), resource->Size());
    fMemory.TrackMemory(resource, +1);
}

void gpu_device::OnResourceDeleted(gpu_resource* resource)
{
    if (fContext)
        fContext->OnResourceDeleted(resource);
    if (fOptions.fVerbose)
        GPU_INFO("Delete %s %s %d\n", resource->TypeName(), resource->Name().Text(), resource->Size());
    fMemory.TrackMemory(resource, -1);
}

void gpu_device::AddDefaultResource(gpu_resource* resource)
{
    if (resource)
        fDefaultResources.emplace_back(resource);
    else
        GPU_ERROR("failed to create resource\n");
}

void gpu_device::PurgeResources(gpu_resource_type type)
{
    if (CheckResourceType(type))
        std::erase_if(RegistryOf(type), [](const auto& entry) { return entry.second->RefCount() == 1; });
}

void gpu_device::PurgeAllResources()
{
    gpu_memory freed = fMemory;
    // A part can be purged only once its holder is gone: with TargetArray before Texture, textures
    // held only by a purged target go in the same pass.
    for (const auto type : {Buffer, VertexArray, BufferDecl, Material, Program, Shader, TargetArray, Backbuffer,
                            Texture, TextureFormat, DepthState, PolygonState, BlendState, SamplerState, Query})
        PurgeResources(type);
    freed -= fMemory;
    freed.Print();
}

void gpu_device::ReleaseInternalRef(gpu_resource* resource)
{
    // The name is copied so that the key outlives the resource, which this erase may destroy.
    if (resource && CheckResourceType(resource->Type()))
        RegistryOf(resource->Type()).erase(gpu_tag(resource->Name()));
}

void gpu_device::Cleanup()
{
    fDynamicDraw = nullptr;
    fReadbackTexture = nullptr;
    fDefaultResources.clear();
    for (const auto type : {Buffer, VertexArray, BufferDecl, Material, Program, Shader, Texture, TargetArray,
                            Backbuffer, TextureFormat, DepthState, PolygonState, BlendState, SamplerState})
        RegistryOf(type).clear();
    fSyncQuery = nullptr;
    fMemory.Print();
}

void gpu_device::BeginFrame()
{
    // The frame's first append then lands at offset 0, which AppendBufferData maps with discard.
    if (fDynamicDraw) {
        fDynamicDraw->fVertexBuffer->fUsed = 0;
        fDynamicDraw->fIndexBuffer->fUsed = 0;
    }
    fMemory.fFrameTotal = 0;
}

} // namespace NuvexaIF
