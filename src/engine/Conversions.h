#pragma once

#include "libs/core/Geometry.h"
#include "libs/core/Guid.h"
#include "libs/mediatypes/AudioChannel.h"
#include "libs/mediatypes/Time.h"
#include "libs/mediatypes/VideoFrameHeader.h"

#include <nuvexaif/Clips.h>

// Between the public records and the libraries' value types: "From" reads a public record, "To" makes one.
namespace NuvexaIF {

// Copies both numbers as they are.
Time64 ConvertToTime64(const tovikmediatypes::RatioTime& inTime);
// Raises an error for a zero denominator.
tovikmediatypes::RatioTime ConvertFromTime64(const Time64& inTime);

// For the duration of a frame or a sample: vantrel::kNoRate when either word is zero.
tovikmediatypes::Ticks ConvertTimeToTicks(const Time64& inDuration);
// The tick form of a duration: the ticks over kTicksPerSecond, not reduced.
Time64 ConvertTicksToTime64(tovikmediatypes::Ticks inTicks);

// The platform layout of the identifier, byte for byte.
_NXGUID ConvertToNXGUID(const tovikcore::Guid& inGuid);
tovikcore::Guid ConvertFromNXGUID(const _NXGUID& inGuid);

// Both keep the ratio as it is written, without reducing it.
NXPixelAspectRatio ConvertToNXPixelAspectRatio(tovikmediatypes::PixelAspectRatio inRatio);
tovikmediatypes::PixelAspectRatio ConvertFromNXPixelAspectRatio(NXPixelAspectRatio inRatio);

// A value outside its field's range is dropped, in both directions.
NXPixelProperties ConvertToNXPixelProperties(tovikmediatypes::PixelFormatProperties inProperties);
tovikmediatypes::PixelFormatProperties ConvertFromNXPixelProperties(const NXPixelProperties& inProperties);

// Both keep the first kNXMaxChannels labels.
NXChannelLayout ConvertToNXChannelLayout(const tovikmediatypes::AudioChannelLayout& inLayout);
tovikmediatypes::AudioChannelLayout ConvertFromNXChannelLayout(const NXChannelLayout& inLayout);

// Between the host's edges and a corner with a size; both saturate at the range of 32 bits.
NXRect ConvertToNXBounds(const tovikcore::Rect& inRect);
tovikcore::Rect ConvertFromNXBounds(const NXRect& inRect);

// Also says whether the rows lie bottom first, which only concrete 4:4:4 formats with alpha do.
NXFrameDescription ConvertToNXFrameDescription(const tovikmediatypes::VideoFrameHeader& inHeader);
// The frame to make is bounds.right wide and bounds.bottom high; row bytes and row order are not read.
tovikmediatypes::VideoFrameLayout ConvertFromNXFrameDescription(const NXFrameDescription& inDescription);

} // namespace NuvexaIF
