/*
 * Turns encoder settings into command-line arguments and back. Settings at their defaults are left
 * out, so default settings make an empty list, and an empty list reads as the defaults.
 */
#include "libs/medialink/protocol/EncoderArguments.h"

#include "libs/core/Text.h"

#include <string_view>

namespace vantrel {
namespace {

constexpr std::string_view kHeadless = "--headless";
constexpr std::string_view kMediaCacheFolder = "--media-cache-folder=";

} // namespace

std::vector<std::string> MakeEncoderArguments(const EncoderSettings& inSettings)
{
    std::vector<std::string> arguments;
    if (inSettings.headless)
        arguments.emplace_back(kHeadless);
    if (!inSettings.mediaAcceleratorPath.empty())
        arguments.push_back(std::string(kMediaCacheFolder) + tovikcore::UTF16to8(inSettings.mediaAcceleratorPath));
    return arguments;
}

std::optional<EncoderSettings> ReadEncoderArguments(std::span<const char* const> inArguments)
{
    EncoderSettings settings;
    // The folder "/tmp/c" arrives as "--media-cache-folder=/tmp/c", and cutting the 21 characters
    // of the prefix leaves the path. If the folder is repeated, the last one wins.
    for (const std::string_view argument : inArguments) {
        if (argument == kHeadless)
            settings.headless = true;
        else if (argument.starts_with(kMediaCacheFolder))
            settings.mediaAcceleratorPath = tovikcore::UTF8to16(argument.substr(kMediaCacheFolder.size()));
        else
            return std::nullopt;
    }
    return settings;
}

} // namespace vantrel
