#pragma once

#include "libs/core/File.h"
#include "libs/core/SharedSlot.h"
#include "model/base/NXBaseSequence.h"
#include "model/base/PlaybackFactory.h"
#include "model/layer/NXLayerProperties.h"
#include "model/look/LookTable.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace NuvexaIF {

class ClipEntry;
class ClipRenderOptions;
class LayerTreeDefinition;
class NXClipMediaCache;
class NXLayer;
class NXRootLayer;
class NXStillFrame;
class NXTrack;

// A timeline: tracks of clip entries, and the layer tree that their pictures are composed in. One thread builds it,
// from a document or entry by entry, before it is played or exported; after that its shape does not change.
class NXSequence final : public NXBaseSequence {
public:
    // inCallback hears how the opening of a document ended, and is asked for the media that a document names by
    // identifier.
    explicit NXSequence(const tovikmediatypes::RatioTime& inDuration = 0, NXResultCallback inCallback = nullptr,
                        void* inRefcon = nullptr);
    ~NXSequence() override;

    // Opening. The document is read on the calling thread, and the open completes later on the sequence thread.

    // By the extension alone: ".json" or ".quor", in lower case.
    static bool IsDocumentFile(const tovikcore::File& inFile);
    // The open of a file that cannot be read is left to time out.
    void OpenDocument(const tovikcore::File& inFile);
    void OpenDocumentFromMemory(std::string_view inText);
    // Replaces the layer trees that a document may name by identifier. Throws when the text is not JSON.
    void ProvideLayerTreeDefinition(std::string_view inText);

    // Loads the look image named by each "look" member. The answer, a static JSON text, says only whether the command
    // could be read.
    const char* SetLookFromJson(std::string_view inCommand);

    // Building.

    std::shared_ptr<NXTrack> NewTrack(const std::string& inName);
    // Appends a layer to the parent's sublayers, and makes it known by its name.
    std::shared_ptr<NXLayer> NewLayer(const NXLayerProperties& inProperties, NXLayer& ioParent);
    // Counts an entry that a track has taken, and grows the size, the duration and the rates to suit it.
    void AccountForClip(const ClipEntry& inEntry);
    void ScaleTrackKeyframes(const std::string& inLayerName, NXLayerPropertyId inProperty, float inFactor);
    // Gives the sequence a document's size, length and rates. Entries added later change only the size.
    void SetDocumentFormat(std::int32_t inWidth, std::int32_t inHeight, const Time64& inLength);
    // Mixes at this rate, unless an entry added later has a finer one.
    void SetAudioSampleDuration(const Time64& inDuration) { mSourceInfo.audioSampleDuration = inDuration; }

    // The sequence is not ready to play until the media around the position has loaded.
    void OpenFirstCacheWindow(double inSeconds, tovikmediatypes::Ticks inLoopEnd);
    // Null until one has been given.
    std::shared_ptr<const LayerTreeDefinition> GetLayerTreeDefinition() const { return mLayerTreeDefinition.Get(); }
    void SetLayerTreeDefinition(std::shared_ptr<const LayerTreeDefinition> inDefinition)
    {
        mLayerTreeDefinition.Exchange(std::move(inDefinition));
    }

    // What it is made of.

    const std::vector<std::shared_ptr<NXTrack>>& GetTracks() const { return mTracks; }
    std::size_t GetTrackCount() const { return mTracks.size(); }
    // Every entry ever added, those that another has since replaced too.
    std::uint32_t GetClipCount() const { return mClipCount; }
    const std::shared_ptr<NXRootLayer>& GetRootLayer() const { return mRootLayer; }
    // Unlike the root layer's own floats, these may be read while it is being drawn.
    float GetRootLayerWidth() const { return mRootLayerWidth; }
    float GetRootLayerHeight() const { return mRootLayerHeight; }
    const std::shared_ptr<NXClipMediaCache>& GetMediaCache() const { return mMediaCache; }
    int GetAudioChannelCount() const { return kAudioChannelCount; }

    // Render sessions.

    // The options that render the sequence in its own format.
    std::shared_ptr<ClipAudioRenderOptions> CreateClipAudioRenderOptions() const;
    std::shared_ptr<ClipVideoRenderOptions> CreateClipVideoRenderOptions() const;
    // Sessions for the caller to keep.
    std::shared_ptr<SequenceRenderSession> CreateAudioRenderSession(std::shared_ptr<ClipAudioRenderOptions> inOptions,
                                                                    std::uint64_t inBufferUnit);
    std::shared_ptr<SequenceRenderSession> CreateVideoRenderSession(std::shared_ptr<ClipVideoRenderOptions> inOptions);
    // The sessions that feed the player. The sequence keeps them until the next set-up or Close.
    std::shared_ptr<SequenceRenderSession>
    SetupPlaybackAudioRenderSession(RenderSessionReady inReady, std::shared_ptr<ClipAudioRenderOptions> inOptions);
    std::shared_ptr<SequenceRenderSession>
    SetupPlaybackVideoRenderSession(RenderSessionReady inReady, std::shared_ptr<ClipVideoRenderOptions> inOptions);
    std::shared_ptr<SequenceRenderSession> GetAudioRenderSession() const { return mAudioRenderSession.Get(); }
    std::shared_ptr<SequenceRenderSession> GetVideoRenderSession() const { return mVideoRenderSession.Get(); }

    // Notices of the media cache and of the readers. A look image that holds no table changes nothing.

    // The first cache window has loaded, or one of its loads has failed.
    void VideoRenderSessionReady(NXStatusEnum inStatus);
    // Tells the clip's layer whether its frames are reduced in width only.
    void OnClipMediaReady(const std::string& inLayerName, const NXBaseSequence& inClip);
    // The look of the whole sequence, and of one layer.
    void OnLookLoaded(const NXStillFrame& inImage, LookImage inSource);
    void OnClipLookLoaded(const NXStillFrame& inImage, const std::string& inLayerName, LookImage inSource);
    void OnLayerLookLoaded(const NXStillFrame& inImage, NXLayer& ioLayer, LookImage inSource) const;

    // Writes nothing while the sequence has no track.
    void GetSourceInfo(NXSourceInfo& outInfo) const override;
    // Answers at once, with an empty text.
    void GetXMP(NXResultCallback inCallback, void* inRefcon, _NXGUID* outId) override;
    // Answers with a test picture: a sequence's own frames are composed by a player or an export.
    void GetClipFrameData(const _NXGetFrameOptions& inOptions, _NXGUID* outId, NXResultCallback inCallback,
                          void* inRefcon) override;
    void RenderVideo(const NXRenderVideoRequest&, NXResultCallback, void*) override {}
    void CancelVideoRender(const tovikcore::Guid&) override {}
    // A sequence fills any rectangle.
    void FitClipToRect(NXRect&) const override {}
    std::int32_t GetClipPixelProperties(NXPixelProperties* outProperties, std::int32_t inMaxCount) const override;
    void Close() override;
    tovikmediatypes::Ticks GetAudioSampleRate() const override;
    tovikmediatypes::Ticks GetVideoFrameRate() const override;
    tovikmediatypes::RatioTime GetDuration() const override { return mDuration; }
    std::int32_t GetWidth() const override { return mSourceInfo.bounds.right; }
    std::int32_t GetHeight() const override { return mSourceInfo.bounds.bottom; }
    bool IsValid() const override { return true; }
    void SetupRenderers(const NXPlayerOptions* inOptions, const NXRect& inView,
                        const tovikmediatypes::RatioTime& inPosition) override;
    bool RendersReady() const override;
    std::shared_ptr<tovikplayer::Player> CreatePlayer(bool inNoVideo) override;
    std::int32_t GetDownsampleFactor() const override { return 1; }
    bool IsHorizontalDownsampleOnly() const override { return false; }

private:
    static constexpr int kAudioChannelCount = 2;

    void Read(std::string_view inText, const tovikcore::File& inFile);
    NXLayer* FindLayer(const std::string& inName) const;

    void SetupPlayerVideoRenderOptions();
    void SetupAudioRenderOptions(const tovikmediatypes::RatioTime& inPosition);
    void VideoRenderersReady(NXStatusEnum inStatus);
    void AudioRenderSessionReady(NXStatusEnum inStatus);
    void NotifyPlayerWhenReady(bool inForce);

    // In creation order, which is the order of a render session's track indexes.
    std::vector<std::shared_ptr<NXTrack>> mTracks;
    std::multimap<std::string, NXTrack*> mTracksByName;
    const std::shared_ptr<NXRootLayer> mRootLayer;
    std::map<std::string, std::shared_ptr<NXLayer>> mLayersByName;
    float mRootLayerWidth = 0;
    float mRootLayerHeight = 0;
    const std::shared_ptr<NXClipMediaCache> mMediaCache;
    std::uint32_t mClipCount = 0;
    tovikmediatypes::RatioTime mDuration;
    bool mFixedDuration = false;

    std::atomic<bool> mVideoReady = false;
    std::atomic<bool> mAudioReady = false;
    std::atomic<bool> mVideoSessionReady = true;

    tovikcore::SharedSlot<SequenceRenderSession> mAudioRenderSession;
    tovikcore::SharedSlot<SequenceRenderSession> mVideoRenderSession;
    tovikcore::SharedSlot<const LayerTreeDefinition> mLayerTreeDefinition;
};

} // namespace NuvexaIF
