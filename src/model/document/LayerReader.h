#pragma once

#include "model/document/DocumentContext.h"

namespace NuvexaIF {

class NXLayer;

// What a layer inherits from the place where its tree is used.
struct LayerScope {
    // Relative paths start from this file.
    tovikcore::File file;
    // The enclosing start and length, in seconds.
    double offset = 0;
    double duration = 0;
    // The layer's sound fades out as the enclosing length ends.
    bool fadeOutAudio = false;
};

// Reads a layer object and its sublayers into nodes under the parent, whose sublayers the caller then sorts.
// Each layer with contents or animations also gets a track of its name.
void ReadLayer(DocumentContext& ioContext, const std::string& inPrefix, const DocumentTree& inLayer,
               const LayerScope& inScope, NXLayer& ioParent);

} // namespace NuvexaIF
