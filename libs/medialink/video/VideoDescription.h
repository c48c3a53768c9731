#pragma once

#include "libs/medialink/ffmpeg/Container.h"
#include "libs/medialink/file/TrackSurvey.h"

namespace vantrel {

// Describes a video stream whose first frame has been decoded: its timing, its upright shape and its colours.
void DescribeVideo(const Container& inContainer, const TrackSurvey& inSurvey, VideoTrack& outTrack);

} // namespace vantrel
