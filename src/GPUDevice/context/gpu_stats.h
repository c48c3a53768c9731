#pragma once

#include <cstdint>

namespace NuvexaIF {

// What one frame did.
struct gpu_stats {
    void Reset() { *this = {}; }
    gpu_stats& operator-=(const gpu_stats& other);
    void Print() const;
    // The frame number and its draws on one line.
    void PrintFrame() const;

    int64_t fFrame = 0;
    int64_t fDraws = 0;
    int64_t fVertices = 0;
    int64_t fPrimitives = 0;
    int64_t fFinishes = 0;
    int64_t fCreated = 0;
    int64_t fDeleted = 0;
};

} // namespace NuvexaIF
