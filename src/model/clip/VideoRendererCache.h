#pragma once

#include "libs/core/Guid.h"
#include "libs/medialink/VideoRenderOptions.h"

#include <functional>
#include <list>
#include <memory>
#include <mutex>

namespace vantrel {
class Source;
class VideoRenderer;
} // namespace vantrel

namespace NuvexaIF {

// The renderers of a clip's last few sets of options. Sharing one renderer is what lets consecutive
// frames decode forward instead of seeking.
class VideoRendererCache {
public:
    // Given null when the source is offline.
    using RendererUser = std::function<void(vantrel::VideoRenderer*)>;

    // Never waits: inUser runs at once when the renderer is there, else when it has arrived. Users of
    // one renderer run in the order in which they came.
    void GetOrCreate(vantrel::Source& inSource, const vantrel::VideoRenderOptions& inOptions, RendererUser inUser);

    void CancelVideoRender(const tovikcore::Guid& inRequestId);

private:
    class Entry;

    std::mutex mMutex;
    // The most recently used first.
    std::list<std::shared_ptr<Entry>> mEntries;
};

} // namespace NuvexaIF
