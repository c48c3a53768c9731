#include "Clip.h"
#include "Commands.h"
#include "Engine.h"

#include <png.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace nuvexahost {
namespace {

void WritePNG(const std::string& inPath, const NXClipFrameData& inFrame, const std::string& inPixels)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(inFrame.width);
    image.height = static_cast<png_uint_32>(inFrame.height);
    image.format = PNG_FORMAT_BGRA;
    const png_int_32 stride = inFrame.bottomUp ? -inFrame.rowBytes : inFrame.rowBytes;
    if (!png_image_write_to_file(&image, inPath.c_str(), false, inPixels.data(), stride, nullptr))
        throw std::runtime_error("Cannot write " + inPath + ": " + image.message + ".");
}

} // namespace

void RunFrame(const FrameArguments& inArguments)
{
    const Engine engine;
    const Clip clip(inArguments.file, Clip::Use::kMediaOnly);
    const NXRect bounds = clip.GetSourceInfo().bounds;

    constexpr int64_t kMicroseconds = 1'000'000;
    const _NXGetFrameOptions options{.time = {std::llround(inArguments.seconds * kMicroseconds), kMicroseconds},
                                     .width = bounds.right,
                                     .height = bounds.bottom,
                                     .depth = kNXDepth8u};
    Inbox inbox;
    NXGetClipFrameData(clip.GetHandle(), &options, Inbox::ReceiveFrameData, &inbox, nullptr);
    const Notice answer = inbox.Take();
    if (answer.result.status == kNXNoVideo)
        throw std::runtime_error(inArguments.file + " has no picture.");
    if (answer.result.status != kNXSuccess)
        throw std::runtime_error("Cannot decode that frame of " + inArguments.file + ".");

    NXClipFrameData frame;
    std::memcpy(&frame, answer.payload.data(), sizeof(frame));
    WritePNG(inArguments.output, frame, answer.pixels);
}

} // namespace nuvexahost
