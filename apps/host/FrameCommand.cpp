#include "Clip.h"
#include "Commands.h"
#include "Engine.h"
#include "RenderSession.h"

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

Notice DecodeMediaFrame(const std::string& inFile, const Time64& inTime)
{
    const Clip clip(inFile, Clip::Use::kMediaOnly);
    const NXRect bounds = clip.GetSourceInfo().bounds;
    const _NXGetFrameOptions options{
        .time = inTime, .width = bounds.right, .height = bounds.bottom, .depth = kNXDepth8u};
    Inbox inbox;
    NXGetClipFrameData(clip.GetHandle(), &options, Inbox::ReceiveFrameData, &inbox, nullptr);
    return inbox.Take();
}

// A document's frames are composed by an export session, which need not be run for that.
Notice ComposeDocumentFrame(Engine& ioEngine, const std::string& inFile, const Time64& inTime)
{
    const Clip document(inFile);
    const RenderSession session(ioEngine, document);
    Inbox inbox;
    NXGetFrameDataForTest(session.GetHandle(), &inTime, Inbox::ReceiveFrameData, &inbox);
    return inbox.Take();
}

} // namespace

void RunFrame(const FrameArguments& inArguments)
{
    constexpr int64_t kMicroseconds = 1'000'000;
    const Time64 time{std::llround(inArguments.seconds * kMicroseconds), kMicroseconds};
    const bool isDocument = inArguments.file.ends_with(".json") || inArguments.file.ends_with(".quor");

    Engine engine;
    const Notice answer =
        isDocument ? ComposeDocumentFrame(engine, inArguments.file, time) : DecodeMediaFrame(inArguments.file, time);
    if (answer.result.status == kNXNoVideo)
        throw std::runtime_error(inArguments.file + " has no picture.");
    if (answer.result.status != kNXSuccess)
        throw std::runtime_error("Cannot decode that frame of " + inArguments.file + ".");

    NXClipFrameData frame;
    std::memcpy(&frame, answer.payload.data(), sizeof(frame));
    WritePNG(inArguments.output, frame, answer.pixels);
}

} // namespace nuvexahost
