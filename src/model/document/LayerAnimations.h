#pragma once

#include "model/document/LayerReader.h"
#include "model/sequence/ClipEntry.h"

namespace NuvexaIF {

// What a layer shows or plays.
struct LayerContents {
    ClipEntryKind kind = ClipEntryKind::kNoMedia;
    // A path, an identifier that the host knows the media by, or empty.
    std::string asset;
    // Where the media starts, in seconds of its own time.
    double inPoint = 0;
    // A look that the host provides.
    tovikcore::Guid lookId;
};

// Turns a layer's timing and "animations" into an entry on a new track, which is named after the layer.
// Throws when an animation has no "keyPath".
void JsonParseAnimations(const DocumentContext& inContext, const DocumentTree& inLayer, const LayerScope& inScope,
                         const LayerContents& inContents, NXLayerProperties inProperties);

} // namespace NuvexaIF
