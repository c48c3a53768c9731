#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel {

struct MissingFont {
    std::string family;
    std::string style;
    std::string postScriptName;
    std::string fullName;
    int32_t type = 0;
};

struct MissingPlugin {
    std::string matchName;
};

struct MissingFootage {
    std::u16string path;
};

// What a source or a project refers to and could not find.
struct MissingAssets {
    std::vector<MissingFont> fonts;
    std::vector<MissingPlugin> plugins;
    std::vector<MissingFootage> footage;
};

} // namespace vantrel
