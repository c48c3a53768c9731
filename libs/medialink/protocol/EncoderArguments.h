#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vantrel {

// What the engine tells the encoder program on its command line.
struct EncoderSettings {
    // The program is to show nothing.
    bool headless = false;
    // The host's media cache folder; empty when it named none.
    std::u16string mediaAcceleratorPath;
};

// The arguments after the program's name. Each setting is one argument, so that no path can pass for an option.
std::vector<std::string> MakeEncoderArguments(const EncoderSettings& inSettings);
// Nothing when an argument is not one that MakeEncoderArguments makes.
std::optional<EncoderSettings> ReadEncoderArguments(std::span<const char* const> inArguments);

} // namespace vantrel
