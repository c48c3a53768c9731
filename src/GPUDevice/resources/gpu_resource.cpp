/*
 * Gives a resource its name, type, charged size and a weak link to its device. Through that link a
 * dying resource reports itself to the device and a bind reaches the device's context; both do
 * nothing once the device is gone. The free functions check types and creation flags and choose
 * the Direct3D usage.
 */
#include "GPUDevice/resources/gpu_resource.h"

#include "GPUDevice/context/gpu_context.h"
#include "GPUDevice/device/gpu_device.h"

namespace NuvexaIF {

bool CheckResourceType(gpu_resource_type type)
{
    if (static_cast<size_t>(type) < kNumResourceTypes)
        return true;
    GPU_ERROR("unknown rsrc type\n");
    return false;
}

bool CheckCreateFlags(uint32_t flags)
{
    // 0x2 alone passes and 0x2 | 0x4 fails. Flags without kCreateReadCPU pass whatever they are.
    if (!(flags & kCreateReadCPU) || flags == kCreateReadCPU)
        return true;
    GPU_ERROR("ReadCPU flag must be only create flag\n");
    return false;
}

d3d11::Usage GetUsageDX(uint32_t flags)
{
    // Writing is tested first, so it would win over reading if both flags were set.
    if (flags & kCreateWriteCPU)
        return d3d11::Usage::kDynamic;
    return flags & kCreateReadCPU ? d3d11::Usage::kStaging : d3d11::Usage::kDefault;
}

gpu_resource::~gpu_resource()
{
    // The lock keeps the device alive during the call. The derived part of the resource is already
    // destroyed here, so the device can rely only on the members of the base classes.
    if (const auto device = fDevice.lock())
        device->OnResourceDeleted(this);
}

void gpu_resource::Init(const gpu_tag& name, gpu_resource_type type, uint32_t size, gpu_device* device)
{
    fName = name;
    fType = type;
    fSize = size;
    fDevice = device->GetWeakLink();
}

void gpu_resource::Print() const
{
    GPU_PRINT("%s %s size:%d refs:%d\n", TypeName(), fName.Text(), fSize, RefCount());
}

void gpu_resource::Bind(bool bind)
{
    if (const auto device = fDevice.lock(); device && device->GetContext())
        device->GetContext()->Bind(this, bind);
}

d3d11::ID3D11DeviceChild* gpu_resource::GetDeviceChildDX() const
{
    GPU_INFO("unknown rsrc type\n");
    return nullptr;
}

const char* gpu_resource::TypeName() const
{
    // Indexed by gpu_resource_type, so a new type needs its name at the same position.
    static constexpr const char* kNames[kNumResourceTypes] = {
        "Buffer",     "BufferDecl",   "VertexArray",   "Texture",      "Shader",
        "Program",    "Material",     "TextureFormat", "TargetArray",  "Backbuffer",
        "DepthState", "PolygonState", "BlendState",    "SamplerState", "Query",
    };
    return CheckResourceType(fType) ? kNames[static_cast<size_t>(fType)] : "";
}

void PrintName(const gpu_tag& name)
{
    GPU_PRINT(" %s = %s\n", "fName", name.Text());
}

} // namespace NuvexaIF
