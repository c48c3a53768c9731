#pragma once

#include "platform/d3d11/D3D11.h"
#include "platform/d3d11/gl/GLName.h"

namespace d3d11 {

// What the context does alike to buffers and textures.
class Resource : public ID3D11Resource {
public:
    virtual std::optional<MappedSubresource> Map(uint32_t inSubresource, MapType inType) = 0;
    virtual void Unmap(uint32_t inSubresource) = 0;
    virtual void Update(uint32_t inSubresource, const Box& inBox, const void* inData, uint32_t inRowPitch,
                        uint32_t inDepthPitch) = 0;

protected:
    static bool CanMap(Usage inUsage, MapType inType)
    {
        return inUsage == (inType == MapType::kRead ? Usage::kStaging : Usage::kDynamic);
    }
};

} // namespace d3d11
