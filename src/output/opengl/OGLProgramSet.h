#pragma once

#include "output/opengl/OGLProgram.h"

namespace NuvexaIF {

// The programs of one context. Each conversion comes with and without the lookup table, because a software renderer
// pays for a texture fetch even in a branch that is not taken.
class OGLProgramSet {
public:
    // Builds all but those with the table, which wait until they are needed. Throws when one does not build.
    OGLProgramSet();

    // Copies the texels of the first unit.
    OGLProgram& GetComposite() const { return *mComposite; }
    OGLProgram& GetConversion(Conversion inConversion, bool inWithLookupTable);

private:
    std::unique_ptr<OGLProgram> mComposite;
    std::map<std::pair<Conversion, bool>, std::unique_ptr<OGLProgram>> mConversions;
};

} // namespace NuvexaIF
