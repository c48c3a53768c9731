/*
 * Builds the container in memory as one growing byte string. The constructor puts the version
 * first, and each later call appends a chunk behind it, so chunks stand in call order. A body is
 * put together in a local string before it is added, because its size goes into the header ahead
 * of it.
 */
#include "tools/shaders/ContainerWriter.h"

#include "GPUDevice/library/gpu_container.h"
#include "GPUDevice/resources/gpu_param_block.h"

namespace shadertool {
namespace {

using namespace NuvexaIF;

// Shifting writes the low byte first whatever the host's byte order: 0x01020304 becomes 04 03 02
// 01.
void AppendWords(std::string& ioBytes, auto... inValues)
{
    for (const uint32_t word : {static_cast<uint32_t>(inValues)...}) {
        for (int shift = 0; shift < 32; shift += 8)
            ioBytes += static_cast<char>(word >> shift);
    }
}

void AppendBlock(std::string& ioBytes, std::string_view inBlock)
{
    AppendWords(ioBytes, inBlock.size());
    ioBytes += inBlock;
    // The length above leaves out this padding. The outer remainder keeps whole words unpadded: 5
    // bytes get 3 zeros, 8 get none.
    ioBytes.append((4 - inBlock.size() % 4) % 4, '\0');
}

} // namespace

ContainerWriter::ContainerWriter()
{
    AppendWords(mBytes, kContainerVersion);
}

void ContainerWriter::AddChunk(uint32_t inTag, std::string_view inBody)
{
    // The size counts the header as well as the body.
    AppendWords(mBytes, kChunkHeaderSize + inBody.size(), kChunkMarker, inTag);
    mBytes += inBody;
}

void ContainerWriter::AddShader(const CompiledShader& inShader)
{
    constexpr uint32_t kUnused = 0;
    std::vector<gpu_param_entry> entries;
    // Entries run buffers, textures, values, inputs, but the counts below start with values and
    // end with buffers, inputs.
    for (const auto* group : {&inShader.buffers, &inShader.textures, &inShader.values, &inShader.inputs})
        entries.insert(entries.end(), group->begin(), group->end());

    std::string body;
    AppendWords(body, inShader.kind, kUnused, kUnused);
    AppendBlock(body, inShader.name);
    AppendBlock(body, {reinterpret_cast<const char*>(inShader.bytecode.data()), inShader.bytecode.size()});
    AppendWords(body, inShader.values.size(), inShader.textures.size(), inShader.buffers.size(),
                inShader.inputs.size());
    AppendWords(body, kUnused, kUnused, inShader.registers, entries.size());
    for (const gpu_param_entry& entry : entries) {
        AppendWords(body, entry.fType, entry.fRegister, entry.fOffset, entry.fCount);
        AppendBlock(body, entry.fName.Text());
    }
    AppendWords(body, inShader.registers);
    // Widened first, so that the product is not cut to 32 bits.
    body.append(size_t{inShader.registers} * gpu_param_block::kRegisterBytes, '\0');
    AddChunk(kShaderChunk, body);
}

void ContainerWriter::AddMaterials(std::string_view inText)
{
    std::string body;
    AppendBlock(body, inText);
    AddChunk(kMaterialChunk, body);
}

void ContainerWriter::AddLibrary(const gpu_gen& inLibrary)
{
    for (const auto& [name, shader] : inLibrary.GetShaders())
        AddShader(CompileShader(shader));
    AddMaterials(inLibrary.GetMaterialText());
}

} // namespace shadertool
