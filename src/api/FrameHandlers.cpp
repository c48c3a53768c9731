#include "api/HandlerTable.h"
#include "engine/VideoFrame.h"

namespace NuvexaIF {

void AddFrameHandlers(HandlerTable& ioTable)
{
    ioTable.Add(kNXMakeVideoFrame, [](const NXFrameDescription& inDescription) {
        return VideoFrame::GiveToHost(MakeVideoFrame(inDescription));
    });
    // The address is the same for reading and for writing; the host knows which kind of frame it holds.
    ioTable.Add(kNXMapVideoFrame, [](Handle<VideoFrame> inFrame, NXFrameDescription& outDescription) {
        return inFrame->MapForRead(outDescription);
    });
    ioTable.Add(kNXFreeVideoFrame,
                [](OptionalHandle<VideoFrame> inFrame) { VideoFrame::TakeFromHost(inFrame.handle); });
}

} // namespace NuvexaIF
