#pragma once

#include "engine/ColorTable.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace NuvexaIF {

// The colour lookup that is applied to video: up to two colour tables composed into one grid. The
// grid never changes after Create, so any number of threads may apply it at once.
class NXInterpolator {
public:
    // One point more than a colour table has, so that interpolating at 1.0 needs no bounds test.
    static constexpr int kPointsPerAxis = ColorTable::kPointsPerAxis + 1;
    static constexpr int kPointCount = kPointsPerAxis * kPointsPerAxis * kPointsPerAxis;
    static constexpr int kBGRA8RowPitch = kPointsPerAxis * 4;
    static constexpr int kBGRA8SlicePitch = kPointsPerAxis * kBGRA8RowPitch;

    // Maps a colour through inFirst and then through inSecond. Either may be null.
    static std::shared_ptr<NXInterpolator> Create(const ColorTableRef& inFirst, const ColorTableRef& inSecond);

    // For make_shared; the tables are copied into the grid and not kept.
    NXInterpolator(const ColorTable* inFirst, const ColorTable* inSecond);
    ~NXInterpolator();

    // Recolours 8-bit or float BGRA pixels in place and keeps their alpha; other depths are left alone. Returns when
    // done; the work is shared out over half the processors.
    void ApplyToPixels(void* ioPixels, std::size_t inByteCount, NXChannelBitDepth inDepth) const;

    // True when the lookup changes no colour, so that a device may skip it.
    bool IsIdentity() const { return mTables == nullptr; }

    // The grid as a volume texture: x is red, y green and z blue. The identity when nothing changes.
    const std::uint8_t* GetBGRA8Table() const;

private:
    struct Tables;

    std::unique_ptr<const Tables> mTables;
};

} // namespace NuvexaIF
