#include "libs/medialink/file/Probe.h"

#include "libs/core/Trace.h"
#include "libs/medialink/LinkError.h"
#include "libs/medialink/audio/ChannelMatrix.h"
#include "libs/medialink/ffmpeg/Container.h"
#include "libs/medialink/file/TrackSurvey.h"
#include "libs/medialink/file/XMP.h"
#include "libs/medialink/file/ends/ContainerEnd.h"
#include "libs/medialink/file/places/FilePlaces.h"
#include "libs/medialink/video/VideoDescription.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace vantrel {
namespace {

using tovikmediatypes::kTicksPerSecond;
using tovikmediatypes::Ticks;

constexpr Ticks kMillisecond = kTicksPerSecond / 1000;
// Sound that sticks out beyond the picture by less than this is an encoder's priming or padding, not part of the clip.
constexpr Ticks kMaxAudioOverhang = kTicksPerSecond / 5;
// Only a damaged file claims more.
constexpr Ticks kMaxDuration = 1000 * 3600 * kTicksPerSecond;
// How much of the file's end is read to find the true duration.
constexpr int64_t kTailMicroseconds = 2 * AV_TIME_BASE;
// How near to any time a seek of the sound lands in a file whose places are known. Sound has no keyframes to keep, and
// this keeps a few tens of thousands of its places for an hour.
constexpr int64_t kSoundPlaceMicroseconds = AV_TIME_BASE / 10;

// The first stream of its kind, unless a later one is marked as the default or is the first that has a decoder.
const AVStream* ChooseStream(const Container& inContainer, AVMediaType inType)
{
    const auto rank = [](const AVStream* inStream) {
        return std::pair(avcodec_find_decoder(inStream->codecpar->codec_id) != nullptr,
                         (inStream->disposition & AV_DISPOSITION_DEFAULT) != 0);
    };
    const AVStream* chosen = nullptr;
    for (const AVStream* stream : inContainer.GetStreams()) {
        const bool isCoverArt = stream->disposition & AV_DISPOSITION_ATTACHED_PIC;
        if (stream->codecpar->codec_type == inType && !isCoverArt && (!chosen || rank(stream) > rank(chosen)))
            chosen = stream;
    }
    return chosen;
}

class Probe {
public:
    Probe(MediaFile& outMedia, const CodecQuestion& inMayUseCodec)
        : mMedia(outMedia), mMayUseCodec(inMayUseCodec), mContainer(OpenWholeBoxes(outMedia.file)),
          mEnd(ReadContainerEnd(mContainer, outMedia.file))
    {}

    void Run()
    {
        ChooseStreams();
        SurveyStart();
        FindPlaces();
        DescribeTracks();
        PlaceTracks();
        SurveyEnd();
        if (IsCutShort(MeasureDuration())) {
            for (std::optional<TrackSurvey>* survey : {&mVideo, &mAudio}) {
                if (*survey)
                    (*survey)->NoteCutShort();
            }
            TraceWhereCutShort();
        }
        mMedia.duration =
            std::clamp<Ticks>(MeasureDuration(), mMedia.video ? mMedia.video->frameDuration : 0, kMaxDuration);
        mMedia.xmp = ReadXMP(mContainer, mMedia.file);
    }

private:
    void ChooseStreams()
    {
        // Analysis decodes, so the question comes first wherever the header names the codecs for certain.
        if (!(mContainer->iformat->flags & AVFMT_TS_DISCONT))
            AskAboutCodecs();
        mContainer.AnalyzeStreams();
        AskAboutCodecs();

        if (const AVStream* stream = ChooseStream(mContainer, AVMEDIA_TYPE_VIDEO))
            mVideo.emplace(mContainer, *mEnd, *stream);
        if (const AVStream* stream = ChooseStream(mContainer, AVMEDIA_TYPE_AUDIO))
            mAudio.emplace(mContainer, *mEnd, *stream);
        // Where the container proves that the file is whole, its last packets are whole too.
        mIsFinished = mEnd->ProvesWriterFinished();
        mMedia.canJump = KeepsStampsAcrossJumps(mContainer, mMedia.file);
        mOpening.emplace(mContainer);
        for (std::optional<TrackSurvey>* survey : {&mVideo, &mAudio}) {
            if (*survey && !mIsFinished && !IndexesEveryPacket((*survey)->GetStream()))
                (*survey)->KeepTail();
            else if (*survey)
                (*survey)->KeepSoundHeldBack();
        }
    }

    // Every keyframe of the picture, and the sound's places at a small distance.
    std::map<int, int64_t> ChoosePlacesToKeep() const
    {
        std::map<int, int64_t> spacing;
        if (mVideo)
            spacing[mVideo->GetStream().index] = 0;
        if (mAudio)
            spacing[mAudio->GetStream().index] =
                av_rescale_q(kSoundPlaceMicroseconds, AVRational{1, AV_TIME_BASE}, mAudio->GetStream().time_base);
        return spacing;
    }

    // Such an index says where each packet ends, so that one cut off is known by it. An index of keyframes does not.
    bool IndexesEveryPacket(const AVStream& inStream) const
    {
        const int64_t entries = avformat_index_get_entries_count(&inStream);
        return inStream.nb_frames > 0 && entries >= inStream.nb_frames;
    }

    void AskAboutCodecs()
    {
        for (const AVMediaType type : {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO}) {
            const AVStream* stream = ChooseStream(mContainer, type);
            const AVCodecID codec = stream ? stream->codecpar->codec_id : AV_CODEC_ID_NONE;
            if (codec == AV_CODEC_ID_NONE || !mAskedCodecs.insert(codec).second)
                continue;
            const std::string name = avcodec_get_name(codec);
            if (mMayUseCodec && !mMayUseCodec(name))
                throw LinkError("The application does not allow the codec " + name + ".");
        }
    }

    // False at the end of the file.
    bool ObserveNextPacket()
    {
        const ffmpeg::Packet packet = mContainer.Read();
        if (packet && mOpening)
            mOpening->Note(*packet);
        if (packet && !Restamp(*packet))
            return true;
        // A picture that is counted takes its count from its place, and is then surveyed as from the start.
        if (packet && mRestamper && IsVideoCounted() && packet->stream_index == mVideo->GetStream().index) {
            mVideo->CountFrom(packet->dts);
            packet->dts = AV_NOPTS_VALUE;
        }
        if (packet && mVideo && packet->stream_index == mVideo->GetStream().index && (packet->flags & AV_PKT_FLAG_KEY))
            mLastKeyframePosition = packet->pos;
        for (std::optional<TrackSurvey>* survey : {&mVideo, &mAudio}) {
            if (*survey)
                (*survey)->Observe(packet.get());
        }
        return packet != nullptr;
    }

    void SurveyStart()
    {
        while ((mVideo && mVideo->NeedsMorePackets()) || (mAudio && mAudio->NeedsMorePackets()))
            ObserveNextPacket();

        if (mVideo && !mVideo->GetFirstFrame())
            mVideo.reset();
        if (mAudio && (!mAudio->GetFirstFrame() || mAudio->GetFirstFrame()->sample_rate <= 0 ||
                       mAudio->GetFirstFrame()->ch_layout.nb_channels > kMaxChannels))
            mAudio.reset();
        if (!mVideo && !mAudio)
            throw LinkError("The file holds no picture or sound that can be decoded.");
    }

    // From the first packets that this read, and as many more as the finder takes each stream's stamps from, so that it
    // need not read the file's start again.
    void FindPlaces()
    {
        while (!mOpening->IsEnough() && ObserveNextPacket()) {
        }
        if (std::unique_ptr<PlaceFinder> finder = MakePlaceFinder(mContainer, mMedia.file, *mOpening))
            mMedia.places = std::make_shared<FilePlaces>(std::move(finder), ChoosePlacesToKeep());
        mOpening.reset();
    }

    void DescribeTracks()
    {
        if (mVideo)
            DescribeVideo(mContainer, *mVideo, mMedia.video.emplace());
        if (mAudio) {
            AudioTrack& track = mMedia.audio.emplace();
            mAudio->Describe(track);
            const AVFrame& frame = *mAudio->GetFirstFrame();
            track.sampleRate = frame.sample_rate;
            track.channels = GetChannelLabels(frame.ch_layout);
        }
    }

    // The clip starts with its first picture, unless there is real sound before it.
    void PlaceTracks()
    {
        if (!mVideo || !mAudio)
            return;
        VideoTrack& video = *mMedia.video;
        AudioTrack& audio = *mMedia.audio;
        const Track& clock = av_cmp_q(audio.timeBase, video.timeBase) < 0 ? static_cast<Track&>(audio) : video;
        const auto startOf = [&clock](const Track& inTrack) {
            return clock.TimeOf(av_rescale_q(inTrack.firstTimestamp, inTrack.timeBase, clock.timeBase));
        };
        const Ticks audioDelay = startOf(audio) - startOf(video);

        // Containers round to milliseconds, so less than that is no offset.
        if (audioDelay < -kMaxAudioOverhang)
            video.firstTime = -audioDelay;
        else if (std::abs(audioDelay) >= kMillisecond)
            audio.firstTime = audioDelay;
    }

    // Where there is no duration to aim at, or no way to seek, this reads the whole file. So it does where the tail
    // that the header promises holds no packet, as in a file that was cut short, or where the jump landed after the
    // keyframes that the check of pictures in decode order needs. Where the container cannot prove that its last
    // packets are whole, they are then decoded, once. Where the file's places are known, the end is found by them, and
    // a tail that holds too few keyframes is read again from twice as far back.
    void SurveyEnd()
    {
        const Track& guide = mVideo ? static_cast<Track&>(*mMedia.video) : *mMedia.audio;
        std::optional<TrackSurvey>& guideSurvey = mVideo ? mVideo : mAudio;
        const std::optional<int64_t> indexedEnd = FindIndexedEnd(guideSurvey->GetStream());
        const bool isCounted = IsVideoCounted();
        const auto missesTailStart = [&] { return mVideo && mVideo->MissesTailStart(*mMedia.video); };
        bool hasJumped = false;
        if (mMedia.places) {
            hasJumped = mVideo ? JumpToCheckedTail() : JumpToTail(guide, kTailMicroseconds);
            for (int64_t tail = 2 * kTailMicroseconds; hasJumped; tail *= 2) {
                while (ObserveNextPacket()) {
                }
                if (!guideSurvey->HasEnd() || !missesTailStart() || !JumpToTail(guide, tail))
                    break;
            }
        } else if (!isCounted && mContainer->duration > 2 * kTailMicroseconds) {
            const int64_t start = mContainer->start_time != AV_NOPTS_VALUE ? mContainer->start_time : 0;
            const int64_t tail = av_sat_add64(start, mContainer->duration - kTailMicroseconds);
            int64_t target = av_rescale_q(tail, AVRational{1, AV_TIME_BASE}, guide.timeBase);
            if (indexedEnd)
                target = std::min(
                    target, *indexedEnd - av_rescale_q(kTailMicroseconds, AVRational{1, AV_TIME_BASE}, guide.timeBase));
            hasJumped = JumpTo(guide, target);
        }
        while (ObserveNextPacket()) {
        }
        // Only a tail that holds nothing says that the file was cut short, unless the places that led there were
        // found in the file.
        const bool isTailEmpty = hasJumped && !guideSurvey->HasEnd();
        if (isTailEmpty || (hasJumped && missesTailStart())) {
            mFindsTailEmpty = isTailEmpty && !mMedia.places;
            if (JumpTo(guide, guide.firstTimestamp)) {
                while (ObserveNextPacket()) {
                }
            }
        }
        if (mVideo && ProvesLastPictureWhole())
            mVideo->NoteLastPacketWhole();
        // A program stream stamps only the pictures that start a pack, and its demuxer works out the rest. Of a file
        // that was certainly cut, the last guess is not trusted; one cut on a pack's boundary cannot be told from a
        // whole file, which keeps its last picture.
        const bool isVideoChecked = mVideo && mVideo->CheckPictureEnd(*mMedia.video, EndsCleanly());
        if (mVideo && !isVideoChecked && !EndsCleanly())
            mVideo->DistrustLastPacket();
        if (mAudio)
            mAudio->CheckSoundEnd(*mMedia.audio, GetSoundFrameDuration());
    }

    Ticks GetSoundFrameDuration() const
    {
        return tovikmediatypes::Rescale(mAudio->GetFirstFrame()->nb_samples, kTicksPerSecond, mMedia.audio->sampleRate);
    }

    // Where a container's units say nothing of their size, as an MPEG stream's, a cut through the last one shows only
    // in the file's end. A whole file ends on a unit's boundary; so does one cut on such a boundary. Where the end is
    // checked by decoding, this says only whether the file was certainly cut.
    bool EndsCleanly() const { return mEnd->EndsCleanly(); }

    // Packets that give no sizes may still show by their own structure that the last picture ended.
    bool ProvesLastPictureWhole() const
    {
        return mLastKeyframePosition >= 0 && mEnd->ProvesLastPictureWhole(mVideo->GetStream(), mLastKeyframePosition);
    }

    // Where the file's places are known, to the keyframe at or before a timestamp among them; otherwise by the demuxer,
    // where its stamps after a jump can be trusted.
    bool JumpTo(const Track& inGuide, int64_t inTimestamp)
    {
        if (mMedia.places) {
            const std::optional<Place> place = mMedia.places->FindKeyframe(inGuide.streamIndex, inTimestamp);
            if (!place || !mMedia.places->MoveTo(mContainer, *place))
                return false;
            StartAfterJump(mMedia.places->GetStamps());
            return true;
        }
        if (!mMedia.canJump || !mContainer.Seek(inGuide.streamIndex, inTimestamp))
            return false;
        StartAfterJump({});
        return true;
    }

    // To the keyframe about a length of time before the end of the guide's places, where that lies after its start.
    bool JumpToTail(const Track& inGuide, int64_t inMicroseconds)
    {
        const std::optional<int64_t> end = mMedia.places->FindEnd(inGuide.streamIndex);
        if (!end)
            return false;
        int64_t back = av_rescale_q(inMicroseconds, AVRational{1, AV_TIME_BASE}, inGuide.timeBase);
        // The places of pictures that are counted from the start carry their count.
        if (IsVideoCounted())
            back /= mMedia.video->StepsIn(mMedia.video->frameDuration);
        const int64_t target = av_sat_sub64(*end, back);
        return target > inGuide.firstTimestamp && JumpTo(inGuide, target);
    }

    // To the keyframe from which the check of pictures keeps what it needs: as many keyframes before the last of the
    // picture's places as it decodes groups, as the last may be the picture that a cut went through, and as many
    // pictures as it looks among for those stored ahead of their turn; not further back than it can keep.
    bool JumpToCheckedTail()
    {
        const VideoTrack& video = *mMedia.video;
        const std::optional<int64_t> end = mMedia.places->FindEnd(video.streamIndex);
        const std::optional<Place> aimed =
            end ? mMedia.places->FindKeyframeBack(video.streamIndex, *end, mVideo->CountGroupsToKeep(video))
                : std::nullopt;
        if (!aimed)
            return false;
        // The places of pictures that are counted from the start carry their count.
        const int64_t step = IsVideoCounted() ? 1 : std::max<int64_t>(video.StepsIn(video.frameDuration), 1);
        const auto back = [&](size_t inPictures) {
            return av_sat_sub64(*end, step * static_cast<int64_t>(inPictures));
        };
        const int64_t target = std::max(std::min(aimed->timestamp, back(TrackSurvey::CountLatestPictures())),
                                        back(mVideo->CountMostTailPackets()));
        return target > video.firstTimestamp && JumpTo(video, target);
    }

    bool IsVideoCounted() const { return mVideo && mMedia.video->timing == FrameTiming::kCounted; }

    void StartAfterJump(StampSource inStamps)
    {
        if (inStamps)
            mRestamper.emplace(std::move(inStamps),
                               IsVideoCounted() ? std::set{mVideo->GetStream().index} : std::set<int>{});
        else
            mRestamper.reset();
        mLastKeyframePosition = -1;
        for (std::optional<TrackSurvey>* survey : {&mVideo, &mAudio}) {
            if (*survey)
                (*survey)->ForgetEnd();
        }
    }

    // False for a packet of a surveyed stream that cannot be placed after a jump, which is passed over.
    bool Restamp(AVPacket& ioPacket)
    {
        const bool isSurveyed = std::ranges::any_of(std::array{&mVideo, &mAudio}, [&](auto inSurvey) {
            return *inSurvey && (*inSurvey)->GetStream().index == ioPacket.stream_index;
        });
        return !mRestamper || !isSurveyed || mRestamper->Restamp(ioPacket);
    }

    // Where the index lists packets beyond the end of the file, the timestamp of the last one that is all there.
    std::optional<int64_t> FindIndexedEnd(const AVStream& inStream)
    {
        auto& stream = const_cast<AVStream&>(inStream);
        const int count = avformat_index_get_entries_count(&stream);
        int last = count - 1;
        while (last >= 0) {
            const AVIndexEntry& entry = *avformat_index_get_entry(&stream, last);
            if (entry.pos + entry.size <= mContainer.GetFileSize())
                break;
            --last;
        }
        if (last == count - 1)
            return std::nullopt;
        mIndexReachesPastEnd = true;
        return last >= 0 ? avformat_index_get_entry(&stream, last)->timestamp : inStream.start_time;
    }

    // The header's promise is broken where the index reaches beyond the file, where the last packet was cut off, or
    // where there is less than the header says. A file that its writer finished is as long as it is.
    bool IsCutShort(Ticks inMeasured) const
    {
        if (mIsFinished)
            return false;
        const bool isPromised = mContainer->duration_estimation_method != AVFMT_DURATION_FROM_PTS &&
                                mContainer->duration > 0 && mContainer->duration != AV_NOPTS_VALUE;
        const Ticks promised =
            isPromised ? tovikmediatypes::Rescale(mContainer->duration, kTicksPerSecond, AV_TIME_BASE) : 0;
        const Ticks slack = std::max(kMaxAudioOverhang, mMedia.video ? 2 * mMedia.video->frameDuration : 0);
        const bool endsInPartialPacket =
            (mVideo && mVideo->EndsInPartialPacket()) || (mAudio && mAudio->EndsInPartialPacket());
        const bool isEndedByCheck = (mVideo && mVideo->IsEndedByCheck()) || (mAudio && mAudio->IsEndedByCheck());
        return mIndexReachesPastEnd || mFindsTailEmpty || endsInPartialPacket || isEndedByCheck ||
               (isPromised && inMeasured + slack < promised);
    }

    void TraceWhereCutShort() const
    {
        TOVIK_TRACE("MediaLink", 5, "Probe: ", mMedia.file.GetPath().UTF8Path(), " is cut short: its data ends at ",
                    static_cast<double>(MeasureDuration()) / kTicksPerSecond, " s, after ", mContainer.GetFileSize(),
                    " bytes.");
    }

    Ticks MeasureDuration() const
    {
        std::optional<Ticks> videoEnd;
        std::optional<Ticks> audioEnd;
        if (mVideo)
            videoEnd = mVideo->GetEnd(*mMedia.video, mMedia.video->frameDuration);
        if (mAudio)
            audioEnd = mAudio->GetEnd(*mMedia.audio, GetSoundFrameDuration());

        if (videoEnd && (audioEnd <= *videoEnd + kMaxAudioOverhang || LostLastPictures(*videoEnd)))
            return SnapToFrames(*videoEnd);
        // After a seek in a compressed WAVE file the timestamps are estimates, while its header counts the samples.
        const AVStream* wave = mAudio && mContainer.Is("wav") ? &mAudio->GetStream() : nullptr;
        if (audioEnd && wave && wave->duration > 0)
            return std::min(*audioEnd, mMedia.audio->TimeOf(wave->duration));
        if (audioEnd)
            return *audioEnd;
        // The end is missing, as in a file that was cut off.
        return tovikmediatypes::Rescale(std::max<int64_t>(mContainer->duration, 0), kTicksPerSecond, AV_TIME_BASE);
    }

    // Where each picture takes one step of the stream's time base, the header's count of them says where they end.
    // Where they end well before that, the file lost its last pictures, and the sound after them is only what its
    // writer stored ahead of them: the clip ends with the pictures.
    bool LostLastPictures(Ticks inVideoEnd) const
    {
        const AVStream& stream = mVideo->GetStream();
        const bool stepsByPicture =
            stream.avg_frame_rate.num > 0 && av_cmp_q(stream.time_base, av_inv_q(stream.avg_frame_rate)) == 0;
        if (mIsFinished || !stepsByPicture || stream.nb_frames <= 0)
            return false;
        const VideoTrack& video = *mMedia.video;
        return inVideoEnd + kMaxAudioOverhang < video.TimeOf(av_sat_add64(video.firstTimestamp, stream.nb_frames));
    }

    // Undoes the container's rounding of the last timestamp and of the last duration.
    Ticks SnapToFrames(Ticks inEnd) const
    {
        const Ticks frame = mMedia.video->frameDuration;
        const Ticks whole = (inEnd + frame / 2) / frame * frame;
        return std::abs(whole - inEnd) <= 2 * kMillisecond ? whole : inEnd;
    }

    MediaFile& mMedia;
    const CodecQuestion& mMayUseCodec;
    Container mContainer;
    const std::unique_ptr<const ContainerEnd> mEnd;
    std::set<AVCodecID> mAskedCodecs;
    std::optional<TrackSurvey> mVideo;
    std::optional<TrackSurvey> mAudio;
    bool mIsFinished = false;
    bool mIndexReachesPastEnd = false;
    bool mFindsTailEmpty = false;
    std::optional<OpeningPackets> mOpening; // until the file's places are sought
    std::optional<Restamper> mRestamper;    // since the last jump, where its stamps are put right
    int64_t mLastKeyframePosition = -1;     // of the video, in the file, since the last jump
};

} // namespace

std::shared_ptr<const MediaFile> ProbeFile(const tovikcore::File& inPath, const CodecQuestion& inMayUseCodec)
{
    const auto media = std::make_shared<MediaFile>(LocalFile(inPath));
    Probe(*media, inMayUseCodec).Run();
    return media;
}

} // namespace vantrel
