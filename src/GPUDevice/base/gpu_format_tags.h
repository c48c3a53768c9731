/*
 * Interns a name for each texture format and pairs the names that Direct3D has with their
 * DXGI_FORMAT. Tags compare by address, so a format is matched without comparing text. The table
 * copies its tags from the variables above it, which therefore have to be initialised first and
 * must stay defined before it.
 */
#pragma once

#include "GPUDevice/base/gpu_tags.h"
#include "platform/d3d11/DXGI.h"

namespace NuvexaIF {

// Names of the texture formats: "u" is unsigned normalised, "f" floating point, "D" depth and "S8" stencil.
inline const gpu_tag gFmtR8u = "FmtR8u";
inline const gpu_tag gFmtR16u = "FmtR16u";
inline const gpu_tag gFmtR16f = "FmtR16f";
inline const gpu_tag gFmtR32f = "FmtR32f";
inline const gpu_tag gFmtRG8u = "FmtRG8u";
inline const gpu_tag gFmtRG16u = "FmtRG16u";
inline const gpu_tag gFmtRG16f = "FmtRG16f";
inline const gpu_tag gFmtRG32f = "FmtRG32f";
// Of the three-channel names, just FmtRGB32f has a row in the table; this one and the two 16-bit
// ones have none, so a search for them must expect to find nothing.
inline const gpu_tag gFmtRGB8u = "FmtRGB8u";
inline const gpu_tag gFmtRGB16u = "FmtRGB16u";
inline const gpu_tag gFmtRGB16f = "FmtRGB16f";
inline const gpu_tag gFmtRGB32f = "FmtRGB32f";
// Differs from FmtRGBA8u in byte order: blue comes first in memory here, red there.
inline const gpu_tag gFmtBGRA8u = "FmtBGRA8u";
inline const gpu_tag gFmtRGBA8u = "FmtRGBA8u";
inline const gpu_tag gFmtRGBA16u = "FmtRGBA16u";
inline const gpu_tag gFmtRGBA16f = "FmtRGBA16f";
inline const gpu_tag gFmtRGBA32f = "FmtRGBA32f";
inline const gpu_tag gFmtD16u = "FmtD16u";
inline const gpu_tag gFmtD24S8u = "FmtD24S8u";
// Laid out like FmtRGBA8u, but the hardware converts the colour channels between sRGB and linear
// when it reads and writes; alpha stays linear.
inline const gpu_tag gFmtSRGBA8u = "FmtSRGBA8u";
// This name and the two after it have no row in the table either.
inline const gpu_tag gFmtRGBA4u = "FmtRGBA4u";
inline const gpu_tag gFmtRGBA5551u = "FmtRGBA5551u";
inline const gpu_tag gFmtRGB565u = "FmtRGB565u";

struct gpu_platform_format {
    gpu_tag fName;
    d3d11::DXGI_FORMAT fFormat = d3d11::DXGI_FORMAT_UNKNOWN;
};

// The formats that Direct3D has.
inline const gpu_platform_format gFormatTableDX[] = {
    {gFmtR8u, d3d11::DXGI_FORMAT_R8_UNORM},
    {gFmtR16u, d3d11::DXGI_FORMAT_R16_UNORM},
    {gFmtR16f, d3d11::DXGI_FORMAT_R16_FLOAT},
    {gFmtR32f, d3d11::DXGI_FORMAT_R32_FLOAT},
    {gFmtRG8u, d3d11::DXGI_FORMAT_R8G8_UNORM},
    {gFmtRG16u, d3d11::DXGI_FORMAT_R16G16_UNORM},
    {gFmtRG16f, d3d11::DXGI_FORMAT_R16G16_FLOAT},
    {gFmtRG32f, d3d11::DXGI_FORMAT_R32G32_FLOAT},
    {gFmtRGB32f, d3d11::DXGI_FORMAT_R32G32B32_FLOAT},
    {gFmtBGRA8u, d3d11::DXGI_FORMAT_B8G8R8A8_UNORM},
    {gFmtRGBA8u, d3d11::DXGI_FORMAT_R8G8B8A8_UNORM},
    {gFmtRGBA16u, d3d11::DXGI_FORMAT_R16G16B16A16_UNORM},
    {gFmtRGBA16f, d3d11::DXGI_FORMAT_R16G16B16A16_FLOAT},
    {gFmtRGBA32f, d3d11::DXGI_FORMAT_R32G32B32A32_FLOAT},
    {gFmtD16u, d3d11::DXGI_FORMAT_D16_UNORM},
    {gFmtD24S8u, d3d11::DXGI_FORMAT_D24_UNORM_S8_UINT},
    {gFmtSRGBA8u, d3d11::DXGI_FORMAT_R8G8B8A8_UNORM_SRGB},
};

} // namespace NuvexaIF
