/*
 * Points the device's pull at the frame it reads next, which SetReadFrame must choose before
 * GetAudioData hands out its channels.
 */
#include "libs/player/AudioStreamPrefetchQueue.h"

namespace tovikplayer {

AudioStreamPrefetchQueue::AudioStreamPrefetchQueue(std::shared_ptr<AudioPrefetchSource> inSource)
    : StreamPrefetchQueue(std::move(inSource)), mReadChannels(GetSource().GetChannelCount())
{}

void AudioStreamPrefetchQueue::SetReadFrame(int64_t inIndex)
{
    DropBefore(inIndex);
    mReadFrame = FindReady(inIndex).frame;
    if (mReadFrame)
        mBehind = false;
}

float** AudioStreamPrefetchQueue::GetAudioData(int64_t inStart)
{
    if (!mReadFrame)
        return nullptr;
    const int64_t offset = inStart % AudioPrefetchSource::kSamplesPerFrame;
    // These point into the frame itself, so they hold only until the next SetReadFrame, which may
    // give that frame up.
    for (size_t channel = 0; channel < mReadChannels.size(); ++channel)
        mReadChannels[channel] = mReadFrame->mChannels.GetBuffers()[channel] + offset;
    return mReadChannels.data();
}

} // namespace tovikplayer
