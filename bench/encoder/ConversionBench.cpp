// What converting a 1080p BGRA frame to 4:2:0 costs the encoder, with the processor's own instructions and portably.
// The frames come from more memory than the cache holds, as they do from the host.
#include "apps/encoder/BGRAToYUV420.h"
#include "bench/support/Report.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <random>
#include <vector>

namespace {

using zorb::ConversionCode;

// Rows follow one another without padding, so the stride handed to the conversion is 1920 * 4 =
// 7680 bytes.
constexpr int kWidth = 1920, kHeight = 1080, kChannels = 4;

void Convert(ConversionCode inCode, const std::vector<std::vector<uint8_t>>& inFrames, AVFrame& outFrame)
{
    for (const std::vector<uint8_t>& pixels : inFrames)
        zorb::ConvertBGRAToYUV420(inCode, pixels.data(), kWidth * kChannels, outFrame);
}

} // namespace

int main()
{
    using namespace nuvexatest;
    // Eight frames of 1920 * 1080 * 4 bytes come to about 66 MB, and each run walks through all of
    // them.
    constexpr int kRuns = 21, kFramesPerRun = 8;
    std::vector<std::vector<uint8_t>> frames(kFramesPerRun, std::vector<uint8_t>(size_t{kWidth} * kHeight * kChannels));
    std::mt19937 random(1);
    for (std::vector<uint8_t>& pixels : frames)
        std::ranges::generate(pixels, [&] { return static_cast<uint8_t>(random()); });
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = kWidth;
    frame->height = kHeight;
    // FFmpeg sizes the planes from the format, width and height, so these have to be set before;
    // an alignment of 0 lets it choose one that suits the processor.
    if (av_frame_get_buffer(frame, 0) < 0)
        return EXIT_FAILURE;

    Report report;
    if (zorb::CanConvertWith(ConversionCode::kAVX2)) {
        Comparison times = Compare(
            kRuns, [&](int) { Convert(ConversionCode::kAVX2, frames, *frame); },
            [&](int) { Convert(ConversionCode::kPortable, frames, *frame); });
        // A run converts eight frames, so both times are divided to give the cost of one. Their
        // ratio stays the same.
        times.measured /= kFramesPerRun;
        times.reference /= kFramesPerRun;
        report.AtMost("Convert a 1080p frame from BGRA to 4:2:0 with AVX2, against portably", Ratio(times), 0.5);
    } else {
        report.Note(
            "Convert a 1080p frame from BGRA to 4:2:0 portably, as this processor has no AVX2",
            {MedianMilliseconds(kRuns, [&] { Convert(ConversionCode::kPortable, frames, *frame); }) / kFramesPerRun,
             " ms"});
    }
    // The lambdas above use the frame by reference, so it is freed only after the last
    // measurement.
    av_frame_free(&frame);
    return report.GetExitCode();
}
