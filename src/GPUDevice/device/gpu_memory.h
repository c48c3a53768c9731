#pragma once

#include <cstdint>

namespace NuvexaIF {

class gpu_resource;

// The bytes that a device's resources are charged.
struct gpu_memory {
    // The sign is +1 for a resource that is made and -1 for one that is destroyed.
    void TrackMemory(const gpu_resource* resource, int32_t sign);
    gpu_memory& operator-=(const gpu_memory& other);
    void Print() const;

    int64_t fGeometry = 0;
    int64_t fTextures = 0;
    int64_t fMaterials = 0;
    int64_t fOther = 0;
    int64_t fTotal = 0;
    int64_t fFrameTotal = 0; // since the frame began
    int64_t fPeakTotal = 0;
    int64_t fPeakFrameTotal = 0;
};

} // namespace NuvexaIF
