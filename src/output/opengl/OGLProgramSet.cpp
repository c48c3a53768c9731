/*
 * Puts together the text of each fragment program, builds it and keeps it for reuse. A failed
 * build clears glsupported and throws, so callers of GetConversion never receive a missing
 * program.
 */
#include "output/opengl/OGLProgramSet.h"

#include "libs/core/Text.h"
#include "output/NXDevice.h"
#include "resources/VideoConversionGLSL.h"

#include <stdexcept>

namespace NuvexaIF {
namespace {

constexpr char kCompositeSource[] = "uniform sampler2D videoTexture;\n"
                                    "void main() { gl_FragColor = texture2D(videoTexture, gl_TexCoord[0].xy); }\n";

// The defines stand first because they steer the shared text after them; the lookup table is
// chosen while compiling, not by a branch.
std::string MakeConversionSource(Conversion inConversion, bool inWithLookupTable)
{
    const std::string shared(std::begin(resources::kVideoConversionGLSL), std::end(resources::kVideoConversionGLSL));
    return tovikcore::Concat("#define ", GetTraits(inConversion).macro, "\n#define TEXEL_PAIR ra\n",
                             inWithLookupTable ? "#define APPLY_LOOKUP_TABLE\n" : "", shared,
                             "void main() { gl_FragColor = ConvertVideo(gl_TexCoord[0].xy); }\n");
}

std::unique_ptr<OGLProgram> BuildOrGiveUp(const std::string& inSource)
{
    auto program = OGLProgram::BuildProgram(inSource);
    if (!program) {
        glsupported = false;
        throw std::runtime_error("A fragment program does not build");
    }
    return program;
}

} // namespace

OGLProgramSet::OGLProgramSet() : mComposite(BuildOrGiveUp(kCompositeSource))
{
    for (const ConversionTraits& traits : kConversions)
        GetConversion(traits.conversion, false);
}

OGLProgram& OGLProgramSet::GetConversion(Conversion inConversion, bool inWithLookupTable)
{
    // A new key starts as an empty pointer. If the build throws, that empty entry stays, and the
    // next call tries again.
    auto& program = mConversions[{inConversion, inWithLookupTable}];
    if (!program)
        program = BuildOrGiveUp(MakeConversionSource(inConversion, inWithLookupTable));
    return *program;
}

} // namespace NuvexaIF
