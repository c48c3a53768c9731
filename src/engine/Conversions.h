#pragma once

#include "libs/core/Geometry.h"
#include "libs/core/Guid.h"
#include "libs/mediatypes/AudioChannel.h"
#include "libs/mediatypes/Time.h"
#include "libs/mediatypes/VideoFrameHeader.h"

#include <nuvexaif/Clips.h>

// Between the public records and the libraries' value types: "From" reads a public record, "To" makes one.
namespace NuvexaIF {

Time64 ConvertToTime64(const tovikmediatypes::RatioTime& inTime);
// Raises an error for a zero denominator.
tovikmediatypes::RatioTime ConvertFromTime64(const Time64& inTime);

// For the duration of a frame or a sample: vantrel::kNoRate when either word is zero.
tovikmediatypes::Ticks ConvertTimeToTicks(const Time64& inDuration);
Time64 ConvertTicksToTime64(tovikmediatypes::Ticks inTicks);

_NXGUID ConvertToNXGUID(const tovikcore::Guid& inGuid);
tovikcore::Guid ConvertFromNXGUID(const _NXGUID& inGuid);

NXPixelAspectRatio ConvertToNXPixelAspectRatio(tovikmediatypes::PixelAspectRatio inRatio);
tovikmediatypes::PixelAspectRatio ConvertFromNXPixelAspectRatio(NXPixelAspectRatio inRatio);

// A value outside its field's range is dropped, in both directions.
NXPixelProperties ConvertToNXPixelProperties(tovikmediatypes::PixelFormatProperties inProperties);
tovikmediatypes::PixelFormatProperties ConvertFromNXPixelProperties(const NXPixelProperties& inProperties);

// Both keep the first kNXMaxChannels labels.
NXChannelLayout ConvertToNXChannelLayout(const tovikmediatypes::AudioChannelLayout& inLayout);
tovikmediatypes::AudioChannelLayout ConvertFromNXChannelLayout(const NXChannelLayout& inLayout);

NXRect ConvertToNXBounds(const tovikcore::Rect& inRect);
tovikcore::Rect ConvertFromNXBounds(const NXRect& inRect);

NXFrameDescription ConvertToNXFrameDescription(const tovikmediatypes::VideoFrameHeader& inHeader);
tovikmediatypes::VideoFrameLayout ConvertFromNXFrameDescription(const NXFrameDescription& inDescription);

} // namespace NuvexaIF
