/*
 * Translates values between the records that hosts see and the libraries' own types, in plain
 * functions that keep no state. Simple records are copied number by number; the care goes into
 * values that one side can hold and the other cannot. Pixel properties pass through one table that
 * serves both directions, rectangle sums are made in 64 bits and then clamped, and channel counts
 * are capped before a label is touched. The frame description is put together from the smaller
 * conversions.
 */
#include "engine/Conversions.h"

#include "engine/TimeArithmetic.h"
#include "libs/medialink/NoRate.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace NuvexaIF {

using namespace tovikmediatypes;

namespace {

// Ties a field of the public record to its bits of the properties word.
struct PropertyField {
    uint32_t NXPixelProperties::*field;
    BitGroup bits;
    uint32_t largest;
    uint32_t otherwise = 0; // Packed in place of a larger value.
};

// Both directions walk this table, so a field without a row here would be lost each way. A family
// of 20 is packed as 15, its own substitute, while a depth of 7 is packed as 0 because that row
// names none.
constexpr PropertyField kPropertyFields[] = {
    {&NXPixelProperties::colorModel, PixelFormatBits::kColorModel, 1, 1},
    {&NXPixelProperties::depth, PixelFormatBits::kDepth, 5},
    {&NXPixelProperties::reserved, PixelFormatBits::kReserved, 1, 1},
    {&NXPixelProperties::matrix, PixelFormatBits::kMatrix, 3},
    {&NXPixelProperties::videoRange, PixelFormatBits::kRange, 1, 1},
    {&NXPixelProperties::alpha, PixelFormatBits::kAlpha, 3},
    {&NXPixelProperties::chroma, PixelFormatBits::kChroma, 3},
    {&NXPixelProperties::order, PixelFormatBits::kOrder, 1},
    {&NXPixelProperties::linear, PixelFormatBits::kLinear, 1},
    {&NXPixelProperties::family, PixelFormatBits::kFamily, 15, 15},
    {&NXPixelProperties::validity, PixelFormatBits::kValidity, 2},
};

// A host's rectangle may span more than 32 bits hold.
int32_t Saturate(int64_t inValue)
{
    using Limits = std::numeric_limits<int32_t>;
    // The clamp comes before the narrowing: 4,000,000,000 becomes 2,147,483,647 instead of
    // wrapping to a negative number.
    return static_cast<int32_t>(std::clamp<int64_t>(inValue, Limits::min(), Limits::max()));
}

} // namespace

Time64 ConvertToTime64(const RatioTime& inTime)
{
    return {inTime.numerator(), inTime.denominator()};
}

RatioTime ConvertFromTime64(const Time64& inTime)
{
    const Time64 time = NormalizeTime(inTime);
    return {time.numerator, time.denominator};
}

Ticks ConvertTimeToTicks(const Time64& inDuration)
{
    // Tested first, so that Rescale never gets a zero divisor. A duration of 1/25 goes on to give
    // kTicksPerSecond * 1 / 25.
    if (inDuration.numerator == 0 || inDuration.denominator == 0)
        return vantrel::kNoRate;
    return Rescale(kTicksPerSecond, inDuration.numerator, inDuration.denominator);
}

Time64 ConvertTicksToTime64(Ticks inTicks)
{
    return {inTicks, kTicksPerSecond};
}

_NXGUID ConvertToNXGUID(const tovikcore::Guid& inGuid)
{
    // The cast compiles only while both types have the same size, so a change to either layout
    // shows up at build time.
    return std::bit_cast<_NXGUID>(inGuid.GetPlatformGUID());
}

tovikcore::Guid ConvertFromNXGUID(const _NXGUID& inGuid)
{
    return tovikcore::Guid(std::bit_cast<tovikcore::PlatformGUID>(inGuid));
}

NXPixelAspectRatio ConvertToNXPixelAspectRatio(PixelAspectRatio inRatio)
{
    return {inRatio.GetNumerator(), inRatio.GetDenominator()};
}

PixelAspectRatio ConvertFromNXPixelAspectRatio(NXPixelAspectRatio inRatio)
{
    return {inRatio.numerator, inRatio.denominator};
}

NXPixelProperties ConvertToNXPixelProperties(PixelFormatProperties inProperties)
{
    // Starting from zeros, a group of bits above its field's largest value is skipped and reads as
    // 0. The substitutes of the table are used only in the other direction.
    NXPixelProperties properties{};
    for (const PropertyField& field : kPropertyFields) {
        if (const uint32_t value = field.bits.Unpack(inProperties.word); value <= field.largest)
            properties.*field.field = value;
    }
    return properties;
}

PixelFormatProperties ConvertFromNXPixelProperties(const NXPixelProperties& inProperties)
{
    uint32_t word = 0;
    for (const PropertyField& field : kPropertyFields) {
        const uint32_t value = inProperties.*field.field;
        word |= field.bits.Pack(value <= field.largest ? value : field.otherwise);
    }
    return {word};
}

NXChannelLayout ConvertToNXChannelLayout(const AudioChannelLayout& inLayout)
{
    NXChannelLayout layout{.count = std::min<uint64_t>(inLayout.size(), kNXMaxChannels)};
    for (uint64_t i = 0; i < layout.count; ++i)
        layout.labels[i] = static_cast<uint32_t>(inLayout[i]);
    return layout;
}

AudioChannelLayout ConvertFromNXChannelLayout(const NXChannelLayout& inLayout)
{
    // The host's count is capped before it sizes the list, so the loop stays within the labels
    // array whatever the record claims.
    AudioChannelLayout layout(std::min<uint64_t>(inLayout.count, kNXMaxChannels));
    for (size_t i = 0; i < layout.size(); ++i)
        layout[i] = static_cast<AudioChannelDescription>(inLayout.labels[i]);
    return layout;
}

NXRect ConvertToNXBounds(const tovikcore::Rect& inRect)
{
    // Widened before adding, since the sum of two 32-bit numbers may overflow. A left of 10 and a
    // width of 100 give a right edge of 110.
    return {inRect.left, inRect.top, Saturate(int64_t{inRect.left} + inRect.width),
            Saturate(int64_t{inRect.top} + inRect.height)};
}

tovikcore::Rect ConvertFromNXBounds(const NXRect& inRect)
{
    return {inRect.left, inRect.top, Saturate(int64_t{inRect.right} - inRect.left),
            Saturate(int64_t{inRect.bottom} - inRect.top)};
}

NXFrameDescription ConvertToNXFrameDescription(const VideoFrameHeader& inHeader)
{
    // Unlike ConvertToNXBounds, the bounds made here carry the width and the height themselves in
    // the places of right and bottom, not edges. ConvertFromNXFrameDescription reads them the same
    // way, so the two must change together.
    const PixelFormatProperties properties = inHeader.pixelFormat.properties;
    return {
        .pixelProperties = ConvertToNXPixelProperties(properties),
        .bounds = {inHeader.left, inHeader.top, inHeader.width, inHeader.height},
        .fieldType = static_cast<uint32_t>(inHeader.fieldType),
        .pixelAspectRatio = ConvertToNXPixelAspectRatio(inHeader.pixelAspectRatio),
        .rowBytes = inHeader.rowBytes,
        .bottomUp = properties.IsConcrete() && properties.IsBottomRowFirst() && properties.Alpha() != AlphaType::kNone,
    };
}

VideoFrameLayout ConvertFromNXFrameDescription(const NXFrameDescription& inDescription)
{
    return {
        .pixelFormat = PixelFormatFromProperties(ConvertFromNXPixelProperties(inDescription.pixelProperties)),
        .width = inDescription.bounds.right,
        .height = inDescription.bounds.bottom,
        .fieldType = static_cast<FieldType>(inDescription.fieldType),
        .pixelAspectRatio = ConvertFromNXPixelAspectRatio(inDescription.pixelAspectRatio),
    };
}

} // namespace NuvexaIF
