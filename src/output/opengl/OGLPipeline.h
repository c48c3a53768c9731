#pragma once

#include "output/opengl/GLCompositor.h"
#include "output/opengl/OGLProgramSet.h"
#include "output/opengl/PBOStore.h"

namespace NuvexaIF {

// What an OpenGL device and its texture containers draw with. Made and destroyed with the device's context current.
struct OGLPipeline {
    OGLPipeline(bool inShortcuts, bool inPixelBuffers)
        : pixelBuffers(inPixelBuffers), compositor(programs.GetComposite(), inShortcuts)
    {}

    // A rectangle around the origin of the layer being drawn.
    Quad Place(SizeF inSize) const { return {transforms.back(), inSize}; }

    OGLProgramSet programs;
    PBOStore pixelBuffers;
    GLCompositor compositor;
    // From a layer's coordinates to pixels, innermost last. OpenGL's own stack is only 32 deep.
    std::vector<Transform> transforms;
};

} // namespace NuvexaIF
