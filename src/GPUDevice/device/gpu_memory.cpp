#include "GPUDevice/device/gpu_memory.h"

#include "GPUDevice/resources/gpu_resource.h"

#include <algorithm>
#include <cinttypes>

namespace NuvexaIF {
namespace {

int64_t gpu_memory::*CategoryOf(gpu_resource_type type)
{
    switch (type) {
        using enum gpu_resource_type;
    case Buffer:
    case BufferDecl:
    case VertexArray:
        return &gpu_memory::fGeometry;
    case Texture:
    case TargetArray:
    case Backbuffer:
        return &gpu_memory::fTextures;
    case Shader:
    case Program:
    case Material:
        return &gpu_memory::fMaterials;
    default:
        return &gpu_memory::fOther;
    }
}

} // namespace

void gpu_memory::TrackMemory(const gpu_resource* resource, int32_t sign)
{
    const int64_t bytes = int64_t{resource->Size()} * sign;
    fTotal += bytes;
    fFrameTotal += bytes;
    if (sign > 0) {
        fPeakTotal = std::max(fPeakTotal, fTotal);
        fPeakFrameTotal = std::max(fPeakFrameTotal, fFrameTotal);
    }
    if (CheckResourceType(resource->Type()))
        this->*CategoryOf(resource->Type()) += bytes;
}

gpu_memory& gpu_memory::operator-=(const gpu_memory& other)
{
    fGeometry -= other.fGeometry;
    fTextures -= other.fTextures;
    fMaterials -= other.fMaterials;
    fOther -= other.fOther;
    fTotal -= other.fTotal;
    fFrameTotal -= other.fFrameTotal;
    fPeakTotal -= other.fPeakTotal;
    fPeakFrameTotal -= other.fPeakFrameTotal;
    return *this;
}

void gpu_memory::Print() const
{
    GPU_PRINT("Memory\n");
    GPU_PRINT(" TEX %" PRId64 ", GEO %" PRId64 ", MAT %" PRId64 ", MISC %" PRId64 ", TOT %" PRId64 " KB\n",
              fTextures / 1024, fGeometry / 1024, fMaterials / 1024, fOther / 1024, fTotal / 1024);
}

} // namespace NuvexaIF
