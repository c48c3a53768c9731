#include "api/Arguments.h"
#include "api/HandleRegistry.h"
#include "engine/NuvexaIF.h"
#include "engine/VideoFrame.h"
#include "link/export/RenderSession.h"
#include "link/export/RenderSessionTasks.h"
#include "model/base/NXBaseSequence.h"
#include "playback/player/NXPlayer.h"

namespace NuvexaIF {

// Also the clips that documents open, whose handles the host is given to answer kNXPrepareMedia.
Handle<NXBaseSequence> LiveHandle<NXBaseSequence>::Find(const BindingHeader* inHandle)
{
    std::shared_ptr<NXBaseSequence> object = NXBaseSequence::FindLive(inHandle);
    NXBaseSequence* found = object.get();
    return {found, std::move(object)};
}

Handle<NXPlayer> LiveHandle<NXPlayer>::Find(const BindingHeader* inHandle)
{
    std::shared_ptr<NXPlayer> player = NXPlayerRegistry::Get().Find(inHandle);
    NXPlayer* found = player.get();
    return {found, std::move(player)};
}

// The track is kept alive by its sequence, which the host must not have given up.
Handle<NXTrack> LiveHandle<NXTrack>::Find(const BindingHeader* inHandle)
{
    const std::shared_ptr<NXHostTrack> track = NXTrackRegistry::Get().Find(inHandle);
    std::shared_ptr<NXBaseSequence> sequence = track ? track->sequence.lock() : nullptr;
    if (!sequence || !NXSequenceRegistry::Get().Find(track->sequenceHandle))
        return {nullptr, nullptr};
    return {track->track, std::move(sequence)};
}

Handle<RenderSession> LiveHandle<RenderSession>::Find(const BindingHeader* inHandle)
{
    std::shared_ptr<RenderSession> session = FindSessionOfHandle(inHandle);
    RenderSession* found = session.get();
    return {found, std::move(session)};
}

// Only a frame that the host holds, so that one it has freed or given to an export is refused.
Handle<VideoFrame> LiveHandle<VideoFrame>::Find(const BindingHeader* inHandle)
{
    return {VideoFrame::FindHeldByHost(inHandle), nullptr};
}

} // namespace NuvexaIF
