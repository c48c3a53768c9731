/*
 * Describes one input on standard output, either by its XMP packet or by a few lines on its
 * picture and sound. The engine is constructed before the clip and so is destroyed after it.
 */
#include "Clip.h"
#include "Commands.h"
#include "Engine.h"

#include <cinttypes>
#include <cstdio>
#include <stdexcept>

namespace nuvexahost {
namespace {

void PrintXMP(const Clip& inClip)
{
    Inbox inbox;
    NXGetXMP(inClip.GetHandle(), Inbox::Receive, &inbox, nullptr);
    // Blocks until the answer has come. The inbox is a local, so returning sooner would leave the
    // library with a dangling refcon.
    const Notice answer = inbox.Take();
    if (answer.result.status != kNXSuccess)
        throw std::runtime_error("XMP cannot be read from this kind of file.");
    std::puts(answer.payload.c_str());
}

void PrintDescription(const NXSourceInfo& inInfo)
{
    std::printf("duration: %.3f s\n", NXSeconds(inInfo.duration));
    if (inInfo.hasVideo) {
        // A frame duration of 1001/30000 s prints as 29.97, since %.5g keeps five significant
        // digits and drops trailing zeros.
        std::printf("video: %d x %d, %.5g frames a second, pixel aspect %u:%u, %s\n", inInfo.bounds.right,
                    inInfo.bounds.bottom, 1 / NXSeconds(inInfo.videoFrameDuration), inInfo.pixelAspectRatio.numerator,
                    inInfo.pixelAspectRatio.denominator, inInfo.nativeFieldType == 0 ? "progressive" : "interlaced");
    }
    if (inInfo.hasAudio) {
        std::printf("audio: %" PRIu64 " %s, %.0f samples a second\n", inInfo.channelLayout.count,
                    inInfo.channelLayout.count == 1 ? "channel" : "channels",
                    1 / NXSeconds(inInfo.audioSampleDuration));
    }
}

} // namespace

void RunInfo(const InfoArguments& inArguments)
{
    const Engine engine;
    const Clip clip(inArguments.file);
    if (inArguments.xmp)
        PrintXMP(clip);
    else
        PrintDescription(clip.GetSourceInfo());
}

} // namespace nuvexahost
