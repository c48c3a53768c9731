#pragma once

#include "Engine.h"

#include <vector>

namespace nuvexahost {

struct ExportPreset {
    std::string name;
    _NXGUID identifier;
};

struct ExportFormat {
    std::string name;
    std::string extension;
    _NXGUID identifier;
    std::vector<ExportPreset> presets; // In the order of their names.
};

// Starts the encoder, as a host must before it exports, and asks what it can write. Once in an engine's life.
std::vector<ExportFormat> LoadExportFormats(Engine& ioEngine);

} // namespace nuvexahost
