#pragma once

#include "libs/core/CHandle.h"
#include "libs/core/Guid.h"
#include "libs/medialink/BinaryReference.h"
#include "libs/mediatypes/VideoFrameHeader.h"

#include <nuvexaif/Frames.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace NuvexaIF {

// One picture in the shape of a rendered frame (a header, then the pixels), so that it can stand
// wherever one can. Its maker fills the pixels; once it is shared nobody writes to it.
class NXStillFrame final : public processcoordination::BinaryReference {
public:
    // A frame of zeroed pixels. Null when the format or the size is unusable, or there is no memory for it.
    static std::shared_ptr<NXStillFrame> Create(const tovikmediatypes::VideoFrameLayout& inLayout);
    static std::shared_ptr<NXStillFrame> Create(const NXFrameDescription& inDescription);

    ~NXStillFrame() override;

    std::uint32_t GetSize() const override { return mHeader.totalSize; }
    void* GetData() override { return &mHeader; }
    void ReleaseData(const void*) override {}

    const tovikcore::Guid& GetFrameId() const { return mFrameId; }
    const tovikmediatypes::VideoFrameHeader& GetHeader() const { return mHeader; }

    // A stored row. All the planes of a planar frame count as its row 0.
    std::uint8_t* GetRow(std::size_t inRow) { return mHeader.GetPixels() + inRow * mHeader.rowBytes; }
    const std::uint8_t* GetRow(std::size_t inRow) const { return mHeader.GetPixels() + inRow * mHeader.rowBytes; }

private:
    using Block = tovikcore::CHandle<void, free>;

    NXStillFrame(Block inBlock, const tovikmediatypes::VideoFrameHeader& inHeader);

    const Block mFrameData;
    tovikmediatypes::VideoFrameHeader& mHeader;
    const tovikcore::Guid mFrameId = tovikcore::Guid::CreateUnique();
};

} // namespace NuvexaIF
