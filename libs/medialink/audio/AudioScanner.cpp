#include "libs/medialink/audio/AudioScanner.h"

#include <algorithm>

namespace vantrel {
namespace {

using tovikmediatypes::kTicksPerSecond;

constexpr int kPacketsPerScan = 200;
constexpr tovikmediatypes::Ticks kMaxDrift = kTicksPerSecond * 30 / 1000;
// Long enough for overlapping transforms, bit reservoirs and predictors to settle.
constexpr tovikmediatypes::Ticks kRunUp = kTicksPerSecond / 5;
constexpr int64_t kMinRunUpSamples = 8192;
constexpr int kRunUpsBetweenPoints = 3;

} // namespace

int64_t GetRunUpSamples(const AudioTrack& inTrack)
{
    return std::max(NearestSample(kRunUp, inTrack.sampleRate), kMinRunUpSamples);
}

AudioScanner::AudioScanner(const MediaFile& inMedia)
    : mTrack(*inMedia.audio), mEnd(NearestSample(inMedia.duration, mTrack.sampleRate)), mDemuxer(inMedia, mTrack),
      mDecoder(mTrack.codec, *mTrack.parameters, mTrack.timeBase, Decoder::Threading::kNone),
      mPosition(NearestSample(mTrack.firstTime, mTrack.sampleRate)), mLastPointSample(mPosition)
{}

bool AudioScanner::Scan(std::vector<SeekPoint>& ioPoints)
{
    for (int count = 0; count < kPacketsPerScan; ++count) {
        const ffmpeg::Packet packet = mDemuxer.Read();
        if (!packet)
            return false;

        // Of the packets that share a place in the file, only the first can be told from the others.
        bool canBePoint = packet->pos > mLastFilePosition && packet->pts != AV_NOPTS_VALUE;
        mLastFilePosition = std::max(mLastFilePosition, packet->pos);
        mDecoder.Send(packet.get());
        while (const ffmpeg::Frame frame = mDecoder.Receive()) {
            const int64_t length = av_rescale(frame->nb_samples, mTrack.sampleRate, std::max(1, frame->sample_rate));
            mLongestFrame = std::max(mLongestFrame, length);
            if (const auto point = std::exchange(canBePoint, false) ? PlacePacket(*packet, *frame) : std::nullopt) {
                ioPoints.push_back(*point);
                mPosition = mLastPointSample = point->sample;
            }
            mPosition += length;
        }
    }
    return true;
}

std::optional<SeekPoint> AudioScanner::PlacePacket(const AVPacket& inPacket, const AVFrame& inFirstFrame)
{
    if (inFirstFrame.pts != AV_NOPTS_VALUE) {
        const int64_t stamped = NearestSample(mTrack.TimeOf(inFirstFrame.pts), mTrack.sampleRate);
        // Formats with frames of several lengths stamp them up to one frame off.
        const int64_t tolerance = std::max(NearestSample(kMaxDrift, mTrack.sampleRate), mLongestFrame);
        // A stamp that goes back before the last point, or out of the clip, is a clock that was reset.
        if (std::abs(stamped - mPosition) > tolerance && stamped > mLastPointSample && stamped < mEnd)
            return SeekPoint::At(inPacket, stamped);
    }
    if (mPosition - mLastPointSample >= kRunUpsBetweenPoints * GetRunUpSamples(mTrack))
        return SeekPoint::At(inPacket, mPosition);
    return std::nullopt;
}

} // namespace vantrel
