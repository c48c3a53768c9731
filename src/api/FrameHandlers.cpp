#include "api/HandlerTable.h"
#include "engine/VideoFrame.h"

namespace NuvexaIF {

void AddFrameHandlers(HandlerTable& ioTable)
{
    ioTable.Add(kNXMakeVideoFrame, [](const NXFrameDescription& inDescription) {
        const VideoFrame* frame = MakeVideoFrame(inDescription).release();
        return frame ? frame->GetHandle() : nullptr;
    });
    // The address is the same for reading and for writing; the host knows which kind of frame it holds.
    ioTable.Add(kNXMapVideoFrame, [](Handle<VideoFrame> inFrame, NXFrameDescription& outDescription) {
        return inFrame->MapForRead(outDescription);
    });
    ioTable.Add(kNXFreeVideoFrame, [](OptionalHandle<VideoFrame> inFrame) { delete inFrame.object; });
}

} // namespace NuvexaIF
