#pragma once

#include "model/document/DocumentContext.h"
#include "model/layer/NXLayerProperties.h"

#include <nuvexaif/Clips.h>

#include <vector>

namespace NuvexaIF {

// One target of an animation, with its values at the animation's start and end.
struct AnimatedValues {
    NXKeyframeKind kind;
    std::vector<float> from;
    std::vector<float> to;
};

// Reads the "fromValue" and "toValue" of an animation as its key path asks; an unknown key path gives nothing.
// Missing values default to the layer's, and some key paths leave their end value there for the next animation.
std::vector<AnimatedValues> ReadAnimatedValues(const DocumentContext& inContext, const std::string& inKeyPath,
                                               const DocumentTree& inAnimation, NXLayerProperties& ioProperties);

} // namespace NuvexaIF
