#pragma once

#include "libs/medialink/RenderCompletion.h"
#include "libs/mediatypes/Time.h"
#include "model/clip/VideoRendererCache.h"

#include <nuvexaif/Frames.h>
#include <nuvexaif/Status.h>

namespace NuvexaIF {

class NXClip;

// Serves the requests for single frames of one clip. Each is answered once unless it is cancelled,
// also when the clip is closed meanwhile.
class ClipFrameRequests {
public:
    explicit ClipFrameRequests(NXClip& inClip) : mClip(inClip) {}

    // Lends the host the pixels, with the clip's look applied.
    void GetClipFrameData(const _NXGetFrameOptions& inOptions, _NXGUID* outId, NXResultCallback inCallback,
                          void* inRefcon);

    // Gives the host a video frame of its own, as it was decoded.
    void RenderVideo(const NXRenderVideoRequest& inRequest, NXResultCallback inCallback, void* inRefcon);
    void CancelVideoRender(const tovikcore::Guid& inRequestId);

    void RenderVideoFrame(const tovikcore::Guid& inRequestId, const tovikmediatypes::RatioTime& inTime,
                          const vantrel::VideoRenderOptions& inOptions, vantrel::RenderCompletion inDone);

private:
    std::shared_ptr<vantrel::Source> GetVideoSource() const;
    // The clip has no frame there, and an earlier one is not to be taken for it.
    bool IsPastTheEnd(const Time64& inTime) const;

    NXClip& mClip;
    VideoRendererCache mRendererCache;
};

} // namespace NuvexaIF
