/*
 * Keeps the textures for one frame layout and draws frames with them. A draw first tries to copy
 * the pixels straight into the compositor's target; otherwise it uploads the planes, binds the
 * lookup table if there is one, and draws with the program for the layout's conversion. Uploads
 * are lazy: Refill only marks the pixels as changed, and the next draw that needs the textures
 * sends them. The textures must be bound before DrawPicture, which draws with whatever is bound.
 */
#include "output/opengl/NXOGLTextureContainer.h"

#include "engine/NXInterpolator.h"
#include "output/opengl/OGLPipeline.h"

#include <cstring>

namespace NuvexaIF {
namespace {

struct TexelFormat {
    GLint internalFormat;
    GLenum format;
};

TexelFormat GetTexelFormat(int32_t inBytesPerTexel)
{
    switch (inBytesPerTexel) {
    case 1:
        return {GL_LUMINANCE8, GL_LUMINANCE};
    case 2:
        return {GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA};
    default:
        return {GL_RGBA, GL_BGRA}; // unsized, so that the driver need not reorder the bytes
    }
}

bool AreAllOpaque(const uint8_t* inPixels, const FramePlane& inPlane)
{
    constexpr uint32_t kAlphaBits = 0xFF000000;
    // Starting from the alpha bits alone keeps colour out of the result. One pixel with alpha 254
    // leaves 0xFE000000, and the scan stops after that row.
    uint32_t common = kAlphaBits;
    for (int32_t y = 0; y < inPlane.height && common == kAlphaBits; ++y, inPixels += inPlane.pitch) {
        for (int32_t x = 0; x < inPlane.width; ++x) {
            uint32_t pixel;
            std::memcpy(&pixel, inPixels + x * sizeof pixel, sizeof pixel);
            common &= pixel;
        }
    }
    return common == kAlphaBits;
}

} // namespace

NXOGLTextureContainer::NXOGLTextureContainer(OGLPipeline& ioPipeline, FrameLayout inLayout, bool inMipmapped)
    : mPipeline(ioPipeline), mLayout(std::move(inLayout)),
      mMipmapped(inMipmapped && GetTraits(mLayout.conversion).allowsMipmaps)
{}

void NXOGLTextureContainer::Refill()
{
    // The textures and the lookup table are kept. The opacity verdict belongs to the old pixels,
    // so it is dropped with them.
    mUploadPending = true;
    mAllOpaque.reset();
}

void NXOGLTextureContainer::DrawFrameBuffer(const NXLayer& inLayer, const LayerFrame& inFrame, SizeF)
{
    GLCompositor& compositor = mPipeline.compositor;
    const FramePlane& plane = mLayout.planes.front();
    const Quad quad = mPipeline.Place(FitFrameToLayer(*inFrame.header, inLayer, inFrame.isNarrowed));
    const auto matchingPixels =
        compositor.TakesShortcuts() ? quad.GetPixelsMatching(mLayout.width, mLayout.height) : std::nullopt;
    // The check of the pixels comes last because it may have to read the whole frame. A copy
    // leaves the upload pending, so a later draw that needs the textures still fills them.
    if (matchingPixels && compositor.CanCopyPicture() && CanStandInForItsPixels(inFrame)) {
        compositor.CopyPicture(*matchingPixels, inFrame.pixels, plane.pitch);
        return;
    }

    Upload(inFrame.pixels, matchingPixels.has_value());
    if (inFrame.lookupTable)
        UploadLookupTable(inFrame.lookupTable);
    mPipeline.programs.GetConversion(mLayout.conversion, inFrame.lookupTable != nullptr).BindProgram(inFrame, mLayout);
    // Blending can be left out only if neither the opacity nor the format can make a pixel
    // translucent. BGRA counts as having alpha here even when its pixels are all opaque.
    compositor.DrawPicture(quad, inFrame.opacity == 1 && !GetTraits(mLayout.conversion).hasAlpha);
}

uint64_t NXOGLTextureContainer::GetByteSize() const
{
    // The lookup texture is counted whether or not one has been made, so the size stays the same
    // for the container's whole life.
    return mLayout.GetTextureBytes() + NXInterpolator::kPointCount * 4;
}

// Whether converting and blending would give the frame's own bytes.
bool NXOGLTextureContainer::CanStandInForItsPixels(const LayerFrame& inFrame)
{
    if (mLayout.conversion != Conversion::kBGRA || inFrame.lookupTable || inFrame.opacity != 1)
        return false;
    // The answer is kept until Refill, so repaints of the same frame do not scan it again.
    if (!mAllOpaque)
        mAllOpaque = AreAllOpaque(inFrame.pixels, mLayout.planes.front());
    return *mAllOpaque;
}

void NXOGLTextureContainer::Upload(const uint8_t* inPixels, bool inTexelForPixel)
{
    const int32_t texelBytes = GetTraits(mLayout.conversion).bytesPerTexel;
    const auto [internalFormat, format] = GetTexelFormat(texelBytes);
    for (size_t i = 0; const FramePlane& plane : mLayout.planes) {
        // Textures are added in plane order, so the index equals the count just when this plane
        // has none yet. Storage is allocated once and refilled afterwards.
        const bool isNew = i == mPlaneTextures.size();
        if (isNew)
            mPlaneTextures.push_back(GLTexture::Create());
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
        glBindTexture(GL_TEXTURE_2D, mPlaneTextures[i].Get());
        if (isNew)
            glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, plane.width, plane.height, 0, format, GL_UNSIGNED_BYTE,
                         nullptr);

        if (mUploadPending) {
            // The row length counts texels, not bytes: a pitch of 7680 with 4-byte texels gives
            // 1920.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(plane.pitch / texelBytes));
            mPipeline.pixelBuffers.Upload(i, plane, {inPixels + plane.offset, plane.GetExtent(texelBytes)}, format);
            // Mipmaps are derived from the base image, so they have to be rebuilt after each
            // upload.
            if (mMipmapped)
                glGenerateMipmap(GL_TEXTURE_2D);
        }

        // Filtering at texel centres changes nothing, and is most of a software renderer's work.
        if (inTexelForPixel && i == 0)
            SetTextureSampling(GL_TEXTURE_2D, GL_NEAREST, GL_NEAREST);
        else
            SetTextureSampling(GL_TEXTURE_2D, mMipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR, GL_LINEAR);
        ++i;
    }
    mUploadPending = false;
}

// Tables are told apart by identity: their own changed mark cannot serve several devices.
void NXOGLTextureContainer::UploadLookupTable(const std::shared_ptr<NXInterpolator>& inTable)
{
    if (!mLookupTexture)
        mLookupTexture = GLTexture::Create();
    // The bind comes before the early return because the draw needs the table on its unit even
    // when nothing is uploaded.
    glActiveTexture(GL_TEXTURE0 + kLookupTextureUnit);
    glBindTexture(GL_TEXTURE_3D, mLookupTexture.Get());
    if (mUploadedTable == inTable)
        return;

    constexpr GLsizei kSide = NXInterpolator::kPointsPerAxis;
    // Upload may have left a plane's row length set, which would misread the tightly packed table.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, kSide);
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA8, kSide, kSide, kSide, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 inTable->GetBGRA8Table());
    // Linear filtering makes colours between the table's points blend from their neighbours.
    SetTextureSampling(GL_TEXTURE_3D, GL_LINEAR, GL_LINEAR);
    // Sharing ownership keeps the table alive, so a new table cannot appear at the same address
    // and be taken for this one.
    mUploadedTable = inTable;
}

} // namespace NuvexaIF
