/*
 * Builds a picture in one aligned block that holds the header and the pixels. Both Create
 * overloads end in the first, which checks the layout, takes the memory and hands it to the
 * private constructor.
 */
#include "model/clip/NXStillFrame.h"

#include "engine/Conversions.h"
#include "libs/core/Trace.h"

#include <cstring>

namespace NuvexaIF {

using namespace tovikmediatypes;

std::shared_ptr<NXStillFrame> NXStillFrame::Create(const VideoFrameLayout& inLayout)
{
    const std::optional<VideoFrameHeader> header = MakeVideoFrameHeader(inLayout);
    void* block = nullptr;
    if (!header || inLayout.width <= 0 || inLayout.height <= 0 ||
        posix_memalign(&block, kFrameBlockAlignment, header->totalSize) != 0)
        return nullptr;
    // posix_memalign does not clear the memory it returns.
    std::memset(block, 0, header->totalSize);

    std::shared_ptr<NXStillFrame> frame(new NXStillFrame(Block(block), *header));
    TOVIK_TRACE("NXStillFrame", 6, "NXStillFrame::Create(this, size)(w,h): (", frame.get(), ", ),(", inLayout.width,
                ", ", inLayout.height, ")");
    return frame;
}

std::shared_ptr<NXStillFrame> NXStillFrame::Create(const NXFrameDescription& inDescription)
{
    return Create(ConvertFromNXFrameDescription(inDescription));
}

// mFrameData is declared before mHeader and so is set first: the header is written into a block
// that is already owned, and mHeader refers to it there.
NXStillFrame::NXStillFrame(Block inBlock, const VideoFrameHeader& inHeader)
    : mFrameData(std::move(inBlock)), mHeader(WriteVideoFrameHeader(mFrameData.get(), inHeader))
{}

NXStillFrame::~NXStillFrame()
{
    TOVIK_TRACE("NXStillFrame", 6, "NXStillFrame::~NXStillFrame(this): (", this, ")");
}

} // namespace NuvexaIF
