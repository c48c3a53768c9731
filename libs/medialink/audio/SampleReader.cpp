/*
 * Reads stretches of a file's sound by decoding forward and keeping recent chunks. Read first
 * extends the index, then lets MoveBefore decide between decoding on and seeking, decodes until
 * the stretch is covered, and copies from the chunks. The demuxer, decoder, position and next seek
 * point have to move together: Rewind and a successful RunUpTo set them all, and Decode advances
 * them.
 */
#include "libs/medialink/audio/SampleReader.h"

#include "libs/core/Trace.h"

#include <algorithm>
#include <limits>

namespace vantrel {

SampleReader::SampleReader(AudioIndex& ioIndex, const tovikmediatypes::AudioChannelLayout& inChannels)
    : mIndex(ioIndex), mTrack(*ioIndex.GetMedia().audio), mChannelCount(std::ssize(inChannels)),
      mDemuxer(ioIndex.GetMedia(), mTrack), mRemixer(mTrack.sampleRate, inChannels)
{
    Rewind();
}

bool SampleReader::Read(SampleRange inRange, float* outSamples, const std::atomic<bool>& inCancelled)
{
    // The seek points up to the end must be known before decoding, since they correct the
    // positions on the way.
    if (!mIndex.ExtendTo(inRange.End(), inCancelled))
        return false;
    MoveBefore(inRange.first);
    while (mPosition < inRange.End() && !mDecoder->HasEnded()) {
        if (inCancelled)
            return false;
        Decode(mDemuxer.Read().get());
        // One second before the stretch is kept, so a slightly earlier request needs no seek.
        Forget(inRange.first - mTrack.sampleRate);
    }

    std::fill_n(outSamples, inRange.count * mChannelCount, 0.0f);
    for (const Chunk& chunk : mChunks) {
        const int64_t first = std::max(inRange.first, chunk.range.first);
        const int64_t end = std::min(inRange.End(), chunk.range.End());
        if (first < end)
            std::copy_n(chunk.samples.begin() + (first - chunk.range.first) * mChannelCount,
                        (end - first) * mChannelCount, outSamples + (first - inRange.first) * mChannelCount);
    }
    return true;
}

void SampleReader::MoveBefore(int64_t inSample)
{
    const std::optional<size_t> point = mIndex.FindPoint(inSample);
    // Decoding on is preferred for a short way: with mNextPoint at 4, point 5 is reached without a
    // seek and point 6 is not.
    const bool isNear = !point || *point <= mNextPoint + 1;
    if (inSample >= mKeptFrom && isNear)
        return;

    TOVIK_TRACE("MediaLink", 7, "SampleReader seeks to sample ", inSample);
    // A seek may come down late, so aim ever earlier. The start of the file never fails.
    for (size_t back = 1; point >= back; back *= 2) {
        if (RunUpTo(*point, mIndex.GetPoint(*point - back).value()))
            return;
    }
    TOVIK_TRACE("MediaLink", 7, "SampleReader rewinds for sample ", inSample);
    Rewind();
}

// Seeks to an earlier point and decodes, unheard, up to the wanted one.
bool SampleReader::RunUpTo(size_t inPoint, const SeekPoint& inFrom)
{
    const SeekPoint wanted = mIndex.GetPoint(inPoint).value();
    if (!mDemuxer.Seek(inFrom.timestamp))
        return false;

    mDecoder->Restart();
    int64_t runUp = 0;
    while (const ffmpeg::Packet packet = mDemuxer.Read()) {
        if (packet->pos >= wanted.filePosition) {
            // Either the wanted packet was missed or too little was decoded before it. The demuxer
            // and decoder have moved by now, so the caller must try another point or rewind.
            if (!wanted.Matches(*packet) || runUp < GetRunUpSamples(mTrack))
                return false;
            mChunks.clear();
            mKeptFrom = wanted.sample;
            // Decode then meets this very point and takes its sample as the position.
            mNextPoint = inPoint;
            Decode(packet.get());
            return true;
        }
        mDecoder->Send(packet.get());
        while (const ffmpeg::Frame frame = mDecoder->Receive())
            runUp += frame->nb_samples;
    }
    return false;
}

// With a new decoder, because only a new one drops its codec's priming.
void SampleReader::Rewind()
{
    mDemuxer.Rewind();
    mDecoder.emplace(mTrack.codec, *mTrack.parameters, mTrack.timeBase, Decoder::Threading::kNone);
    mChunks.clear();
    // Nothing has been dropped since the start, so no sample counts as too early.
    mKeptFrom = std::numeric_limits<int64_t>::min();
    mPosition = NearestSample(mTrack.firstTime, mTrack.sampleRate);
    mNextPoint = 0;
}

void SampleReader::Decode(const AVPacket* inPacket)
{
    // A point that is passed without a match is skipped and the count simply goes on; otherwise it
    // would hold up the later points.
    if (const auto point = mIndex.GetPoint(mNextPoint); point && inPacket && inPacket->pos >= point->filePosition) {
        if (point->Matches(*inPacket))
            mPosition = point->sample;
        ++mNextPoint;
    }

    mDecoder->Send(inPacket);
    while (const ffmpeg::Frame frame = mDecoder->Receive()) {
        std::vector<float> samples = mRemixer.Convert(*frame);
        const SampleRange range{mPosition, std::ssize(samples) / mChannelCount};
        mChunks.push_back({range, std::move(samples)});
        mPosition = range.End();
    }
}

void SampleReader::Forget(int64_t inBefore)
{
    while (!mChunks.empty() && mChunks.front().range.End() <= inBefore) {
        // A point can set the position back, so a later chunk may end earlier; the maximum keeps
        // this limit from retreating.
        mKeptFrom = std::max(mKeptFrom, mChunks.front().range.End());
        mChunks.pop_front();
    }
}

} // namespace vantrel
