/*
 * Uploads a plane through its own pixel buffer if there is one, and otherwise straight from
 * memory.
 */
#include "output/opengl/PBOStore.h"

#include <cstring>

namespace NuvexaIF {

PBOStore::PBOStore(bool inWanted)
{
    const bool slowVendor = platform::GetGLString(GL_VENDOR).find("ATI") != std::string_view::npos;
    if (!inWanted || slowVendor || !glewIsSupported("GL_ARB_pixel_buffer_object"))
        return;
    while (mBuffers.size() < kPlaneSamplerNames.size())
        mBuffers.push_back(GLBuffer::Create());
}

void PBOStore::Upload(size_t inPlaneIndex, const FramePlane& inPlane, std::span<const uint8_t> inBytes, GLenum inFormat)
{
    const bool buffered = !mBuffers.empty() && Fill(inPlaneIndex, inBytes);
    // After a failed Fill the buffer may still be bound, and OpenGL would then take the pointer
    // below for an offset into it.
    if (!buffered)
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    // With a buffer bound, null means its first byte.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, inPlane.width, inPlane.height, inFormat, GL_UNSIGNED_BYTE,
                    buffered ? nullptr : inBytes.data());
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
}

bool PBOStore::Fill(size_t inPlaneIndex, std::span<const uint8_t> inBytes)
{
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, mBuffers[inPlaneIndex].Get());
    // New storage each time, so that the card can go on reading the last frame's.
    glBufferData(GL_PIXEL_UNPACK_BUFFER, static_cast<GLsizeiptr>(inBytes.size()), nullptr, GL_STREAM_DRAW);
    void* mapped = glMapBuffer(GL_PIXEL_UNPACK_BUFFER, GL_WRITE_ONLY);
    if (!mapped)
        return false;
    std::memcpy(mapped, inBytes.data(), inBytes.size());
    // False means that the buffer's contents were lost while mapped, so Upload falls back on the
    // pixels in memory.
    return glUnmapBuffer(GL_PIXEL_UNPACK_BUFFER);
}

} // namespace NuvexaIF
