#pragma once

#include "libs/medialink/RenderCompletion.h"
#include "model/sequence/NXClipMediaCache.h"

namespace NuvexaIF {

// What one clip contributes to a span.
struct ClipResult {
    // The clip has something here that could not be rendered.
    bool failed = false;
    // A frame or interleaved samples; null also for an entry that has nothing to give.
    std::shared_ptr<processcoordination::BinaryReference> data;
    // Equal for equal pixels.
    tovikcore::Guid contentId;
};

// Binds one clip entry of a render session to the media layer's renderers, for as long as the entry's media is open.
// Safe on any thread.
class ClipRenderer : public std::enable_shared_from_this<ClipRenderer> {
public:
    using Completion = std::function<void(const ClipResult&)>;

    virtual ~ClipRenderer();

    // The media has yet to open, or to fail.
    bool IsLoading() const;

    // inTime is on the clip's own axis. inDone runs once with no lock held: inside this call, or later on any thread.
    void Render(const tovikcore::Guid& inRender, const tovikmediatypes::RatioTime& inTime, bool inForExport,
                const Completion& inDone) const;
    void CancelRender(const tovikcore::Guid& inRender) const;

protected:
    // What an open clip is rendered with. It never changes, and is replaced as a whole.
    class Media {
    public:
        virtual ~Media() = default;
        virtual void Render(const tovikcore::Guid& inRender, const tovikmediatypes::RatioTime& inTime, bool inForExport,
                            const Completion& inDone) const = 0;
        virtual void CancelRender(const tovikcore::Guid& inRender) const = 0;
    };

    enum class State { kLoading, kReady, kFailed };
    // Ends a load. Ready without media means that there is nothing to render.
    using LoadCompletion = std::function<void(State, std::shared_ptr<const Media>)>;

    // Starts following the entry's media, which the cache knows by inKey.
    void Follow(const ClipEntry& inEntry, const tovikcore::Guid& inKey,
                const std::shared_ptr<NXClipMediaCache>& inCache);

    virtual void ClipLoaded(NXClip& ioClip, const LoadCompletion& inDone) = 0;

    // inOnDataMissing, when given, runs first for a render that failed because the media's data is gone.
    static vantrel::RenderCompletion MakeRenderCompletion(const Completion& inDone,
                                                          const std::function<void()>& inOnDataMissing = {});

private:
    void OnCacheNotice(const std::shared_ptr<NXClip>& inClip, NXMediaCacheNotificationType inType);
    void SetState(uint64_t inLoad, State inState, std::shared_ptr<const Media> inMedia);

    std::shared_ptr<NXClipMediaCache> mCache;
    NXClipMediaCache::Token mRegistration = 0;

    mutable std::mutex mMutex;
    // Counts the notices, so that a renderer which arrives after its clip was released is dropped.
    uint64_t mLoad = 0;
    State mState = State::kLoading;
    std::shared_ptr<const Media> mMedia;
};

} // namespace NuvexaIF
