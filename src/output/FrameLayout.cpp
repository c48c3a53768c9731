#include "output/FrameLayout.h"

#include "libs/core/Trace.h"

#include <algorithm>

namespace NuvexaIF {
namespace {

using namespace tovikmediatypes;

// The full-range rows are the standard ones scaled by 255/256.
constexpr YUVMatrix kBT601Full{
    {1, 0, 1.39652348f}, {1, -0.342792958f, -0.71134764f}, {1, 1.76507807f, 0}, {0, -0.5f, -0.5f}};
constexpr YUVMatrix kBT601Video{{1.16438353f, 0, 1.59602737f},
                                {1.16438353f, -0.39176172f, -0.812968731f},
                                {1.16438353f, 2.01723051f, 0},
                                {-0.0625f, -0.5f, -0.5f}};
constexpr YUVMatrix kBT709Full{
    {1, 0, 1.56864846f}, {1, -0.186592534f, -0.46629566f}, {1, 1.8483516f, 0}, {0, -0.5f, -0.5f}};
constexpr YUVMatrix kBT709Video{{1.16438353f, 0, 1.79274106f},
                                {1.16438353f, -0.21324861f, -0.532909334f},
                                {1.16438353f, 2.11240172f, 0},
                                {-0.0625f, -0.5f, -0.5f}};

Conversion ChooseConversion(PixelFormat inFormat)
{
    const PixelFormatProperties properties = inFormat.properties;
    if (!properties.IsConcrete() || properties.Depth() != ChannelDepth::k8u)
        return Conversion::kBGRA;
    if (properties.IsPlanar())
        return properties.HasFieldChroma() ? Conversion::k420Field : Conversion::k420Frame;
    if (!properties.IsYCbCr())
        return properties.HasAlternateOrder() ? Conversion::kARGB : Conversion::kBGRA;
    if (properties.Chroma() == ChromaSampling::k422)
        return properties.HasAlternateOrder() ? Conversion::kYUYV : Conversion::kUYVY;
    return properties.Alpha() == AlphaType::kIgnored ? Conversion::kVUYX : Conversion::kVUYA;
}

// A row step of 2 takes every other row.
FrameLayout LayOutPlanes(Conversion inConversion, const VideoFrameHeader& inHeader, int32_t inRowStep)
{
    const int32_t width = inHeader.width;
    const int32_t height = inHeader.height / inRowStep;
    const auto step = static_cast<uint64_t>(inRowStep);
    if (inConversion == Conversion::kUYVY || inConversion == Conversion::kYUYV)
        return {inConversion, {{0, width + width % 2, height, inHeader.rowBytes * step}}, width, height};
    if (inConversion != Conversion::k420Frame && inConversion != Conversion::k420Field)
        return {inConversion, {{0, width, height, inHeader.rowBytes * step}}, width, height};

    const YUV420Layout layout =
        ComputeYUV420Layout(static_cast<uint32_t>(width), static_cast<uint32_t>(inHeader.height));
    const auto [lumaOffset, cbOffset, crOffset] = layout.offsets;
    const FramePlane luma{lumaOffset, width, height, layout.pitches[0] * step};
    const uint64_t chromaPitch = layout.pitches[1];
    // The last sample of an odd row covers one pixel; the pitch has no room for it at a few odd widths.
    const int32_t chromaWidth = std::min((width + 1) / 2, static_cast<int32_t>(chromaPitch));
    const float scaleX = static_cast<float>(width) / 2 / static_cast<float>(std::max(chromaWidth, 1));
    if (inConversion == Conversion::k420Frame) {
        // A field's chroma rows are every other row, as its luma rows are.
        const int32_t chromaHeight = (height + 1) / 2;
        const auto plane = [&](uint64_t inOffset) {
            return FramePlane{inOffset, chromaWidth, chromaHeight, chromaPitch * step};
        };
        return {inConversion,
                {luma, plane(cbOffset), plane(crOffset)},
                width,
                height,
                {scaleX, static_cast<float>(height) / 2 / static_cast<float>(std::max(chromaHeight, 1))}};
    }

    // Chroma rows alternate between the two fields.
    const int32_t fieldHeight = height / 4;
    const auto field = [&](uint64_t inOffset) {
        return FramePlane{inOffset, chromaWidth, fieldHeight, chromaPitch * 2};
    };
    return {inConversion,
            {luma, field(cbOffset), field(crOffset), field(cbOffset + chromaPitch), field(crOffset + chromaPitch)},
            width,
            height,
            {scaleX, static_cast<float>(height) / 4 / static_cast<float>(std::max(fieldHeight, 1))}};
}

} // namespace

const YUVMatrix& GetYUVMatrix(PixelFormat inFormat)
{
    const bool videoRange = inFormat.properties.IsVideoRange();
    if (inFormat.properties.Matrix() == ColorMatrix::kBT709)
        return videoRange ? kBT709Video : kBT709Full;
    return videoRange ? kBT601Video : kBT601Full;
}

uint64_t FramePlane::GetExtent(int32_t inBytesPerTexel) const
{
    return static_cast<uint64_t>(height - 1) * pitch +
           static_cast<uint64_t>(width) * static_cast<uint64_t>(inBytesPerTexel);
}

std::array<float, 2> FrameLayout::GetNormalizedSize() const
{
    const FramePlane& first = planes.front();
    return {static_cast<float>(width) / static_cast<float>(first.width),
            static_cast<float>(height) / static_cast<float>(first.height)};
}

uint64_t FrameLayout::GetTextureBytes() const
{
    uint64_t texels = 0;
    for (const FramePlane& plane : planes)
        texels += static_cast<uint64_t>(plane.width) * static_cast<uint64_t>(plane.height);
    return texels * static_cast<uint64_t>(GetTraits(conversion).bytesPerTexel);
}

std::optional<FrameLayout> ComputeFrameLayout(const LayerFrame& inFrame)
{
    const VideoFrameHeader& header = *inFrame.header;
    Conversion conversion = ChooseConversion(header.pixelFormat);
    const bool dropsField =
        IsInterlaced(header.fieldType) && inFrame.downsample == 1 && conversion != Conversion::k420Frame;
    if (dropsField && conversion == Conversion::k420Field)
        conversion = Conversion::k420Frame; // the rows of the other field, chroma too, are left out
    FrameLayout layout = LayOutPlanes(conversion, header, dropsField ? 2 : 1);

    const auto fits = [&](const FramePlane& inPlane) {
        return PlaneFitsFrame(inPlane, GetTraits(conversion).bytesPerTexel, header);
    };
    return std::ranges::all_of(layout.planes, fits) ? std::optional(std::move(layout)) : std::nullopt;
}

bool PlaneFitsFrame(const FramePlane& inPlane, int32_t inBytesPerTexel, const VideoFrameHeader& inHeader)
{
    const uint64_t available = inHeader.GetPixelDataSize();
    const auto texelBytes = static_cast<uint64_t>(inBytesPerTexel);
    const bool fits = inPlane.width > 0 && inPlane.height > 0 && inPlane.pitch % texelBytes == 0 &&
                      inPlane.pitch / texelBytes >= static_cast<uint64_t>(inPlane.width) &&
                      inPlane.offset + inPlane.GetExtent(inBytesPerTexel) <= available;
    if (!fits)
        TOVIK_TRACE("NXSurface", 5, "Skipping a frame of ", inHeader.width, " x ", inHeader.height, " that its ",
                    available, " bytes do not hold");
    return fits;
}

} // namespace NuvexaIF
