/*
 * Translates a sampler description into its Direct3D form and prints it. The separate minification
 * and magnification filters are merged into one Direct3D filter by table, and anisotropic
 * filtering may then replace that choice. The tables are indexed by enumerator, and RowOf reads
 * the first row for a value out of range.
 */
#include "GPUDevice/resources/gpu_sampler_state.h"

#include <algorithm>

namespace NuvexaIF {
namespace {

using d3d11::AddressMode;
using d3d11::Filter;

constexpr const char* kFilterNames[] = {"Point", "Linear", "Mip"};

// By minification filter.
constexpr Filter kPointMagnified[] = {Filter::kMinMagMipPoint, Filter::kMinLinearMagMipPoint,
                                      Filter::kMinLinearMagMipPoint};
constexpr Filter kLinearMagnified[] = {Filter::kMinPointMagLinearMipPoint, Filter::kMinMagLinearMipPoint,
                                       Filter::kMinMagMipLinear};

constexpr gpu_enum_row<AddressMode> kAddressModes[] = {
    {"Clamp", AddressMode::kClamp},
    {"Wrap", AddressMode::kWrap},
    {"Mirror", AddressMode::kMirror},
    {"Border", AddressMode::kBorder},
};

} // namespace

d3d11::SamplerDesc gpu_sampler_desc::ToDX(uint32_t anisotropyLimit) const
{
    d3d11::SamplerDesc desc;
    // Magnification picks the table and minification the row. Linear for both gives
    // kMinMagLinearMipPoint. A magnification filter of Mip counts as linear.
    desc.filter = RowOf(fMagFilter == gpu_filter::Point ? kPointMagnified : kLinearMagnified, fMinFilter);
    std::ranges::transform(fAddress, desc.address.begin(),
                           [](auto mode) { return RowOf(kAddressModes, mode).fValueDX; });

    const uint32_t anisotropy = std::min(fMaxAnisotropy, anisotropyLimit);
    // Only the fully linear filter is upgraded. A request for 16 under a limit of 8 becomes 8,
    // while a limit of 1 leaves the filter linear.
    if (anisotropy > 1 && desc.filter == Filter::kMinMagMipLinear) {
        desc.filter = Filter::kAnisotropic;
        desc.maxAnisotropy = anisotropy;
    }
    return desc;
}

void gpu_sampler_desc::Print() const
{
    const auto address = [this](size_t axis) { return RowOf(kAddressModes, fAddress[axis]).fName; };
    GPU_PRINT(" flt:%s %s  addr:%s %s %s  ani:%d\n", RowOf(kFilterNames, fMinFilter), RowOf(kFilterNames, fMagFilter),
              address(0), address(1), address(2), fMaxAnisotropy);
}

} // namespace NuvexaIF
