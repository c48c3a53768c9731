/*
 * Turns a polygon description into a Direct3D rasterizer description, or prints it, through two
 * tables indexed by enumerator. Their rows must keep the order of the enumerations. A value past
 * the end reads the first row, so an unknown cull mode acts as None.
 */
#include "GPUDevice/resources/gpu_polygon_state.h"

namespace NuvexaIF {
namespace {

using d3d11::CullMode;
using d3d11::FillMode;

constexpr gpu_enum_row<CullMode> kCullModes[] = {
    {"None", CullMode::kNone}, {"Back", CullMode::kBack}, {"Front", CullMode::kFront}};
constexpr gpu_enum_row<FillMode> kFillModes[] = {{"Solid", FillMode::kSolid}, {"Line", FillMode::kWireframe}};

} // namespace

d3d11::RasterizerDesc gpu_polygon_desc::ToDX() const
{
    return {.fillMode = RowOf(kFillModes, fFill).fValueDX,
            .cullMode = RowOf(kCullModes, fCull).fValueDX,
            .scissorEnable = true};
}

void gpu_polygon_desc::Print() const
{
    GPU_PRINT(" cull:%s  fill:%s\n", RowOf(kCullModes, fCull).fName, RowOf(kFillModes, fFill).fName);
}

} // namespace NuvexaIF
