/*
 * Writes one frame of a media file or sequence document as a picture. RunFrame settles the time
 * and the output before it starts the engine, then has the frame decoded from a clip or composed
 * by a render session. Either way the notice that comes back owns its bytes, so it stays valid
 * after the clip and session are closed.
 */
#include "Clip.h"
#include "Commands.h"
#include "Engine.h"
#include "OutputPath.h"
#include "PictureFile.h"
#include "RenderSession.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace nuvexahost {
namespace {

// The engine would only fail. A still has no duration and shows at any time.
void RequireTimeWithin(const std::string& inFile, const NXSourceInfo& inInfo, const Time64& inTime)
{
    const double duration = NXSeconds(inInfo.duration);
    // The end itself is already outside: in a file of 10 s, 9.999 is accepted and 10 is refused.
    if (duration > 0 && NXSeconds(inTime) >= duration) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.3f", duration);
        throw std::runtime_error(inFile + " lasts only " + seconds + " s.");
    }
}

Notice DecodeMediaFrame(const std::string& inFile, const Time64& inTime)
{
    const Clip clip(inFile, Clip::Use::kMediaOnly);
    const NXSourceInfo info = clip.GetSourceInfo();
    RequireTimeWithin(inFile, info, inTime);
    // The right and bottom edges serve as width and height, which asks for the picture at its full
    // size.
    const NXRect bounds = info.bounds;
    const _NXGetFrameOptions options{
        .time = inTime, .width = bounds.right, .height = bounds.bottom, .depth = kNXDepth8u};
    Inbox inbox;
    NXGetClipFrameData(clip.GetHandle(), &options, Inbox::ReceiveFrameData, &inbox, nullptr);
    // Blocks until the callback has delivered, which keeps the clip, the options and the inbox
    // alive for as long as the request needs them.
    return inbox.Take();
}

// A document's frames are composed by an export session, which need not be run for that.
Notice ComposeDocumentFrame(Engine& ioEngine, const std::string& inFile, const Time64& inTime)
{
    const Clip document(inFile);
    RequireTimeWithin(inFile, document.GetSourceInfo(), inTime);
    // Declared after the document, so it is destroyed before it.
    const RenderSession session(ioEngine, document);
    Inbox inbox;
    NXGetFrameDataForTest(session.GetHandle(), &inTime, Inbox::ReceiveFrameData, &inbox);
    return inbox.Take();
}

} // namespace

void RunFrame(const FrameArguments& inArguments)
{
    constexpr int64_t kMicroseconds = 1'000'000;
    // Rounds to the nearest microsecond, so 1.5 s becomes 1500000 over 1000000.
    const Time64 time{std::llround(inArguments.seconds * kMicroseconds), kMicroseconds};
    if (std::error_code error; std::filesystem::equivalent(inArguments.file, inArguments.output, error))
        throw std::runtime_error("The output would replace the input.");
    CheckOutputPath(inArguments.output);
    const PictureFormat format = ChoosePictureFormat(inArguments.output);
    const bool isDocument = IsDocument(inArguments.file);

    Engine engine;
    const Notice answer =
        isDocument ? ComposeDocumentFrame(engine, inArguments.file, time) : DecodeMediaFrame(inArguments.file, time);
    if (answer.result.status == kNXNoVideo)
        throw std::runtime_error(inArguments.file + " has no picture.");
    if (answer.result.status != kNXSuccess)
        throw std::runtime_error("Cannot decode that frame of " + inArguments.file + ".");

    NXClipFrameData frame;
    // The payload is a string of bytes, so it is copied into a real structure instead of being
    // cast. The pixels pointer in that copy is still the engine's, which is why the copied pixels
    // are passed on separately.
    std::memcpy(&frame, answer.payload.data(), sizeof(frame));
    WritePicture(inArguments.output, format, frame, answer.pixels);
}

} // namespace nuvexahost
