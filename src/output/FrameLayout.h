#pragma once

#include "output/NXTextureContainer.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

// How a frame of any pixel format becomes textures, for every device that converts on the graphics card.
namespace NuvexaIF {

// The branches of shaders/VideoConversion.glsl.
enum class Conversion { kBGRA, kARGB, kVUYA, kVUYX, kUYVY, kYUYV, k420Field, k420Frame };

struct ConversionTraits {
    Conversion conversion;
    std::string_view macro; // selects the branch in the shader text
    int32_t bytesPerTexel;
    bool hasAlpha;
    bool allowsMipmaps; // averaging neighbours would mix the Cb and Cr of 4:2:2 texels
};

inline constexpr std::array<ConversionTraits, 8> kConversions{{
    {Conversion::kBGRA, "CONVERT_BGRA", 4, true, true},
    {Conversion::kARGB, "CONVERT_ARGB", 4, true, true},
    {Conversion::kVUYA, "CONVERT_VUYA", 4, true, true},
    {Conversion::kVUYX, "CONVERT_VUYX", 4, false, true},
    {Conversion::kUYVY, "CONVERT_UYVY", 2, false, false},
    {Conversion::kYUYV, "CONVERT_YUYV", 2, false, false},
    {Conversion::k420Field, "CONVERT_420_FIELD", 1, false, true},
    {Conversion::k420Frame, "CONVERT_420_FRAME", 1, false, true},
}};

constexpr const ConversionTraits& GetTraits(Conversion inConversion)
{
    return kConversions[static_cast<size_t>(inConversion)];
}

// The sampler of each plane, in the order of FrameLayout::planes.
inline constexpr std::array kPlaneSamplerNames{"videoTexture", "uTexture", "vTexture", "uAltFieldTexture",
                                               "vAltFieldTexture"};

// These map a component from 0..1 onto the centres of the first 15 of the lookup texture's 16 cells.
inline constexpr float kLookupScale = 0.875f;
inline constexpr float kLookupOffset = 0.03125f;

// RGB = the three rows times ((Y, Cb, Cr) + bias).
struct YUVMatrix {
    std::array<float, 3> red, green, blue, bias;
};

const YUVMatrix& GetYUVMatrix(tovikmediatypes::PixelFormat inFormat);

// The source of one texture.
struct FramePlane {
    // The bytes from its first texel to the end of its last; the last row need not be padded to the pitch.
    uint64_t GetExtent(int32_t inBytesPerTexel) const;
    bool operator==(const FramePlane&) const = default;

    uint64_t offset; // from the frame's first pixel
    int32_t width;
    int32_t height;
    uint64_t pitch; // a whole number of texels
};

struct FrameLayout {
    // The bytes that the planes take as tight textures.
    uint64_t GetTextureBytes() const;
    // The share of the first plane that the picture covers: a 4:2:2 plane of odd width ends in a whole pair.
    std::array<float, 2> GetNormalizedSize() const;
    // Frames of equal layout can take turns in the same textures.
    bool operator==(const FrameLayout&) const = default;

    Conversion conversion;
    std::vector<FramePlane> planes;
    int32_t width;  // of the picture shown, in pixels
    int32_t height; // the same, after a dropped field
    // Takes a position in the picture, from 0 to 1, to one in the 4:2:0 chroma planes, which at an odd size hold a
    // last sample that covers only one row or column of luma.
    std::array<float, 2> chromaScale{1, 1};
};

// Of an interlaced frame at full size only the first field is used, unless it is a 4:2:0 frame picture; a 4:2:0
// field picture then becomes a frame picture of that field. Formats without a conversion are read as BGRA. Nothing
// when a plane is empty or does not lie inside the frame's data.
std::optional<FrameLayout> ComputeFrameLayout(const LayerFrame& inFrame);

// Whether the plane's rows, at that many bytes to the texel, all lie inside the frame's data.
bool PlaneFitsFrame(const FramePlane& inPlane, int32_t inBytesPerTexel,
                    const tovikmediatypes::VideoFrameHeader& inHeader);

} // namespace NuvexaIF
