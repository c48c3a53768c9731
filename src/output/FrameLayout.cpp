/*
 * Works out how the bytes of a video frame are divided into textures and which shader branch turns
 * them into RGB. ComputeFrameLayout chooses a conversion from the pixel format, decides whether to
 * drop a field, lets LayOutPlanes compute the planes and accepts them only if PlaneFitsFrame holds
 * for all. The layout describes offsets and sizes and never touches pixels. GetYUVMatrix
 * separately supplies the colour matrix that suits the format.
 */
#include "output/FrameLayout.h"

#include "libs/core/Trace.h"

#include <algorithm>

namespace NuvexaIF {
namespace {

using namespace tovikmediatypes;

// Luma and chroma from 0 to 1 as the textures hold them: black at 16/255 in video range, no colour at 128/255.
constexpr float kVideoBlack = 16.0f / 255, kNoColour = 128.0f / 255;
// Video range spreads 219 levels of luma and 224 of chroma over the full 255.
constexpr float kVideoLuma = 255.0f / 219, kVideoChroma = 255.0f / 224;

// The rows from a matrix's coefficients; video range is stretched to the full scale on the way.
constexpr YUVMatrix MakeMatrix(float inRedByCr, float inGreenByCb, float inGreenByCr, float inBlueByCb,
                               bool inVideoRange)
{
    // In video range, white at 235/255 loses the bias of 16/255 and is multiplied by 255/219,
    // which gives 1.
    const float luma = inVideoRange ? kVideoLuma : 1;
    const float chroma = inVideoRange ? kVideoChroma : 1;
    return {{luma, 0, inRedByCr * chroma},
            {luma, inGreenByCb * chroma, inGreenByCr * chroma},
            {luma, inBlueByCb * chroma, 0},
            {inVideoRange ? -kVideoBlack : 0, -kNoColour, -kNoColour}};
}

constexpr YUVMatrix kBT601Full = MakeMatrix(1.402f, -0.344136f, -0.714136f, 1.772f, false);
constexpr YUVMatrix kBT601Video = MakeMatrix(1.402f, -0.344136f, -0.714136f, 1.772f, true);
constexpr YUVMatrix kBT709Full = MakeMatrix(1.5748f, -0.187324f, -0.468124f, 1.8556f, false);
constexpr YUVMatrix kBT709Video = MakeMatrix(1.5748f, -0.187324f, -0.468124f, 1.8556f, true);

Conversion ChooseConversion(PixelFormat inFormat)
{
    const PixelFormatProperties properties = inFormat.properties;
    // Comes first, so that formats which are not concrete or not 8-bit fall back to BGRA before
    // their other properties are considered.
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
    // Integer division drops a last unpaired row: with a step of 2, 1081 rows become 540.
    const int32_t height = inHeader.height / inRowStep;
    const auto step = static_cast<uint64_t>(inRowStep);
    // A texel here is one pixel's two bytes, and a pair of pixels shares its chroma. An odd width
    // is rounded up to finish the pair: 5 becomes 6.
    if (inConversion == Conversion::kUYVY || inConversion == Conversion::kYUYV)
        return {inConversion, {{0, width + width % 2, height, inHeader.rowBytes * step}}, width, height};
    if (inConversion != Conversion::k420Frame && inConversion != Conversion::k420Field)
        return {inConversion, {{0, width, height, inHeader.rowBytes * step}}, width, height};

    // Uses the full height even when a field is dropped, because the chroma offsets depend on all
    // the luma rows stored before them.
    const YUV420Layout layout =
        ComputeYUV420Layout(static_cast<uint32_t>(width), static_cast<uint32_t>(inHeader.height));
    const auto [lumaOffset, cbOffset, crOffset] = layout.offsets;
    const FramePlane luma{lumaOffset, width, height, layout.pitches[0] * step};
    const uint64_t chromaPitch = layout.pitches[1];
    // The last sample of an odd row covers one pixel; the pitch has no room for it at a few odd widths.
    const int32_t chromaWidth = std::min((width + 1) / 2, static_cast<int32_t>(chromaPitch));
    // The picture covers width / 2 chroma samples, which may be fewer than the plane holds: width
    // 5 has 3 samples, so the scale is 2.5 / 3. The max avoids division by zero for an empty
    // plane, which is rejected later.
    const float scaleX = static_cast<float>(width) / 2 / static_cast<float>(std::max(chromaWidth, 1));
    if (inConversion == Conversion::k420Frame) {
        // A field's chroma rows are every other row, as its luma rows are.
        const int32_t chromaHeight = (height + 1) / 2;
        // For 480 interlaced rows, a step of 2 leaves 240 luma rows and 120 chroma rows at twice
        // the pitch.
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
    // Reached only with a row step of 1, as a dropped field turns the conversion into k420Frame.
    // Of 1080 rows, each field has 270 chroma rows; the second field's planes begin one chroma
    // pitch further on.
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
    // Any matrix other than BT.709 is treated as BT.601.
    if (inFormat.properties.Matrix() == ColorMatrix::kBT709)
        return videoRange ? kBT709Video : kBT709Full;
    return videoRange ? kBT601Video : kBT601Full;
}

uint64_t FramePlane::GetExtent(int32_t inBytesPerTexel) const
{
    // Needs a height of at least 1, since -1 would become a huge unsigned number. For 1920 x 1080
    // texels of one byte at a pitch of 2048, this is 1079 * 2048 + 1920 = 2211712.
    return static_cast<uint64_t>(height - 1) * pitch +
           static_cast<uint64_t>(width) * static_cast<uint64_t>(inBytesPerTexel);
}

std::array<float, 2> FrameLayout::GetNormalizedSize() const
{
    // A 4:2:2 picture of width 5 in a plane of width 6 gives 5/6 across. Dividing relies on the
    // plane being non-empty, as ComputeFrameLayout ensures for the layouts it returns.
    const FramePlane& first = planes.front();
    return {static_cast<float>(width) / static_cast<float>(first.width),
            static_cast<float>(height) / static_cast<float>(first.height)};
}

uint64_t FrameLayout::GetTextureBytes() const
{
    // Sums in 64 bits and ignores pitch: a 4:2:0 frame of 1920 x 1080 counts 2073600 + 2 * 518400
    // = 3110400 bytes.
    uint64_t texels = 0;
    for (const FramePlane& plane : planes)
        texels += static_cast<uint64_t>(plane.width) * static_cast<uint64_t>(plane.height);
    return texels * static_cast<uint64_t>(GetTraits(conversion).bytesPerTexel);
}

std::optional<FrameLayout> ComputeFrameLayout(const LayerFrame& inFrame)
{
    const VideoFrameHeader& header = *inFrame.header;
    Conversion conversion = ChooseConversion(header.pixelFormat);
    // At any other downsample factor both fields are kept.
    const bool dropsField =
        IsInterlaced(header.fieldType) && inFrame.downsample == 1 && conversion != Conversion::k420Frame;
    if (dropsField && conversion == Conversion::k420Field)
        conversion = Conversion::k420Frame; // the rows of the other field, chroma too, are left out
    FrameLayout layout = LayOutPlanes(conversion, header, dropsField ? 2 : 1);

    // Looks up the texel size of the conversion as it stands after the change above.
    const auto fits = [&](const FramePlane& inPlane) {
        return PlaneFitsFrame(inPlane, GetTraits(conversion).bytesPerTexel, header);
    };
    return std::ranges::all_of(layout.planes, fits) ? std::optional(std::move(layout)) : std::nullopt;
}

bool PlaneFitsFrame(const FramePlane& inPlane, int32_t inBytesPerTexel, const VideoFrameHeader& inHeader)
{
    const uint64_t available = inHeader.GetPixelDataSize();
    const auto texelBytes = static_cast<uint64_t>(inBytesPerTexel);
    // The order matters: the size tests guard GetExtent against a height of zero, such as a
    // one-row frame has after dropping a field. The pitch must be a whole number of texels and no
    // shorter than a row.
    const bool fits = inPlane.width > 0 && inPlane.height > 0 && inPlane.pitch % texelBytes == 0 &&
                      inPlane.pitch / texelBytes >= static_cast<uint64_t>(inPlane.width) &&
                      inPlane.offset + inPlane.GetExtent(inBytesPerTexel) <= available;
    if (!fits)
        TOVIK_TRACE("NXSurface", 5, "Skipping a frame of ", inHeader.width, " x ", inHeader.height, " that its ",
                    available, " bytes do not hold");
    return fits;
}

} // namespace NuvexaIF
