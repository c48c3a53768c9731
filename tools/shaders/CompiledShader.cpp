/*
 * Turns a generated GLSL shader into bytecode for the Direct3D 11 device, together with the tables
 * of its inputs, textures and constants. The source is rewritten line by line: inputs and outputs
 * get numeric locations, samplers get bindings, and plain uniforms move into one std140 block.
 * That block can be written once the last line has been seen, so Finish puts the text together
 * after the constructor has gone through the source. Anything that cannot be translated throws an
 * error that names the shader.
 */
#include "tools/shaders/CompiledShader.h"

#include "GPUDevice/library/gpu_gen_text.h"
#include "GPUDevice/resources/gpu_shader.h"
#include "libs/core/Text.h"
#include "platform/d3d11/ShaderBytecode.h"

#include <bit>
#include <regex>
#include <stdexcept>

namespace shadertool {
namespace {

using namespace NuvexaIF;
using tovikcore::Concat;

constexpr uint32_t kRegisterBytes = gpu_param_block::kRegisterBytes;

// Rounds up to the next multiple, so 20 becomes 32 for a multiple of 16, and 32 stays.
uint32_t RoundUp(uint32_t inValue, uint32_t inMultiple)
{
    return (inValue + inMultiple - 1) / inMultiple * inMultiple;
}

// Missing digits mean index 0 for a semantic and a count of 1 for a uniform, as the callers
// choose.
uint32_t IndexOf(const std::ssub_match& inDigits, uint32_t inDefault)
{
    return inDigits.length() == 0 ? inDefault : static_cast<uint32_t>(std::stoul(inDigits));
}

// Serves for one shader: the constructor fills the members, and Finish uses them up into the
// result.
class Compiler {
public:
    explicit Compiler(const gpu_gen_shader& inShader) : mShader{inShader.fName.Text(), inShader.fKind}
    {
        const auto stage = GetStageDX(inShader.fKind);
        if (!stage)
            Fail("is of a kind that no device makes");
        // Has to be set before the first line is rewritten, as bindings and vertex inputs depend
        // on the stage.
        mStage = *stage;
        for (std::string_view text = inShader.fSource; !text.empty();)
            mBody += RewriteLine(std::string(TakeLine(text)));
    }

    CompiledShader Finish()
    {
        std::string text = "#version 450\n";
        if (mStage == d3d11::ShaderStage::kVertex)
            text += "out gl_PerVertex { vec4 gl_Position; float gl_PointSize; };\n";
        if (!mMembers.empty()) {
            // Stands ahead of the body, so that the constants are declared before the code that
            // uses them. The block has no instance name, so that code can go on using their plain
            // names.
            text += Concat("layout(std140, row_major, binding = ", d3d11::ConstantBufferBinding(mStage, 0),
                           ") uniform params\n{\n", mMembers, "};\n");
            mShader.buffers.push_back({.fName = "params", .fType = gpu_param_type::Block});
        }
        // Counts whole registers: 20 bytes of constants take 2.
        mShader.registers = RoundUp(mConstantBytes, kRegisterBytes) / kRegisterBytes;
        mShader.bytecode = d3d11::EncodeShaderBytecode({mStage, mInputLocations, text + mBody});
        return mShader;
    }

private:
    std::string RewriteLine(const std::string& inLine)
    {
        // The patterns include the line break, so a line has to arrive with it.
        static const std::regex kUniform(R"(uniform (\w+) (\w+)(?:\[(\d+)\])?;.*\n)");
        // The two forms in which the generator declares an input or an output.
        static const std::regex kPlaced(R"(layout\(location=([A-Z]+)(\d*)\) ((?:in|out) (\w+) (\w+);)\n)");
        static const std::regex kVarying(R"(((?:in|out) \w+ \w+;) // ([A-Z]+)(\d*)\n)");

        std::smatch match;
        if (std::regex_match(inLine, match, kUniform))
            return AddUniform({.fName = match.str(2),
                               .fType = gpu_param_entry::TypeFromName(match.str(1)),
                               .fCount = IndexOf(match[3], 1)},
                              match[3].matched);
        // A uniform that got this far did not match the pattern. Letting it through would leave it
        // without a place in the tables.
        if (inLine.starts_with("uniform "))
            Fail("has a uniform in an unknown form: " + inLine);
        if (std::regex_match(inLine, match, kVarying))
            return Concat("layout(location = ", Locate(match[2], IndexOf(match[3], 0)), ") ", match[1], "\n");
        // Lines that declare nothing of interest pass through unchanged.
        if (!std::regex_match(inLine, match, kPlaced))
            return inLine;

        const uint32_t location = Locate(match[1], IndexOf(match[2], 0));
        if (mStage == d3d11::ShaderStage::kVertex) {
            // One bit per location, so location 3 adds 8. The mask goes into the bytecode, and the
            // list of inputs carries the same location as its offset.
            mInputLocations |= 1u << location;
            mShader.inputs.push_back(
                {.fName = match.str(5), .fType = gpu_param_entry::TypeFromName(match.str(4)), .fOffset = location});
        }
        return Concat("layout(location = ", location, ") ", match[3], "\n");
    }

    uint32_t Locate(const std::string& inSemantic, uint32_t inIndex) const
    {
        // An output's index is its location, while other semantics are looked up. The result is an
        // optional, so location 0 does not count as missing.
        const auto location = inSemantic == "TARGET" ? inIndex : d3d11::SemanticLocation(inSemantic, inIndex);
        if (!location)
            Fail("uses the unknown semantic " + inSemantic);
        return *location;
    }

    // Answers what is left of the declaration in its place.
    std::string AddUniform(gpu_param_entry inEntry, bool inIsArray)
    {
        const std::string declaration = Concat(inEntry.TypeName(), " ", inEntry.fName.Text(),
                                               inIsArray ? Concat("[", inEntry.fCount, "]") : "", ";\n");
        // Samplers take the texture slots in order of declaration. Sampler arrays, and samplers
        // beyond the last slot, fall through to the failure below.
        if (inEntry.IsSampler() && !inIsArray && mShader.textures.size() < d3d11::kTextureSlots) {
            inEntry.fRegister = inEntry.fOffset = static_cast<uint32_t>(mShader.textures.size());
            mShader.textures.push_back(inEntry);
            return Concat("layout(binding = ", d3d11::TextureBinding(mStage, inEntry.fOffset), ") uniform ",
                          declaration);
        }
        if (!inEntry.IsValue())
            Fail(Concat("has no room for the uniform ", inEntry.fName.Text()));

        // std140: arrays and matrices take whole registers, and the rest align to their size, a vec3 like a vec4.
        const bool takesRegisters = inIsArray || inEntry.RegisterCount() > 1;
        const auto size = static_cast<uint32_t>(takesRegisters ? inEntry.RegisterCount() * kRegisterBytes
                                                               : inEntry.ComponentCount() * sizeof(float));
        // A float at 0 ends at 4. A vec3 has 12 bytes, which round up to an alignment of 16, so it
        // starts at 16 and ends at 28. A second float then fits at 28, still in register 1.
        inEntry.fOffset = RoundUp(mConstantBytes, std::min(std::bit_ceil(size), kRegisterBytes));
        inEntry.fRegister = inEntry.fOffset / kRegisterBytes;
        mConstantBytes = inEntry.fOffset + size;
        mShader.values.push_back(inEntry);
        mMembers += "\t" + declaration;
        // Leaves nothing in the body, as the declaration now stands in the block.
        return {};
    }

    [[noreturn]] void Fail(const std::string& inReason) const
    {
        throw std::runtime_error(Concat("The shader ", mShader.name, " ", inReason));
    }

    CompiledShader mShader;
    d3d11::ShaderStage mStage = d3d11::ShaderStage::kPixel;
    uint32_t mInputLocations = 0;
    // The end of the last constant placed, without padding. The next one is aligned from here.
    uint32_t mConstantBytes = 0;
    std::string mMembers;
    std::string mBody;
};

} // namespace

CompiledShader CompileShader(const gpu_gen_shader& inShader)
{
    return Compiler(inShader).Finish();
}

} // namespace shadertool
