#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tovikmediatypes {
struct VideoFrameHeader;
}

namespace NuvexaIF {

class NXLayer;

// In seconds.
struct HeadsUpTimings {
    float previousLayerRender = 0;
    float currentDeviceRender = 0;
    float lastTextureUpdate = 0;
};

// What the heads-up display says of a frame besides the layer's properties.
struct HeadsUpInfo {
    const tovikmediatypes::VideoFrameHeader* header = nullptr; // may be null
    int64_t number = 0;
    int64_t secondNumber = 0;
    int64_t frameDuration = 0;
    int64_t timeScale = 0; // units of frameDuration to the second
    int32_t framesDropped = 0;
    std::optional<HeadsUpTimings> timings;
};

// Writes the heads-up display's text, one item to a line.
class HeadsUpText {
public:
    std::string Compose(const NXLayer& inLayer, const HeadsUpInfo& inInfo);

private:
    // Keeps a slow frame on view for about a second.
    float HoldMaximum(float inSeconds);

    float mHeldMaximum = 0;
    int mCallsLeft = 0;
};

} // namespace NuvexaIF
