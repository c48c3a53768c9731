/*
 * Writes a readable dump of the device to the log: capabilities, options, resource counts and then
 * the resources themselves. The sections can be printed separately, and Init prints the options
 * and capabilities this way when fVerbose is set. Fields go through macros that use the member
 * name as the label, so renaming a member also changes the log. The resource sections read the
 * device's registries by type and change nothing in them.
 */
#include "GPUDevice/device/gpu_device.h"

// Dumps a field under its own name.
#define PRINT_TEXT(record, field) GPU_PRINT(" %s = %s\n", #field, (record).field.Text())
// Pads to at least four digits, so 0xab prints as 0x00ab.
#define PRINT_HEX(record, field) GPU_PRINT(" %s = 0x%04x\n", #field, (record).field)
// A bool is promoted to int when passed as a variable argument, so flags print as 0 or 1 through
// the same macro as numbers.
#define PRINT_NUMBER(record, field) GPU_PRINT(" %s = %d\n", #field, (record).field)

namespace NuvexaIF {

using enum gpu_resource_type;

// Goes from the short summaries to the long list, so the counts stand above the resources they sum
// up.
void gpu_device::Print() const
{
    GPU_PRINT("Device\n");
    PrintCaps();
    PrintOptions();
    PrintCounts();
    PrintAllResources();
}

// Meaningful only once InitCaps has filled fCaps; Init keeps to that order. A capability added to
// fCaps appears in the log only if it gets a line here.
void gpu_device::PrintCaps() const
{
    GPU_PRINT("Caps\n");
    PRINT_TEXT(fCaps, fRenderer);
    PRINT_TEXT(fCaps, fVersion);
    PRINT_TEXT(fCaps, fVendor);
    PRINT_TEXT(fCaps, fShaderModel);
    for (size_t i = 0; i < fCaps.fExtensions.size(); ++i)
        GPU_PRINT(" Ext[%zu] = %s\n", i, fCaps.fExtensions[i].c_str());
    PRINT_HEX(fCaps, fVendorId);
    PRINT_HEX(fCaps, fCardId);
    PRINT_NUMBER(fCaps, fMaxPrimitives);
    PRINT_NUMBER(fCaps, fMaxIndexBufferSize);
    PRINT_NUMBER(fCaps, fMaxVertexBufferSize);
    PRINT_NUMBER(fCaps, fMaxTextureBufferSize);
    PRINT_NUMBER(fCaps, fDedicatedVideoMemory);
    PRINT_NUMBER(fCaps, fDedicatedTextureMemory);
    PRINT_NUMBER(fCaps, fDedicatedSystemMemory);
    PRINT_NUMBER(fCaps, fSharedSystemMemory);
    PRINT_NUMBER(fCaps, fMaxTextureAnisotropy);
    PRINT_NUMBER(fCaps, fMaxTexture2DSize);
    PRINT_NUMBER(fCaps, fMaxTexture3DSize);
    PRINT_NUMBER(fCaps, fMaxTextureCubeSize);
    PRINT_NUMBER(fCaps, fMaxTextureArraySize);
    PRINT_NUMBER(fCaps, fMaxVertexConstants);
    PRINT_NUMBER(fCaps, fMaxVertexInputs);
    PRINT_NUMBER(fCaps, fMaxVertexSamplers);
    PRINT_NUMBER(fCaps, fMaxPixelConstants);
    PRINT_NUMBER(fCaps, fMaxPixelInputs);
    PRINT_NUMBER(fCaps, fMaxPixelSamplers);
    PRINT_NUMBER(fCaps, fMaxPixelInstructions);
    PRINT_NUMBER(fCaps, fMaxComputeSamplers);
    PRINT_NUMBER(fCaps, fMaxParamBuffers);
    PRINT_NUMBER(fCaps, fMaxParamBufferSize);
    PRINT_NUMBER(fCaps, fMaxColorTargetSize);
    PRINT_NUMBER(fCaps, fMaxColorTargets);
    PRINT_NUMBER(fCaps, fBinaryShaders);
    PRINT_NUMBER(fCaps, fCompileShaders);
    PRINT_NUMBER(fCaps, fSeparableShaders);
    PRINT_NUMBER(fCaps, fDeferredRasterizer);
    PRINT_NUMBER(fCaps, fSoftwareRaster);
    // The fNo fields are negative: 1 means the feature is absent. With fNoTimerQuery at 1, for
    // example, CreateQuery returns null for timestamp queries.
    PRINT_NUMBER(fCaps, fNo4ByteIndices);
    PRINT_NUMBER(fCaps, fNoMixedBitDepthMRT);
    PRINT_NUMBER(fCaps, fNoOcclusionQuery);
    PRINT_NUMBER(fCaps, fNoTimerQuery);
    PRINT_NUMBER(fCaps, fNoInstancing);
    PRINT_NUMBER(fCaps, fRestrictedNonPow2);
    PRINT_NUMBER(fCaps, fNoSeparateAlphaBlend);
    PRINT_NUMBER(fCaps, fNoTwoSidedStencil);
    PRINT_NUMBER(fCaps, fNoMirrorOnce);
    PRINT_NUMBER(fCaps, fNoAlphaToCoverage);
    PRINT_NUMBER(fCaps, fTypelessDepth);
}

void gpu_device::PrintOptions() const
{
    GPU_PRINT("Options\n");
    PRINT_NUMBER(fOptions, fDoProfiling);
    PRINT_NUMBER(fOptions, fEventsAsMarkers);
    PRINT_NUMBER(fOptions, fVerbose);
    PRINT_NUMBER(fOptions, fVerboseReflect);
    PRINT_NUMBER(fOptions, fUseSoftwareRenderer);
    PRINT_NUMBER(fOptions, fVsync);
    PRINT_NUMBER(fOptions, fBackbufferBGRA);
    PRINT_NUMBER(fOptions, fNoSwapChain);
    PRINT_NUMBER(fOptions, fCompileShadersDebug);
    PRINT_NUMBER(fOptions, fPrintShaderSourceOnError);
    // Levels are printed by name, so the log shows 11.0 and not the enum's number. A value past
    // the last level prints as empty text.
    GPU_PRINT(" fMinLevel = %s\n", GetFeatureLevelName(fOptions.fMinLevel));
    GPU_PRINT(" fMaxLevel = %s\n", GetFeatureLevelName(fOptions.fMaxLevel));
}

void gpu_device::PrintCounts() const
{
    // Converts the registry's size to int to match the %d in the format strings below.
    const auto count = [this](gpu_resource_type type) { return static_cast<int>(RegistryOf(type).size()); };
    GPU_PRINT("Counts\n");
    // Labels and arguments are matched by position only, so a new count has to be added to both at
    // the same place. Texture formats are left out of these totals, although PrintAllResources
    // lists them.
    GPU_PRINT(" TEX %d, BUF %d, MAT %d, PRG %d, SHA %d\n", count(Texture), count(Buffer), count(Material),
              count(Program), count(Shader));
    GPU_PRINT(" TGT %d, BB %d, VD %d, VA %d, QRY %d\n", count(TargetArray), count(Backbuffer), count(BufferDecl),
              count(VertexArray), count(Query));
    GPU_PRINT(" DEP %d, PLY %d, BLN %d, SMP %d\n", count(DepthState), count(PolygonState), count(BlendState),
              count(SamplerState));
    // The memory totals belong to the counts section and so are printed under its heading.
    fMemory.Print();
}

// A type that CheckResourceType rejects prints nothing, and the check comes before the registry is
// looked up. An empty registry also prints nothing, not even a heading.
void gpu_device::PrintResources(gpu_resource_type type) const
{
    if (!CheckResourceType(type))
        return;
    for (const auto& entry : RegistryOf(type))
        entry.second->Print();
}

// Shaders and programs appear under their materials.
void gpu_device::PrintAllResources() const
{
    // This list sets the order of the dump. It is kept by hand, so a new resource type is not
    // printed until it is added here.
    for (const auto type : {Buffer, VertexArray, BufferDecl, TargetArray, Backbuffer, Texture, TextureFormat, Material,
                            DepthState, PolygonState, BlendState, SamplerState, Query})
        PrintResources(type);
}

} // namespace NuvexaIF
