/*
 * Subtracts one set of counters from another and prints the result; taking an earlier snapshot
 * from a later one leaves what happened in between.
 */
#include "GPUDevice/context/gpu_stats.h"

#include "GPUDevice/base/gpu_log.h"

#include <cinttypes>

namespace NuvexaIF {

// The frame number is subtracted too, so a difference holds a number of frames there.
gpu_stats& gpu_stats::operator-=(const gpu_stats& other)
{
    fFrame -= other.fFrame;
    fDraws -= other.fDraws;
    fVertices -= other.fVertices;
    fPrimitives -= other.fPrimitives;
    fFinishes -= other.fFinishes;
    fCreated -= other.fCreated;
    fDeleted -= other.fDeleted;
    return *this;
}

void gpu_stats::Print() const
{
    GPU_PRINT(" P/V/D %" PRId64 "/%" PRId64 "/%" PRId64 "\n", fPrimitives, fVertices, fDraws);
    GPU_PRINT(" F/C/D %" PRId64 "/%" PRId64 "/%" PRId64 "\n", fFinishes, fCreated, fDeleted);
}

void gpu_stats::PrintFrame() const
{
    GPU_PRINT("F/D %" PRId64 "/%" PRId64 "\n", fFrame, fDraws);
}

} // namespace NuvexaIF
