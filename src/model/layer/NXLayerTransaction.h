#pragma once

#include "libs/mediatypes/Time.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace NuvexaIF {

class NXLayerPropertyUpdate;
class NXRootLayer;

// One frame as it is handed to a surface: a layer tree, and the state of its layers in that frame.
struct NXLayerTransaction {
    static std::shared_ptr<NXLayerTransaction> Create(std::shared_ptr<NXRootLayer> inRootLayer);

    // Replaces an update stored under the same name.
    void SetLayerUpdate(std::shared_ptr<NXLayerPropertyUpdate> inUpdate, const std::string& inLayerName);
    // Null when the frame has no update for the layer.
    std::shared_ptr<NXLayerPropertyUpdate> FindLayerUpdate(const std::string& inLayerName) const;

    std::map<std::string, std::shared_ptr<NXLayerPropertyUpdate>> mUpdates;
    std::shared_ptr<NXRootLayer> mRootLayer;
    std::int32_t mDownsampleFactor = 1;
    // An export's frames keep their full width, though a layer's clip is narrowed for playback.
    bool mFramesAtFullWidth = false;
    // The measured time between displayed frames, in seconds, for the heads-up display.
    tovikmediatypes::RatioTime mFrameDuration;
    std::int32_t mDroppedFrames = 0;
    std::int64_t mFrameNumber = 0;
};

} // namespace NuvexaIF
