/*
 * Turns a shader into one byte array and back, and gives vertex semantics their attribute
 * locations. The encoder puts a fixed header in front of the source text, and the decoder accepts
 * just that layout, so the two must change together. The location table stands apart from both.
 */
#include "platform/d3d11/ShaderBytecode.h"

#include <cstring>

namespace d3d11 {
namespace {

constexpr std::array<char, 4> kMagic = {'N', 'X', 'S', '1'};

struct Header {
    std::array<char, 4> magic;
    ShaderStage stage;
    uint32_t inputLocations;
};
// Both functions copy the header as raw memory, so padding or a wider stage type would change the
// stored layout.
static_assert(sizeof(Header) == 12);

struct SemanticRange {
    std::string_view name;
    uint32_t firstLocation;
    uint32_t count;
};

constexpr SemanticRange kSemantics[] = {
    {"POSITION", 0, 1}, {"NORMAL", 1, 1}, {"TANGENT", 2, 1}, {"COLOR", 3, 2}, {"TEXCOORD", 5, 8},
};

} // namespace

std::vector<std::byte> EncodeShaderBytecode(const ShaderBytecode& inShader)
{
    const Header header = {kMagic, inShader.stage, inShader.inputLocations};
    std::vector<std::byte> bytes(sizeof header + inShader.source.size());
    std::memcpy(bytes.data(), &header, sizeof header);
    std::memcpy(bytes.data() + sizeof header, inShader.source.data(), inShader.source.size());
    return bytes;
}

std::optional<ShaderBytecode> DecodeShaderBytecode(std::span<const std::byte> inBytes)
{
    Header header;
    if (inBytes.size() < sizeof header)
        return std::nullopt;
    std::memcpy(&header, inBytes.data(), sizeof header);
    if (header.magic != kMagic || header.stage > ShaderStage::kCompute)
        return std::nullopt;
    const auto text = inBytes.subspan(sizeof header);
    return ShaderBytecode{
        header.stage, header.inputLocations, {reinterpret_cast<const char*>(text.data()), text.size()}};
}

std::optional<uint32_t> SemanticLocation(std::string_view inName, uint32_t inIndex)
{
    for (const SemanticRange& range : kSemantics) {
        // An index past the range is refused: TEXCOORD 3 gives 5 + 3 = 8, while COLOR 2 gives
        // nothing.
        if (range.name == inName && inIndex < range.count)
            return range.firstLocation + inIndex;
    }
    return std::nullopt;
}

} // namespace d3d11
