#include "GPUDevice/gpu_system_interface.h"
#include "GPUDevice/library/gpu_container.h"
#include "GPUDevice/library/gpu_gen.h"
#include "GPUDevice/library/gpu_gen_text.h"
#include "GPUDevice/resources/gpu_param_block.h"

#include <algorithm>

namespace NuvexaIF {
namespace {

// Four words and the length of an empty name.
constexpr size_t kSmallestEntry = 5 * sizeof(uint32_t);
constexpr size_t kSpareWords = 2;

bool ReadParamBlock(gpu_reader& reader, gpu_param_block& params)
{
    const uint32_t values = reader.ReadU32();
    const uint32_t textures = reader.ReadU32();
    const uint32_t buffers = reader.ReadU32();
    const uint32_t inputs = reader.ReadU32();
    reader.ReadBytes(kSpareWords * sizeof(uint32_t));
    const uint32_t registers = reader.ReadU32();
    const uint32_t entries = reader.ReadU32();
    if (registers > gpu_param_block::kMaxRegisters || entries != uint64_t{values} + textures + buffers + inputs ||
        entries > reader.Remaining() / kSmallestEntry)
        return false;

    params.Init(textures, values, registers, buffers, inputs);
    for (gpu_param_entry& entry : params.fEntries) {
        entry.fType = static_cast<gpu_param_type>(reader.ReadU32());
        entry.fRegister = reader.ReadU32();
        entry.fOffset = reader.ReadU32();
        entry.fCount = reader.ReadU32();
        entry.fName = reader.ReadText();
    }

    if (reader.ReadU32() == registers) {
        const auto defaults = std::as_writable_bytes(std::span(params.fDefaults));
        std::ranges::copy(reader.ReadBytes(defaults.size()), defaults.begin());
        params.fValues = params.fDefaults;
    }
    return reader.IsOk() && params.IsValid();
}

} // namespace

bool gpu_gen::LoadShadersBinary(const char* path)
{
    if (!fBinaryData.empty())
        return ReadContainer(fBinaryData);
    std::string contents;
    return ReadFileText(path, contents) && ReadContainer(std::as_bytes(std::span(contents)));
}

bool gpu_gen::ReadContainer(std::span<const std::byte> container)
{
    gpu_reader reader(container);
    if (reader.ReadU32() != kContainerVersion)
        return false;

    while (reader.Remaining() != 0) {
        const uint32_t size = reader.ReadU32();
        const uint32_t marker = reader.ReadU32();
        const uint32_t tag = reader.ReadU32();
        if (!reader.IsOk())
            return false;
        // Whatever follows the last chunk is not ours.
        if (marker != kChunkMarker)
            return true;
        if (size < kChunkHeaderSize || size - kChunkHeaderSize > reader.Remaining())
            return false;

        gpu_reader body(reader.ReadBytes(size - kChunkHeaderSize));
        if ((tag == kShaderChunk && !ReadShaderBinary(body)) || (tag == kMaterialChunk && !ReadMaterials(body)))
            return false;
    }
    return true;
}

bool gpu_gen::ReadShaderBinary(gpu_reader& reader)
{
    const auto kind = static_cast<gpu_shader_kind>(reader.ReadU32());
    const uint32_t word1 = reader.ReadU32();
    const uint32_t word2 = reader.ReadU32();
    const std::string name = reader.ReadText();
    const auto bytecode = reader.ReadBlock();

    gpu_param_block params;
    if (ReadParamBlock(reader, params) &&
        fSystem->CreateShaderBinary(name.c_str(), bytecode.data(), static_cast<uint32_t>(bytecode.size()), kind, params,
                                    word1, word2))
        return true;
    GPU_ERROR("Could not create binary shader %s\n", name.c_str());
    return false;
}

bool gpu_gen::ReadMaterials(gpu_reader& reader)
{
    fMaterialText = reader.ReadText();
    return reader.IsOk() && CreateShadersInternal("", fMaterialText, gpu_gen_pass::Materials);
}

} // namespace NuvexaIF
