#pragma once

#include "GPUDevice/base/gpu_log.h"
#include "GPUDevice/base/gpu_ref.h"
#include "GPUDevice/base/gpu_tags.h"
#include "platform/d3d11/D3D11.h"

#include <memory>

namespace NuvexaIF {

class gpu_device;

enum class gpu_resource_type : uint32_t {
    Buffer,
    BufferDecl,
    VertexArray,
    Texture,
    Shader,
    Program,
    Material,
    TextureFormat,
    TargetArray,
    Backbuffer,
    DepthState,
    PolygonState,
    BlendState,
    SamplerState,
    Query,
};
inline constexpr size_t kNumResourceTypes = static_cast<size_t>(gpu_resource_type::Query) + 1;

// Logs an error for a value outside the enumeration.
bool CheckResourceType(gpu_resource_type type);

enum gpu_create_flags : uint32_t {
    kCreateReadCPU = 0x2,      // a staging resource; must be the only flag
    kCreateWriteCPU = 0x4,     // a dynamic resource
    kCreateTarget = 0x8,       // a colour or depth-stencil target
    kCreateMips = 0x20,        // a full mip chain
    kCreateAutoGenMips = 0x40, // a chain that the GPU fills after each update
};

// Logs an error when kCreateReadCPU has company.
bool CheckCreateFlags(uint32_t flags);
d3d11::Usage GetUsageDX(uint32_t flags);

// A named object that a device keeps in the registry of its type. It may outlive the device.
class gpu_resource : public gpu_ref {
public:
    ~gpu_resource() override;

    void Init(const gpu_tag& name, gpu_resource_type type, uint32_t size, gpu_device* device);

    virtual void Print() const;
    // Hands the resource to the device's context.
    virtual void Bind(bool bind);
    // The Direct3D object behind the resource, for the types that have one.
    virtual d3d11::ID3D11DeviceChild* GetDeviceChildDX() const;

    const gpu_tag& Name() const { return fName; }
    gpu_resource_type Type() const { return fType; }
    const char* TypeName() const;
    // The bytes charged to the device's memory accounting.
    uint32_t Size() const { return fSize; }

private:
    gpu_tag fName;
    gpu_resource_type fType = gpu_resource_type::Buffer;
    uint32_t fSize = 0;
    std::weak_ptr<gpu_device> fDevice;
};

// Dumps a name as the value of fName.
void PrintName(const gpu_tag& name);

// Dumps a member under its name: any object with a Print, or null.
template <typename T>
void PrintMember(const char* name, const T* member)
{
    if (!member) {
        GPU_PRINT(" %s = NULL\n", name);
        return;
    }
    GPU_PRINT(" %s\n", name);
    member->Print();
}

} // namespace NuvexaIF
