#pragma once

#include "playback/render/ClipMixer.h"

#include <string>

namespace NuvexaIF {

class FrameFillTask;
struct RenderSpanRequest;

// One track inside a render session. It never changes once made, so it needs no lock.
class TrackRenderSession {
public:
    // inChannelCount is 0 for video.
    TrackRenderSession(std::string inName, std::vector<ClipMixer> inMixers, int64_t inChannelCount);

    // Whether a clip that overlaps the span is still loading.
    bool IsLoading(const SampleSpan& inSpan) const;

    // The task, not yet issued, that renders this track's part of the request. Null when no clip overlaps its span.
    std::shared_ptr<FrameFillTask> FillSpan(const RenderSpanRequest& inRequest) const;

    void MixAudio(const SampleSpan& inSpan, float* const* ioDestination, const float* const* inSource) const;

private:
    std::string mName;
    std::vector<ClipMixer> mMixers; // In the order in which they begin.
    int64_t mChannelCount;
};

} // namespace NuvexaIF
