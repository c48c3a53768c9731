#pragma once

#include "libs/medialink/SourceInfo.h"
#include "libs/medialink/VideoRenderOptions.h"

#include <nuvexaif/Clips.h>

// Between the public records and the link library's.
namespace NuvexaIF {

NXSourceInfo ConvertToNXSourceInfo(const vantrel::SourceInfo& inInfo);

// The name is not carried over, and the content state is new. Raises an error for a time with a zero denominator.
vantrel::SourceInfo ConvertFromNXSourceInfo(const NXSourceInfo& inInfo);

// Leaves the three fields that choose a pixel format zero.
NXVideoRenderOptions ConvertToNXVideoRenderOptions(const vantrel::VideoRenderOptions& inOptions);

vantrel::VideoRenderOptions ConvertFromNXVideoRenderOptions(const NXVideoRenderOptions& inOptions);

} // namespace NuvexaIF
