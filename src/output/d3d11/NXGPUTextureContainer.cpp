/*
 * Keeps one frame's planes on the GPU and leaves colour conversion to the material picked by the
 * layout's conversion. Create makes one texture per plane and a 3D lookup texture without filling
 * them; pixels arrive at the first DrawFrameBuffer and again after a Refill. A draw uploads what
 * is pending, swaps the lookup table if the frame brings another, sets the program's parameters
 * and draws the quad. The layout stays fixed after construction, so planes and textures match by
 * index throughout.
 */
#include "output/d3d11/NXGPUTextureContainer.h"

#include "engine/NXInterpolator.h"
#include "engine/PerfTimer.h"
#include "libs/core/Immortal.h"
#include "libs/core/Trace.h"
#include "model/layer/NXLayer.h"
#include "output/d3d11/GPUPipeline.h"
#include "output/d3d11/GPUQuads.h"

namespace NuvexaIF {
namespace {

// In the order of Conversion.
constexpr const char* kMaterialNames[] = {"BGRAToBGRAVideo",     "ARGBToBGRAVideo",    "VUYAToBGRAVideo",
                                          "VUYXToBGRAVideo",     "UYVYToBGRAVideo",    "YUY2ToBGRAVideo",
                                          "420FieldToBGRAVideo", "420FrameToBGRAVideo"};
// The names are indexed by the conversion's number, so a new conversion without a name must not
// compile.
static_assert(std::size(kMaterialNames) == kConversions.size());

const gpu_tag& GetFormatName(int32_t inBytesPerTexel)
{
    // Sizes other than 1 and 2 fall through to the four-channel format.
    return inBytesPerTexel == 1 ? gFmtR8u : inBytesPerTexel == 2 ? gFmtRG8u : gFmtBGRA8u;
}

// Frees the texture's name for the next container.
gpu_ptr<gpu_texture> TakeFromRegistry(gpu_device& ioDevice, gpu_ptr<gpu_texture> inTexture)
{
    // The parameter holds a reference of its own, so the texture outlives the one dropped here.
    ioDevice.ReleaseInternalRef(inTexture);
    return inTexture;
}

// This device counts whole pixels.
int64_t GetWidthInSquarePixels(const tovikmediatypes::VideoFrameHeader& inHeader)
{
    const int64_t width = inHeader.width;
    const tovikmediatypes::PixelAspectRatio& aspect = inHeader.pixelAspectRatio;
    // The 64-bit width keeps the product from overflowing with 32-bit terms; 720 at 8:9 gives 640,
    // and a zero denominator leaves the width as it is.
    return aspect.GetDenominator() == 0 ? width : width * aspect.GetNumerator() / aspect.GetDenominator();
}

gpu_vec4 ToVector(const std::array<float, 3>& inValues)
{
    return {inValues[0], inValues[1], inValues[2], 0};
}

} // namespace

std::shared_ptr<NXGPUTextureContainer> NXGPUTextureContainer::Create(GPUPipeline& ioPipeline, FrameLayout inLayout,
                                                                     bool inStill, bool inPerformanceTimers)
{
    // The constructor is private, which rules out std::make_shared.
    const std::shared_ptr<NXGPUTextureContainer> container(
        new NXGPUTextureContainer(ioPipeline, std::move(inLayout), inPerformanceTimers));
    // When a texture is refused, the container and the textures made so far go with the last
    // pointer.
    return container->CreateTextures(inStill) ? container : nullptr;
}

bool NXGPUTextureContainer::CreateTextures(bool inStill)
{
    gpu_device& device = mPipeline.device;
    const ConversionTraits& traits = GetTraits(mLayout.conversion);
    const FramePlane& first = mLayout.planes.front();
    // The first plane decides for all of them. Where power-of-two sizes are required, 1024 x 512
    // may get mip levels and 1920 x 1080 may not.
    const bool hasMips =
        inStill && traits.allowsMipmaps && (!device.GetCaps().fRestrictedNonPow2 || IsPow2(first.width, first.height));
    gpu_sampler_state* const sampler = device.GetSamplerState(hasMips ? "SamplerMipClamp" : "SamplerLinearClamp");
    gpu_texture_format* const format = device.GetTextureFormat(GetFormatName(traits.bytesPerTexel));

    for (const FramePlane& plane : mLayout.planes) {
        gpu_texture* const texture = device.CreateTexture2D("VideoTexture", static_cast<uint32_t>(plane.width),
                                                            static_cast<uint32_t>(plane.height),
                                                            hasMips ? kCreateAutoGenMips : 0u, format, sampler);
        if (!texture)
            return false;
        // Each texture leaves the registry before the next is created under the same name.
        mPlanes.push_back(TakeFromRegistry(device, texture));
    }

    constexpr uint32_t kSide = NXInterpolator::kPointsPerAxis;
    mLookupTexture = TakeFromRegistry(device, device.CreateTexture3D("InterpolatorTexture", kSide, kSide, kSide, 0,
                                                                     device.GetTextureFormat(gFmtBGRA8u),
                                                                     device.GetSamplerState("SamplerMipClamp")));
    return mLookupTexture != nullptr;
}

uint64_t NXGPUTextureContainer::GetByteSize() const
{
    // Create hands out no container without a lookup texture, so it needs no null check.
    uint64_t size = mLookupTexture->Size();
    for (const gpu_ptr<gpu_texture>& plane : mPlanes)
        size += plane->Size();
    return size;
}

void NXGPUTextureContainer::UploadPlanes(const uint8_t* inPixels)
{
    for (size_t i = 0; i < mPlanes.size(); ++i) {
        const FramePlane& plane = mLayout.planes[i];
        const auto pitch = static_cast<uint32_t>(plane.pitch);
        // A plane of pitch 1920 and height 1080 takes 2073600 bytes, starting at its offset in the
        // frame's buffer.
        const gpu_mip_data level = {inPixels + plane.offset, pitch, pitch * static_cast<uint32_t>(plane.height)};
        PerfTimer timer;
        if (mPerformanceTimers)
            timer.Start();
        mPipeline.device.UpdateTexture(mPlanes[i], &level, 1);
        if (mPerformanceTimers) {
            timer.Stop();
            mLastUploadTime = timer.GetElapsedSeconds();
        }
    }
}

// Tables are told apart by identity: their own changed mark cannot serve several containers.
void NXGPUTextureContainer::UploadLookupTable(const std::shared_ptr<NXInterpolator>& inTable)
{
    // Holding the shared pointer keeps the old table alive, so a new one cannot turn up at its
    // address and pass for it.
    if (inTable == mUploadedTable)
        return;
    const gpu_mip_data level = {inTable->GetBGRA8Table(), NXInterpolator::kBGRA8RowPitch,
                                NXInterpolator::kBGRA8SlicePitch};
    mPipeline.device.UpdateTexture(mLookupTexture, &level, 1);
    mUploadedTable = inTable;
}

void NXGPUTextureContainer::SetConversionParameters(gpu_program& ioProgram, const LayerFrame& inFrame,
                                                    SizeF inDrawnSize) const
{
    const auto width = static_cast<float>(mLayout.planes.front().width);
    const auto height = static_cast<float>(mLayout.planes.front().height);
    // A step is one texel in texture coordinates: a first plane 1920 wide sends 1920 here and
    // 1/1920 below.
    ioProgram.SetVec2("inverseTextureStep", {width, height});
    ioProgram.SetVec2("textureStep", {1 / width, 1 / height});
    const auto [normalizedWidth, normalizedHeight] = mLayout.GetNormalizedSize();
    ioProgram.SetVec2("normalizedSize", {normalizedWidth, normalizedHeight});
    ioProgram.SetVec2("inverseNormalizedSize", {1 / normalizedWidth, 1 / normalizedHeight});
    ioProgram.SetVec2("chromaScale", {mLayout.chromaScale[0], mLayout.chromaScale[1]});
    ioProgram.SetVec2("dstPixelSize", {static_cast<float>(inDrawnSize.width), static_cast<float>(inDrawnSize.height)});

    const YUVMatrix& matrix = GetYUVMatrix(inFrame.header->pixelFormat);
    ioProgram.SetVec3("stdR", ToVector(matrix.red));
    ioProgram.SetVec3("stdG", ToVector(matrix.green));
    ioProgram.SetVec3("stdB", ToVector(matrix.blue));
    ioProgram.SetVec3("stdBias", ToVector(matrix.bias));
    ioProgram.SetFloat("rgbScale", kLookupScale);
    ioProgram.SetFloat("rgbOffset", kLookupOffset);
    ioProgram.SetFloat("srcAlpha", inFrame.opacity);
    ioProgram.SetFloat("straightAlpha", inFrame.straightAlpha ? 1 : 0);

    for (size_t i = 0; i < mPlanes.size(); ++i)
        ioProgram.SetTexture(kPlaneSamplerNames[i], mPlanes[i]);
    ioProgram.SetTexture("lookuptable", mLookupTexture);
}

void NXGPUTextureContainer::DrawFrameBuffer(const NXLayer& inLayer, const LayerFrame& inFrame, SizeF inDrawnSize)
{
    // One identity table serves all containers, and its unchanging address lets UploadLookupTable
    // skip repeated uploads.
    static const tovikcore::Immortal<std::shared_ptr<NXInterpolator>> kIdentity(
        NXInterpolator::Create(nullptr, nullptr));
    // The pixels are read on the first draw after creation or Refill; later draws reuse the
    // textures, and the frame's pixel pointer goes unused.
    if (std::exchange(mUploadPending, false))
        UploadPlanes(inFrame.pixels);
    UploadLookupTable(inFrame.lookupTable ? inFrame.lookupTable : *kIdentity);

    const int64_t width = GetWidthInSquarePixels(*inFrame.header);
    const SizeF size =
        FitFrameToLayer(SizeF{double(width), double(inFrame.header->height)}, inLayer, inFrame.isNarrowed);
    TOVIK_TRACE("NXSurface", 6, " ", inLayer.mName,
                "    DrawFrameBuffer (x,y,w,h) (frameWidth, frameHeight), iWidth: (", -size.width / 2, ", ",
                -size.height / 2, ", ", size.width / 2, ", ", size.height / 2, ") , (", size.width, ", ", size.height,
                ") ,", width);

    gpu_material* const material =
        mPipeline.device.GetMaterial(kMaterialNames[static_cast<size_t>(mLayout.conversion)]);
    if (!material)
        return;
    // DrawLayerQuad releases the textures after drawing, so they have to be bound again for each
    // draw.
    SetConversionParameters(*material->fProgram, inFrame, inDrawnSize);
    DrawLayerQuad(mPipeline.context, material, mPipeline.GetVideoMatrix(), size, kOpaqueWhite);
}

} // namespace NuvexaIF
