#pragma once

#include "output/FrameLayout.h"
#include "output/opengl/GLObject.h"

#include <span>

namespace NuvexaIF {

// One pixel buffer for each plane, through which a graphics card fetches pixels without holding up the thread.
class PBOStore {
public:
    // Stays disabled on drivers where the buffers are missing or known to be slow.
    explicit PBOStore(bool inWanted);

    // Replaces the contents of the bound texture, from the pixels themselves when the buffer cannot be had.
    void Upload(size_t inPlaneIndex, const FramePlane& inPlane, std::span<const uint8_t> inBytes, GLenum inFormat);

private:
    bool Fill(size_t inPlaneIndex, std::span<const uint8_t> inBytes);

    std::vector<GLBuffer> mBuffers; // empty when disabled
};

} // namespace NuvexaIF
