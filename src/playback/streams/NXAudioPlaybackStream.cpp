/*
 * Feeds the device from samples that were rendered in advance. Each audible track gets a prefetch
 * source, whose queue holds rendered but unmixed samples; on a pull, ReadPrefetchedAudio hands
 * them to the session, which weights them and adds them to the mix. A queue that has nothing ready
 * is passed over, and the other tracks still sound.
 */
#include "playback/streams/NXAudioPlaybackStream.h"

#include "libs/core/Trace.h"
#include "model/sequence/NXSequence.h"
#include "model/sequence/NXTrack.h"
#include "playback/render/SequenceRenderSession.h"
#include "playback/streams/NXSequenceAudioPrefetchSource.h"

namespace NuvexaIF {
namespace {

tovikplayer::PrefetchSourceVector CreatePrefetchSources(const std::shared_ptr<SequenceRenderSession>& inSession)
{
    const NXSequence& sequence = *inSession->GetSequence();
    const auto isAudible = [](const auto& inEntry) { return inEntry.second->IsAudible(); };

    tovikplayer::PrefetchSourceVector sources;
    for (size_t track = 0; track < sequence.GetTrackCount(); ++track) {
        if (std::ranges::any_of(sequence.GetTracks()[track]->GetEntries(), isAudible)) {
            // The source keeps the track's index in the sequence, not its place in the list: if
            // only tracks 0 and 2 are audible, the two sources carry 0 and 2.
            sources.push_back(std::make_shared<NXSequenceAudioPrefetchSource>(inSession, static_cast<int32_t>(track),
                                                                              sequence.GetAudioChannelCount()));
        }
    }
    return sources;
}

} // namespace

NXAudioPlaybackStream::NXAudioPlaybackStream(const std::shared_ptr<SequenceRenderSession>& inSession)
    : AudioPlaybackStream(inSession->GetAudioSampleRate(), CreatePrefetchSources(inSession),
                          inSession->GetSequence()->GetDuration()),
      mSession(inSession)
{}

void NXAudioPlaybackStream::ReadPrefetchedAudio(int64_t inStart, int64_t inCount, float** ioMix)
{
    for (tovikplayer::AudioStreamPrefetchQueue& queue : GetQueues()) {
        if (float** channels = queue.GetAudioData(inStart)) {
            // The cast holds because CreatePrefetchSources makes sources of this type only.
            const auto& source = static_cast<const NXSequenceAudioPrefetchSource&>(queue.GetSource());
            mSession->RenderTrackAudio(source.GetTrackIndex(), inStart, inCount, ioMix, channels);
        } else if (!queue.GetPrefetchBehind()) {
            queue.SetPrefetchBehind();
            TOVIK_TRACE("NXAudio", 5, "Prefetch behind detected");
        }
    }
}

} // namespace NuvexaIF
