#pragma once

#include "libs/core/File.h"

#include <nuvexaif/Export.h>

#include <memory>

namespace NuvexaIF {

class NXBaseSequence;

// The host's creation record, with everything that it points to copied or held.
struct RenderSessionParams {
    explicit RenderSessionParams(const NXRenderSessionParams& inParams);

    NXSourceInfo sourceInfo;
    bool useWorkArea;
    _NXGUID format;
    _NXGUID preset;
    tovikcore::File presetFile;
    std::shared_ptr<NXBaseSequence> videoSource;
    std::shared_ptr<NXBaseSequence> audioSource;
    uint32_t jobOptions;
    std::u16string name;
    std::u16string title;
    tovikcore::File sourceFile;
    tovikcore::File outputFile;
};

} // namespace NuvexaIF
