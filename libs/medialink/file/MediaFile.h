#pragma once

#include "libs/medialink/ffmpeg/Handles.h"
#include "libs/medialink/ffmpeg/LocalFile.h"
#include "libs/medialink/video/Orientation.h"
#include "libs/mediatypes/AudioChannel.h"
#include "libs/mediatypes/FieldType.h"
#include "libs/mediatypes/PixelAspectRatio.h"
#include "libs/mediatypes/PixelFormat.h"
#include "libs/mediatypes/Time.h"

#include <memory>
#include <optional>

namespace vantrel {

class FilePlaces;

// One stream of a file. A "timestamp" is in the stream's own time base; a "time" is in ticks from the clip's zero,
// which picture and sound share.
struct Track {
    int streamIndex = 0;
    const AVCodec* codec = nullptr;
    ffmpeg::CodecParameters parameters;
    AVRational timeBase{1, 1};
    // The first frame that decodes, by its timestamp and by its time.
    int64_t firstTimestamp = 0;
    tovikmediatypes::Ticks firstTime = 0;

    // Both round down and saturate.
    tovikmediatypes::Ticks TimeOf(int64_t inTimestamp) const;
    int64_t TimestampAt(tovikmediatypes::Ticks inTime) const;
    // A length of time in the stream's time base, at least 1.
    int64_t StepsIn(tovikmediatypes::Ticks inDuration) const;
};

// What a file says about when its pictures are shown.
enum class FrameTiming {
    kStamped,     // each packet has its picture's timestamp
    kDecodeOrder, // packets only have rising timestamps, which the pictures take in the order in which they are shown
    kCounted,     // a bare stream: its packets are numbered, and then as kDecodeOrder
};

struct VideoTrack : Track {
    FrameTiming timing = FrameTiming::kStamped;
    tovikmediatypes::Ticks frameDuration = 0;

    // From the stored picture to the upright one, which the size and the aspect describe.
    Orientation orientation;
    int width = 0;
    int height = 0;
    tovikmediatypes::PixelAspectRatio pixelAspectRatio;
    tovikmediatypes::FieldType fieldType = tovikmediatypes::FieldType::kProgressive;

    AVColorSpace matrix = AVCOL_SPC_BT709;
    bool isFullRange = false;
    bool hasAlpha = false;
    tovikmediatypes::PixelFormat nativeFormat;
    int64_t decodedFrameSize = 0; // bytes

    bool ReordersFrames() const { return parameters->video_delay > 0; }
};

struct AudioTrack : Track {
    int sampleRate = 0;
    tovikmediatypes::AudioChannelLayout channels;
};

// What probing found out about a file. Never changed afterwards, so every thread may read it.
struct MediaFile {
    LocalFile file;
    std::optional<VideoTrack> video;
    std::optional<AudioTrack> audio;
    tovikmediatypes::Ticks duration = 0;
    std::string xmp;
    // Whether a jump within the file lands where the timestamps of the packets after it say; where not, the file is
    // read from its start instead, unless its places are known.
    bool canJump = true;
    // Where the file's own index does not serve every seek, where its packets lie, as far as any reader has learnt:
    // the one part of the file's description that grows after probing, and is safe on any thread.
    std::shared_ptr<FilePlaces> places;
};

// The number of the sample that starts nearest to a time.
int64_t NearestSample(const tovikmediatypes::RatioTime& inTime, int inSampleRate);
int64_t NearestSample(tovikmediatypes::Ticks inTime, int inSampleRate);

} // namespace vantrel
